#include "network/reactor/ReactorWorker.h"

#include "network/reactor/AddressText.h"

namespace Network {

Reactor_Worker::Reactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager)
    : Reactor_Thread_Unit(name), _manager(manager)
{
}

std::int32_t Reactor_Worker::Initialize()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (Reactor_Thread_Unit::Initialize() == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_Thread_Unit initialize failed");
        return -1;
    }
    Reactor* reactor = GetReactor();
    _logicUpdateTimer = new Reactor_Timer_Handler_Worker_Logic_Update(_manager, GetName());
    if (reactor->RegisterHandler(_logicUpdateTimer) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register GlobalLogicUpdate timer: " << AddressText(_logicUpdateTimer));
        delete _logicUpdateTimer;
        _logicUpdateTimer = nullptr;
        return -1;
    }
    if (reactor->RegisterEventTimer(&_logicUpdateTimer->GetInterval(), _logicUpdateTimer) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register GlobalLogicUpdate timer: " << AddressText(_logicUpdateTimer));
        reactor->RemoveHandler(_logicUpdateTimer, true);
        _logicUpdateTimer = nullptr;
        return -1;
    }
    return 0;
}

} // namespace Network
