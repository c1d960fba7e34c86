#include "network/proactor/ProactorDelayTasks.h"

#include "network/reactor/AddressText.h"
#include "network/proactor/ProactorTimerHandler.h"
#include "network/proactor/ProactorWorker.h"

#include <cerrno>

namespace Network {

using EState = ProactorHandleTable::EState;

Proactor_DelayTask::Proactor_DelayTask(Reactor_Thread_Unit* unit, IEventHandler* handler, bool registering)
    : Reactor_DelayTaskBase(unit), _handler(handler), _register(registering)
{
}

std::int32_t Proactor_DelayTask::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, _Name());
    auto* worker = dynamic_cast<Proactor_Worker*>(_unit);
    if (!worker || !worker->GetReactor())
        return -1;
    return _register ? _Register(*worker) : _Remove(*worker);
}

void Proactor_DelayTask::HandleExit()
{
    if (_register && _handler)
        _handler->HandleExit();
}

std::int32_t Proactor_DelayTask::_Register(Proactor_Worker& worker)
{
    Reactor& reactor = *worker.GetReactor();
    ProactorHandleTable& handles = worker.GetHandles();
    if (_IsTracked() && handles.StateOf(_handler) != EState::eQueued) {
        // Its owner removed it before this registration ran.
        _handler->HandleClose();
        return 0;
    }
    if (reactor.RegisterHandler(_handler) != 0) {
        _LogRegisterFailure();
        if (!_IsTracked()) {
            // A watcher's life is its own: it is told, and lets itself go.
            _handler->HandleClose();
            return -1;
        }
        handles.Update(_handler, EState::eRetired);
        _OnRetired();
        return -1;
    }
    if (_RegisterEvents(reactor) != 0) {
        if (!_IsTracked()) {
            reactor.RemoveHandler(_handler, true);
            return -1;
        }
        reactor.RemoveHandler(_handler, false);
        handles.Update(_handler, EState::eRetired);
        _OnRetired();
        return -1;
    }
    if (_IsTracked())
        handles.Update(_handler, EState::eRegistered);
    return 0;
}

std::int32_t Proactor_DelayTask::_Remove(Proactor_Worker& worker)
{
    if (!_handler)
        return -1;
    Reactor& reactor = *worker.GetReactor();
    if (!_IsTracked())
        return reactor.RemoveHandler(_handler, true);
    return _RemoveTracked(reactor, worker.GetHandles());
}

std::int32_t Proactor_DelayTask::_RemoveTracked(Reactor& reactor, ProactorHandleTable& handles)
{
    switch (handles.Take(_handler)) {
    case EState::eUnknown:
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "unknown handle: " << AddressText(_handler));
        return -1;
    case EState::eQueued:
        // Its registration, still queued, finds it gone and destroys it.
        return 0;
    case EState::eRetiring:
        // The reactor is letting it go right now; its HandleClose destroys it.
        return 0;
    case EState::eRegistered:
        return reactor.RemoveHandler(_handler, true);
    case EState::eRetired:
        _handler->HandleClose();
        return 0;
    }
    return -1;
}

std::int32_t Reactor_DelayTask_Signal::_RegisterEvents(Reactor& reactor)
{
    if (reactor.RegisterEvents(_handler, EV_SIGNAL) == 0)
        return 0;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register signal event, errno: " << errno);
    return -1;
}

void Reactor_DelayTask_Signal::_LogRegisterFailure() const
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register signal handler, errno: " << errno);
}

Reactor_DelayTask_Timer::Reactor_DelayTask_Timer(Reactor_Thread_Unit* unit, IEventHandler* handler, bool registering,
                                                 std::int32_t periodMilliseconds)
    : Proactor_DelayTask(unit, handler, registering), _period(periodMilliseconds)
{
}

std::int32_t Reactor_DelayTask_Timer::_RegisterEvents(Reactor& reactor)
{
    const timeval interval = MakeTimeval(std::int64_t{_period} * 1000);
    if (reactor.RegisterEventTimer(&interval, _handler) == 0)
        return 0;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register timer event, Handler: " << AddressText(_handler));
    return -1;
}

void Reactor_DelayTask_Timer::_LogRegisterFailure() const
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register handler, Handler: " << AddressText(_handler));
}

Reactor_DelayTask_Timer_WithCallBack::Reactor_DelayTask_Timer_WithCallBack(Reactor_Thread_Unit* unit,
                                                                           IEventHandler* handler,
                                                                           std::int32_t periodMilliseconds)
    : Reactor_DelayTask_Timer(unit, handler, true, periodMilliseconds)
{
}

void Reactor_DelayTask_Timer_WithCallBack::_OnRetired()
{
    static_cast<Reactor_Timer_Handler_WithCallBack*>(_handler)->ReleaseOwner();
}

Reactor_DelayTask_Asyn_Connect_Handler::Reactor_DelayTask_Asyn_Connect_Handler(Reactor_Thread_Unit* unit,
                                                                               IEventHandler* handler,
                                                                               bool registering,
                                                                               std::int32_t timeoutMilliseconds,
                                                                               std::uint16_t events)
    : Proactor_DelayTask(unit, handler, registering), _timeout(timeoutMilliseconds), _events(events)
{
}

std::int32_t Reactor_DelayTask_Asyn_Connect_Handler::_RegisterEvents(Reactor& reactor)
{
    if ((_events & EV_TIMEOUT) && _timeout >= 0) {
        const timeval interval = MakeTimeval(std::int64_t{_timeout} * 1000);
        if (reactor.RegisterEventTimer(&interval, _handler) != 0) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register timer event, Handler: " << AddressText(_handler));
            return -1;
        }
    }
    if ((_events & EV_READ) && reactor.RegisterEvents(_handler, EV_READ) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register read event, Handler: " << AddressText(_handler));
        return -1;
    }
    if ((_events & EV_WRITE) && reactor.RegisterEvents(_handler, EV_WRITE) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event, Handler: " << AddressText(_handler));
        return -1;
    }
    return 0;
}

void Reactor_DelayTask_Asyn_Connect_Handler::_LogRegisterFailure() const
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register handler, Handler: " << AddressText(_handler));
}

} // namespace Network
