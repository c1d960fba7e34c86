#include "network/proactor/ProactorTimerHandler.h"

#include "network/proactor/ProactorWorker.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/TimeValue.h"

namespace Network {

timeval MakeTimeval(std::int64_t microseconds)
{
    timeval value{};
    value.tv_sec = static_cast<time_t>(microseconds / kMicrosecondsPerSecond);
    value.tv_usec = static_cast<suseconds_t>(microseconds % kMicrosecondsPerSecond);
    return value;
}

Reactor_Timer_Handler_WithCallBack::Reactor_Timer_Handler_WithCallBack(Proactor_Worker* worker,
                                                                       const AsynchHandlerPtr& owner,
                                                                       IProactor_Timer_CallBack* callback, bool repeat,
                                                                       std::int32_t periodMilliseconds)
    : IEventHandler(eTimerHandler), _worker(worker), _owner(owner), _callback(callback), _repeat(repeat),
      _interval(MakeTimeval(std::int64_t{periodMilliseconds} * 1000))
{
}

void Reactor_Timer_Handler_WithCallBack::ReleaseOwner()
{
    // Letting go may end the owner, whose destructor may remove this very timer: nothing of this
    // object is touched after the release.
    AsynchHandlerPtr owner;
    owner.swap(_owner);
}

void Reactor_Timer_Handler_WithCallBack::HandleTimer()
{
    if (!_callback || !_callback->OnTimer(this) || _repeat)
        return;
    // Done for good: out of the reactor (HandleClose follows once this call is over), but still
    // known to the table, so that its owner's removal finds it.
    if (_worker && _reactor
        && _worker->GetHandles().Update(this, ProactorHandleTable::EState::eRegistered,
                                        ProactorHandleTable::EState::eRetiring))
        _reactor->RemoveHandler(this, true);
}

void Reactor_Timer_Handler_WithCallBack::HandleClose()
{
    if (_worker
        && _worker->GetHandles().Update(this, ProactorHandleTable::EState::eRetiring,
                                        ProactorHandleTable::EState::eRetired)) {
        ReleaseOwner();
        return;
    }
    delete this;
}

void Reactor_Timer_Handler_WithCallBack::HandleExit()
{
    delete this;
}

} // namespace Network
