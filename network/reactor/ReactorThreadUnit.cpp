#include "network/reactor/ReactorThreadUnit.h"

#include "network/CurrentThread.h"
#include "network/posix/Reactor_Select.h"
#include "network/posix/WakeupEvent.h"
#include "network/reactor/AddressText.h"

namespace Network {

Reactor_NotifyHandler::Reactor_NotifyHandler() : IEventHandler(eIOHandler) {}

std::int32_t Reactor_NotifyHandler::Initialize(Reactor_Thread_Unit* unit)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _event = WakeupEvent::Create();
    if (_event < 0)
        return -1;
    SetHandle(_event);
    _unit = unit;
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "\thandle " << _event);
    return 0;
}

// Non-blocking, so a unit that queues tasks to itself never waits on its own wake-up.
void Reactor_NotifyHandler::WriteNotification()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!WakeupEvent::Notify(_event))
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed.");
}

// The counter is never read: its backend slot is edge-triggered, so each wake-up is reported once
// however high the count stands (it cannot reach its limit of 2^64 - 2 wake-ups).
void Reactor_NotifyHandler::HandleRead(std::int32_t)
{
    if (_unit)
        _unit->OnNotify_DelayTask();
}

void Reactor_NotifyHandler::HandleClose()
{
    WakeupEvent::Close(_event);
}

void Reactor_NotifyHandler::HandleExit()
{
    WakeupEvent::Close(_event);
}

Reactor_Thread_Unit::Reactor_Thread_Unit(const Tamsel::String& name) : _name(name), _reactor(new Reactor())
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

Reactor_Thread_Unit::~Reactor_Thread_Unit()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_Worker::~Reactor_Worker");
    for (Reactor_DelayTaskBase* task : _TakeAllTasks()) {
        task->HandleExit();
        delete task;
    }
    // Finalising the reactor gives every handler, the notify handler included, its HandleExit.
    delete _reactor;
    _reactor = nullptr;
}

std::int32_t Reactor_Thread_Unit::Initialize()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_InitializeReactor() != 0)
        return -1;
    return _thread.Start(this, false) ? 0 : -1;
}

std::int32_t Reactor_Thread_Unit::_InitializeReactor()
{
    auto* backend = new CReactor_Select();
    const Tamsel::String backendName(backend->GetName().c_str());
    if (_reactor->Initialize(backend) != 0)
        return -1;
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Reactor I/O method: " << backendName);
    if (_notifyHandler.Initialize(this) != 0)
        return -1;
    backend->SetEdgeTriggered(_notifyHandler.GetHandle());
    if (_reactor->RegisterHandler(&_notifyHandler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "register notification handler failed.");
        return -1;
    }
    return _reactor->RegisterEvents(&_notifyHandler, EV_READ) != 0 ? -1 : 0;
}

void Reactor_Thread_Unit::Start()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _started.store(true, std::memory_order_release);
    _thread.SignalStart();
}

std::int32_t Reactor_Thread_Unit::Add_DelayTask(Reactor_DelayTaskBase* task)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!task)
        return -1;
    bool wasEmpty;
    {
        Tamsel::ScopedLock lock(_delayTasks.GetMutex());
        wasEmpty = _delayTasks.GetList().empty();
        _delayTasks.GetList().push_back(task);
    }
    // One wake-up per batch: the unit takes every queued task when it wakes, so a task added to a
    // non-empty queue is covered by the wake-up its predecessor sent.
    if (wasEmpty)
        _notifyHandler.WriteNotification();
    return 0;
}

Reactor_Thread_Unit::TaskList Reactor_Thread_Unit::_TakeAllTasks()
{
    TaskList tasks;
    Tamsel::ScopedLock lock(_delayTasks.GetMutex());
    tasks.swap(_delayTasks.GetList());
    return tasks;
}

void Reactor_Thread_Unit::OnNotify_DelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    // Tasks queued by these tasks go to the emptied queue and wake the unit for the next pass.
    for (Reactor_DelayTaskBase* task : _TakeAllTasks()) {
        if (task->HandleDelayTask() == -1)
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "HandleDelayTask error.");
        delete task;
    }
}

void Reactor_Thread_Unit::Stop()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_reactor->IsRunning() || _started.load(std::memory_order_acquire))
        NETLOG(Tamsel::LOG_LEVEL_INFO, "thread: " << CurrentThread());
    else
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "I am not running.");
    // The exit flag is set whatever state the thread is in: a thread that has not entered its loop
    // yet, or still waits for its start signal, ends as soon as it runs. Releasing that signal
    // here lets Wait join it instead of waiting for a start that may never come.
    _reactor->Exit();
    _started.store(true, std::memory_order_release);
    _thread.SignalStart();
    // Wakes the loop now rather than at the end of its current wait.
    _notifyHandler.WriteNotification();
}

bool Reactor_Thread_Unit::Wait()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "thread: " << CurrentThread());
    // A thread created waiting but never started would never end; the destructor releases it.
    if (!_started.load(std::memory_order_acquire))
        return true;
    return _thread.Wait(-1);
}

void Reactor_Thread_Unit::ThreadFunction()
{
    const auto id = CurrentThread();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Reactor_Worker: I'm running in thread: " << id);
    _threadId.store(static_cast<std::int32_t>(id), std::memory_order_release);
    _reactor->Run(-1);
}

} // namespace Network
