#include "network/reactor/ReactorWorker.h"

#include "network/NetworkLog.h"
#include "network/select/NetworkReactorImp.h"

namespace Network {

Reactor_Worker::Reactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager)
    : Reactor_Thread_Unit(name), _manager(manager)
{
}

Reactor_Worker::Reactor_Worker(const Tamsel::String& name, Network_Reactor_Imp* owner)
    : Reactor_Thread_Unit(name), _owner(owner), _manager(owner ? owner->GetManager() : nullptr)
{
}

Reactor_UDP_Server_Manager* Reactor_Worker::GetUDPServerManager() const
{
    return _owner ? _owner->GetUDPServerManager(GetName()) : nullptr;
}

std::int32_t Reactor_Worker::Initialize()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (Reactor_Thread_Unit::Initialize() == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_Thread_Unit initialize failed");
        return -1;
    }
    constexpr const char* kFailure = "failed to register GlobalLogicUpdate timer: ";
    _logicUpdateTimer = new Reactor_Timer_Handler_Worker_Logic_Update(_manager, GetName());
    if (!RegisterArmedTimer(*GetReactor(), _logicUpdateTimer, kFailure, kFailure)) {
        _logicUpdateTimer = nullptr;
        return -1;
    }
    return 0;
}

} // namespace Network
