#include "network/reactor/ReactorTimerHandlers.h"

#include "network/NetworkLog.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"

namespace Network {

Reactor_Timer_Handler::Reactor_Timer_Handler(ILinkEventHandlerManager* manager, bool repeat,
                                             std::uint32_t periodMilliseconds)
    : IEventHandler(eTimerHandler), _manager(manager), _repeat(repeat),
      _interval(TimeFromMilliseconds(periodMilliseconds))
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

void Reactor_Timer_Handler::HandleTimer()
{
    if (_manager && _manager->OnTimer(this) && !_repeat && _reactor)
        _reactor->UnregisterEvents(this, EV_TIMEOUT);
}

void Reactor_Timer_Handler::HandleExit()
{
    delete this;
}

void Reactor_Timer_Handler::HandleClose()
{
    delete this;
}

Reactor_Timer_Handler_Worker_Logic_Update::Reactor_Timer_Handler_Worker_Logic_Update(
    ILinkEventHandlerManager* manager, const Tamsel::String& workerName)
    : Reactor_Timer_Handler(manager, true, kPeriodMilliseconds), _workerName(workerName)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

void Reactor_Timer_Handler_Worker_Logic_Update::HandleTimer()
{
    if (_manager)
        _manager->OnLogicUpdate(_workerName);
}

Reactor_Timer_Handler_Global_Logic_Update::Reactor_Timer_Handler_Global_Logic_Update(
    ILinkEventHandlerManager* manager)
    : Reactor_Timer_Handler(manager, true, Reactor_Timer_Handler_Worker_Logic_Update::kPeriodMilliseconds)
{
}

void Reactor_Timer_Handler_Global_Logic_Update::HandleTimer()
{
    if (_manager)
        _manager->OnLogicUpdate("Global");
}

bool RegisterArmedTimer(Reactor& reactor, Reactor_Timer_Handler* timer, const char* registerFailure,
                        const char* armFailure)
{
    if (reactor.RegisterHandler(timer) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, registerFailure << AddressText(timer));
        delete timer;
        return false;
    }
    if (reactor.RegisterEventTimer(&timer->GetInterval(), timer) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, armFailure << AddressText(timer));
        reactor.RemoveHandler(timer, true);
        return false;
    }
    return true;
}

Reactor_Signal_Handler::Reactor_Signal_Handler(ILinkEventHandlerManager* manager, std::int32_t signalNumber)
    : IEventHandler(eSignalHandler), _manager(manager)
{
    _handle = signalNumber;
}

void Reactor_Signal_Handler::HandleSignal()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_manager)
        _manager->OnSignal(this, _handle);
}

void Reactor_Signal_Handler::HandleExit()
{
    delete this;
}

void Reactor_Signal_Handler::HandleClose()
{
    delete this;
}

} // namespace Network
