#pragma once

#include "engine/core/Object.h"
#include "engine/core/SharedPtr.h"

#include <cstdint>
#include <thread>

namespace Tamsel {

// The work of a thread: ThreadFunction runs once on the new thread, which ends when it returns.
// Stopping is cooperative: each starter has its own stop flag that makes ThreadFunction return.
class IThreadStarter {
public:
    virtual ~IThreadStarter() = default;
    virtual void ThreadFunction() = 0;
};

enum EThreadState : std::int32_t {
    eThreadIdle = 0,     // constructed, never started
    eThreadCreated = 1,  // Start was called; may still wait for its start signal
    eThreadRunning = 2,  // ThreadFunction has been entered
    eThreadFinished = 3, // ThreadFunction has returned
};

// An OS thread running a starter's ThreadFunction. It can be created running, or waiting for a
// start signal so that a group of threads is created first and released together. The object
// never suspends or ends its thread: owners make ThreadFunction return and then Wait.
class Thread : public Object {
public:
    Thread();
    // Does not wait for the thread. A thread still waiting for its start signal is released
    // without running ThreadFunction; a running one is left to finish on its own.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when the starter is missing, a thread was already started on this object, or the
    // system refuses a new thread.
    bool Start(IThreadStarter* starter, bool startNow = true);
    // Releases a thread created waiting; no effect otherwise.
    void SignalStart();
    // True when the thread has finished or was never started; false when the time (engine clock
    // milliseconds, negative for no limit) ran out first.
    bool Wait(std::int32_t milliseconds = -1);

    EThreadState GetState() const;
    // The OS id of the thread, 0 before Start.
    std::uint32_t GetThreadId() const;

    static std::uint32_t GetCurrentThreadId();
    static void Sleep(std::uint32_t milliseconds);

private:
    struct Shared;
    static void _Routine(SharedPtr<Shared> shared);

    SharedPtr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace Tamsel
