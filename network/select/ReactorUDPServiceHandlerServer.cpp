#include "network/select/ReactorUDPServiceHandlerServer.h"

#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/select/NetworkReactorImp.h"
#include "network/select/ReactorAcceptHandler.h"
#include "network/select/ReactorUDPServerManager.h"

#include <cerrno>
#include <sys/socket.h>

namespace Network {

namespace {

// Holds a session for the length of a call whose callbacks may end it.
class ScopedSessionRef {
public:
    explicit ScopedSessionRef(Reactor_Service_Handler_Base* session) : _session(session) { _session->AddRef(); }
    ~ScopedSessionRef() { _session->Release(); }
    ScopedSessionRef(const ScopedSessionRef&) = delete;
    ScopedSessionRef& operator=(const ScopedSessionRef&) = delete;

private:
    Reactor_Service_Handler_Base* _session;
};

} // namespace

Reactor_UDP_Service_Handler_Server::Reactor_UDP_Service_Handler_Server(Network_Reactor_Imp* networkImp)
    : Reactor_Service_Handler_Base(networkImp)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _canMigrate.store(false, std::memory_order_release);
}

std::int32_t Reactor_UDP_Service_Handler_Server::Open(Reactor_UDP_Server_Manager* manager,
                                                      Tamsel::PacketPtr firstDatagram)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    ScopedSessionRef hold(this);
    _udpServerManager = manager;
    if (_networkImp)
        _ServeOn(_networkImp->GetUnit(GetWorkerName()));
    if (manager)
        manager->Add_EndPoint(this);
    _CreateLinkEventHandler();
    Handle_Recv(firstDatagram);
    SendMsgString("Welcome");
    return 0;
}

bool Reactor_UDP_Service_Handler_Server::Handle_Recv(Tamsel::PacketPtr datagram)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!datagram || !GetLinkEventHandler())
        return true;
    ScopedSessionRef hold(this);
    return _ParseRecvDataAndNotify(datagram);
}

bool Reactor_UDP_Service_Handler_Server::Handle_SendTo(SocketHandle socket)
{
    if (!_TakeNextToSend())
        return false;
    const sockaddr_in peer = [this] {
        const SRawAddr remote = GetRemoteAddress();
        return InetAddr(remote.Host, remote.Port).GetRaw();
    }();
    const ssize_t sent = ::sendto(socket, _sending->GetReadPtr(), _sending->GetUnreadSize(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
    if (sent < 0 && (errno == EINTR || SockUtil::IsWouldBlock(errno)))
        return true;
    if (sent < 0)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "sendto failed, errno: " << errno << ", datagram dropped.");
    _SendingDone();
    return true;
}

bool Reactor_UDP_Service_Handler_Server::SendsThrough(SocketHandle socket) const
{
    return !_listener || _listener->GetHandle() == socket;
}

void Reactor_UDP_Service_Handler_Server::_ArmWrite()
{
    if (_listener)
        _listener->RequestWrite();
}

void Reactor_UDP_Service_Handler_Server::_CloseOnOwnThread()
{
    _TellClose();
    if (_udpServerManager)
        _udpServerManager->Remove_EndPoint(this);
    _udpServerManager = nullptr;
    _EndLink(eLinkCloseLocal);
}

void Reactor_UDP_Service_Handler_Server::HandleExit()
{
    // The manager is going and ends its peers: its table is not touched.
    _udpServerManager = nullptr;
    Reactor_Service_Handler_Base::HandleExit();
}

void Reactor_UDP_Service_Handler_Server::HandleClose()
{
    _udpServerManager = nullptr;
    Reactor_Service_Handler_Base::HandleClose();
}

} // namespace Network
