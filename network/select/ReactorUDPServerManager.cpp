#include "network/select/ReactorUDPServerManager.h"

#include "network/NetworkLog.h"
#include "network/select/ReactorUDPServiceHandlerServer.h"

namespace Network {

Reactor_UDP_Server_Manager::~Reactor_UDP_Server_Manager()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_UDP_Server_Manager::~Reactor_UDP_Server_Manager ");
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    auto& table = _endPoints.GetMap();
    while (!table.empty()) {
        Reactor_UDP_Service_Handler_Server* session = table.begin()->second;
        table.erase(table.begin());
        session->HandleExit();
    }
}

bool Reactor_UDP_Server_Manager::Exist_EndPoint(const SRawAddr& address)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    return _endPoints.GetMap().count(address) != 0;
}

void Reactor_UDP_Server_Manager::Handle_RecvFrom(const SRawAddr& address, const Tamsel::PacketPtr& datagram)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    const auto found = _endPoints.GetMap().find(address);
    if (found != _endPoints.GetMap().end())
        found->second->Handle_Recv(datagram);
}

std::int32_t Reactor_UDP_Server_Manager::Add_EndPoint(Reactor_UDP_Service_Handler_Server* session)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    _endPoints.GetMap()[session->GetRemoteAddress()] = session;
    return 0;
}

bool Reactor_UDP_Server_Manager::Remove_EndPoint(Reactor_UDP_Service_Handler_Server* session)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    auto& table = _endPoints.GetMap();
    const auto found = table.find(session->GetRemoteAddress());
    if (found == table.end() || found->second != session)
        return false;
    table.erase(found);
    return true;
}

bool Reactor_UDP_Server_Manager::Handle_SendTo(SocketHandle socket)
{
    Tamsel::ScopedLock lock(_endPoints.GetMutex());
    for (auto& entry : _endPoints.GetMap())
        if (entry.second->SendsThrough(socket) && entry.second->Handle_SendTo(socket))
            return true;
    return false;
}

} // namespace Network
