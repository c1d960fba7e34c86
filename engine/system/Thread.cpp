#include "engine/system/Thread.h"

#include "engine/core/Clock.h"
#include "engine/crash/ThreadSignalStack.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace Tamsel {

// What the thread's routine and the owner share. The routine holds its own reference, so a Thread
// destroyed while its thread still runs leaves nothing dangling behind.
struct Thread::Shared : public Object {
    mutable std::mutex mutex;
    std::condition_variable changed;
    IThreadStarter* starter = nullptr;
    EThreadState state = eThreadIdle;
    std::uint32_t threadId = 0;
    bool waitsForStart = false;
    bool startSignalled = false;
    bool abandoned = false;
};

Thread::Thread() : m_shared(new Shared) {}

Thread::~Thread()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    m_shared->changed.notify_all();
    if (!m_thread.joinable())
        return;
    if (GetState() == eThreadFinished)
        m_thread.join();
    else
        m_thread.detach();
}

bool Thread::Start(IThreadStarter* starter, bool startNow)
{
    if (!starter || m_thread.joinable())
        return false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->starter = starter;
        m_shared->state = eThreadCreated;
        m_shared->waitsForStart = !startNow;
        m_shared->startSignalled = false;
        m_shared->threadId = 0;
    }
    try {
        m_thread = std::thread(&Thread::_Routine, m_shared);
    } catch (const std::system_error&) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->state = eThreadIdle;
        return false;
    }
    // The id is known once Start returns, as callers log it right away.
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return m_shared->threadId != 0; });
    return true;
}

void Thread::SignalStart()
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->waitsForStart)
            return;
        m_shared->startSignalled = true;
    }
    m_shared->changed.notify_all();
}

bool Thread::Wait(std::int32_t milliseconds)
{
    std::unique_lock lock(m_shared->mutex);
    auto finishedOrIdle = [&] {
        return m_shared->state != eThreadCreated && m_shared->state != eThreadRunning;
    };
    if (milliseconds < 0) {
        m_shared->changed.wait(lock, finishedOrIdle);
        return true;
    }
    auto span = GetClock().ToRealDuration(std::chrono::milliseconds(milliseconds));
    return m_shared->changed.wait_for(lock, span, finishedOrIdle);
}

EThreadState Thread::GetState() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->state;
}

std::uint32_t Thread::GetThreadId() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->threadId;
}

std::uint32_t Thread::GetCurrentThreadId()
{
    return static_cast<std::uint32_t>(::gettid());
}

void Thread::Sleep(std::uint32_t milliseconds)
{
    SleepMilliseconds(milliseconds);
}

void Thread::_Routine(SharedPtr<Shared> shared)
{
    // Before anything runs here: an overflow of this thread's stack must still leave a report.
    EnsureThreadSignalStack();
    IThreadStarter* starter = nullptr;
    {
        std::unique_lock lock(shared->mutex);
        shared->threadId = GetCurrentThreadId();
        shared->changed.notify_all();
        shared->changed.wait(lock, [&] {
            return !shared->waitsForStart || shared->startSignalled || shared->abandoned;
        });
        if (shared->waitsForStart && !shared->startSignalled) {
            // The owner went away before releasing the thread: the starter may be gone too.
            shared->state = eThreadFinished;
            shared->changed.notify_all();
            return;
        }
        shared->state = eThreadRunning;
        starter = shared->starter;
    }
    starter->ThreadFunction();
    {
        std::lock_guard lock(shared->mutex);
        shared->state = eThreadFinished;
    }
    shared->changed.notify_all();
}

} // namespace Tamsel
