#include "network/select/ReactorTCPServiceHandlerServer.h"

#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/reactor/Reactor.h"
#include "network/select/NetworkReactorImp.h"
#include "protocol/FrameHeader.h"

namespace Network {

Reactor_TCP_Service_Handler_Server::Reactor_TCP_Service_Handler_Server(SocketHandle socket,
                                                                       Network_Reactor_Imp* networkImp)
    : Reactor_Service_Handler_Base(networkImp)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SetHandle(socket);
}

std::int32_t Reactor_TCP_Service_Handler_Server::RegisterReadWriteEvents()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Reactor_Thread_Unit* unit = _networkImp && _reactor ? _networkImp->UnitOf(_reactor) : nullptr;
    // Write events are asked for only while something waits to be written.
    if (!unit || _reactor->RegisterEvents(this, EV_READ) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event.");
        return -1;
    }
    _ServeOn(unit);
    _pingTimer.Start(GetPingInterval() * 1000, false, false);
    _ArmSessionTimer();
    const ServiceInfo* service = GetServiceInfo();
    if (GetProtocolType() != eProtocolTCPS) {
        _CreateLinkEventHandler();
    } else if (service && service->IsServer) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "SendPublicKey ");
        _SendInternalMsg(ePacketInternal, _MakeSendPublicKey());
    }
    return 0;
}

} // namespace Network
