#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/system/Thread.h"
#include "network/reactor/EventHandler.h"
#include "network/reactor/Reactor.h"

#include <atomic>
#include <cstdint>
#include <list>

namespace Network {

class Reactor_Thread_Unit;

// One piece of work to run on a unit's thread. A queued task belongs to the unit, which deletes
// it after HandleDelayTask, or after HandleExit when the unit goes away before running it.
class Reactor_DelayTaskBase : public Tamsel::Object {
public:
    explicit Reactor_DelayTaskBase(Reactor_Thread_Unit* unit = nullptr) : _unit(unit) {}

    // -1 reports a failure.
    virtual std::int32_t HandleDelayTask() = 0;
    virtual void HandleExit() = 0;

    Reactor_Thread_Unit* GetUnit() const { return _unit; }

protected:
    Reactor_Thread_Unit* _unit;
};

// Wakes a unit's reactor when other threads queue tasks. Embedded in its unit, never deleted by
// itself.
class Reactor_NotifyHandler : public IEventHandler {
public:
    Reactor_NotifyHandler();

    std::int32_t Initialize(Reactor_Thread_Unit* unit);
    void WriteNotification();

    void HandleRead(std::int32_t handle) override;
    void HandleClose() override;
    void HandleExit() override;
    void HandleSignal() override {}
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}

private:
    Reactor_Thread_Unit* _unit = nullptr;
    // Raised by each wake-up and never read (see HandleRead); also the handler's handle.
    int _event = -1;
};

// A reactor with its own thread. Other threads hand it work as delay tasks; the tasks run on the
// unit's thread in the order they were added, all those present at each wake-up, never inside
// Add_DelayTask.
class Reactor_Thread_Unit : public Tamsel::Object, public Tamsel::IThreadStarter {
public:
    explicit Reactor_Thread_Unit(const Tamsel::String& name);
    // The owner stops the unit and waits for its thread first; tasks still queued get HandleExit.
    ~Reactor_Thread_Unit() override;
    Reactor_Thread_Unit(const Reactor_Thread_Unit&) = delete;
    Reactor_Thread_Unit& operator=(const Reactor_Thread_Unit&) = delete;

    virtual std::int32_t Initialize();
    void Start();
    // Any thread. Always 0 for a task; -1 for none.
    std::int32_t Add_DelayTask(Reactor_DelayTaskBase* task);
    void OnNotify_DelayTask();
    void Stop();
    bool Wait();
    void ThreadFunction() override;

    Reactor* GetReactor() const { return _reactor; }
    const Tamsel::String& GetName() const { return _name; }
    std::int32_t GetThreadId() const { return _threadId.load(std::memory_order_acquire); }

protected:
    // The reactor with its backend and the wake-up handler, without the thread: for a unit whose
    // reactor some other thread drives.
    std::int32_t _InitializeReactor();

private:
    using TaskList = std::list<Reactor_DelayTaskBase*, Tamsel::STLAllocator<Reactor_DelayTaskBase*>>;

    TaskList _TakeAllTasks();

    Tamsel::String _name;
    Tamsel::Thread _thread;
    std::atomic<std::int32_t> _threadId{0};
    std::atomic<bool> _started{false};
    Reactor* _reactor;
    Reactor_NotifyHandler _notifyHandler;
    Tamsel::LockedList<Reactor_DelayTaskBase*, Tamsel::ThreadMutex, TaskList> _delayTasks;
};

} // namespace Network
