#include "network/proactor/ProactorWorker.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/proactor/ProactorDelayTasks.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorTimerHandlers.h"

namespace Network {

Proactor_Worker::Proactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager)
    : Reactor_Worker(name, manager)
{
}

Proactor_Worker::~Proactor_Worker()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Proactor_Worker::~Proactor_Worker");
    _closing.store(true, std::memory_order_release);
    Reactor* reactor = GetReactor();
    if (reactor && Reactor::GetSignalReactor() == reactor)
        Reactor::SetSignalReactor(nullptr);
    // The handlers hear of the end while this unit is still whole, since their owners may call it
    // as they go; such calls are dropped.
    if (reactor)
        reactor->Finalize();
    for (IEventHandler* handler : _handles.TakeRetired())
        handler->HandleExit();
}

std::int32_t Proactor_Worker::Initialize()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (Reactor_Worker::Initialize() == -1)
        return -1;
    Reactor::SetSignalReactor(GetReactor());
    return 0;
}

bool Proactor_Worker::_OnOwnThread() const
{
    const std::int32_t unitThread = GetThreadId();
    return unitThread != 0 && unitThread == static_cast<std::int32_t>(CurrentThread());
}

void Proactor_Worker::_Place(Proactor_DelayTask* task)
{
    if (_OnOwnThread()) {
        task->HandleDelayTask();
        delete task;
        return;
    }
    Add_DelayTask(task);
}

IEventHandler* Proactor_Worker::_Register(IEventHandler* handler, Proactor_DelayTask* task)
{
    _handles.Track(handler);
    _Place(task);
    return handler;
}

bool Proactor_Worker::_RefuseNegativePeriod(std::int32_t periodMilliseconds)
{
    if (periodMilliseconds >= 0)
        return false;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "timer period is negative: " << periodMilliseconds);
    return true;
}

IEventHandler* Proactor_Worker::RegisterSignal(std::int32_t signalNumber)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "signal " << signalNumber);
    if (_closing.load(std::memory_order_acquire))
        return nullptr;
    auto* handler = new Reactor_Signal_Handler(GetManager(), signalNumber);
    return _Register(handler, new Reactor_DelayTask_Signal(this, handler, true));
}

std::int32_t Proactor_Worker::UnRegisterSignal(IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << AddressText(handler));
    if (!_closing.load(std::memory_order_acquire))
        _Place(new Reactor_DelayTask_Signal(this, handler, false));
    return 0;
}

IEventHandler* Proactor_Worker::RegisterTimer(std::int32_t periodMilliseconds, bool repeat)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "period " << periodMilliseconds << ", repeat " << repeat);
    if (_RefuseNegativePeriod(periodMilliseconds) || _closing.load(std::memory_order_acquire))
        return nullptr;
    auto* handler = new Reactor_Timer_Handler(GetManager(), repeat, static_cast<std::uint32_t>(periodMilliseconds));
    return _Register(handler, new Reactor_DelayTask_Timer(this, handler, true, periodMilliseconds));
}

std::int32_t Proactor_Worker::UnRegisterTimer(IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << AddressText(handler));
    if (!_closing.load(std::memory_order_acquire))
        _Place(new Reactor_DelayTask_Timer(this, handler, false, 0));
    return 0;
}

IEventHandler* Proactor_Worker::RegisterTimerWithCallBack(std::int32_t periodMilliseconds,
                                                          IProactor_Timer_CallBack* callback,
                                                          const AsynchHandlerPtr& owner, bool repeat)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "period " << periodMilliseconds << ", repeat " << repeat << ", callback "
                                              << AddressText(callback));
    if (_RefuseNegativePeriod(periodMilliseconds) || _closing.load(std::memory_order_acquire))
        return nullptr;
    auto* handler = new Reactor_Timer_Handler_WithCallBack(this, owner, callback, repeat, periodMilliseconds);
    return _Register(handler, new Reactor_DelayTask_Timer_WithCallBack(this, handler, periodMilliseconds));
}

std::int32_t Proactor_Worker::register_io_handler(IEventHandler* watcher, std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << AddressText(watcher) << ", timeout " << timeoutMilliseconds);
    if (!_closing.load(std::memory_order_acquire))
        _Place(new Reactor_DelayTask_Asyn_Connect_Handler(this, watcher, true, timeoutMilliseconds, EV_TIMEOUT));
    return 0;
}

std::int32_t Proactor_Worker::remove_io_handler(IEventHandler* watcher)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << AddressText(watcher));
    if (!_closing.load(std::memory_order_acquire))
        _Place(new Reactor_DelayTask_Asyn_Connect_Handler(this, watcher, false, 0, 0));
    return 0;
}

std::int32_t Proactor_Worker::remove_io_handler(const std::set<IEventHandler*>& watchers)
{
    for (IEventHandler* watcher : watchers)
        remove_io_handler(watcher);
    return 0;
}

} // namespace Network
