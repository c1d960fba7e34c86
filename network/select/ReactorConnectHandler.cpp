#include "network/select/ReactorConnectHandler.h"

#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/reactor/Reactor.h"
#include "network/select/NetworkReactorImp.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Network {

namespace {

// The socket's two ends (zero where one cannot be read, after its Error line).
void ReadEnds(SocketHandle socket, InetAddr& local, InetAddr& remote)
{
    socklen_t length = InetAddr::GetAddrSize();
    if (::getsockname(socket, local.GetAddr(), &length) != 0)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_ConnectHandler::HandleConnect::<getsockname> failed");
    length = InetAddr::GetAddrSize();
    if (::getpeername(socket, remote.GetAddr(), &length) != 0)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_ConnectHandler::HandleConnect::<getpeername> failed");
}

void TellConnectFailed(Network_Reactor_Imp* networkImp, ServiceInfo* service)
{
    if (networkImp)
        networkImp->ReportConnectFailed(service);
}

} // namespace

// ---- stream ------------------------------------------------------------------------------------

Reactor_TCP_Connect_Handler::Reactor_TCP_Connect_Handler(Network_Reactor_Imp* networkImp, ServiceInfo* service)
    : Reactor_Service_Handler_Base(networkImp), _target(service)
{
}

void Reactor_TCP_Connect_Handler::HandleConnect(std::int32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_connected || _failed)
        return;
    // A refused or unreachable connect also makes the socket writable: its error tells.
    if (const int error = SockUtil::GetSocketError(handle); error != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_ConnectHandler, connect failed, error: "
                                            << error << ", handle: " << handle << ", address: ["
                                            << _target->Address.Host << ":" << _target->Address.Port << "]");
        _FailConnect();
        return;
    }
    if (!_reactor || _reactor->RegisterEvents(this, EV_READ) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event.");
        // Connected, but the link cannot be served: the connect fails rather than hang.
        _FailConnect();
        return;
    }
    act(_target);
    _connected = true;
    NETLOG(Tamsel::LOG_LEVEL_INFO,
           "Connect OK. Remote address: [" << _target->Address.Host << ":" << _target->Address.Port << "]");
    InetAddr local;
    InetAddr remote;
    ReadEnds(handle, local, remote);
    addresses(remote, local);
    _StartServing();
    _SendGatewayLine();
    if (GetProtocolType() != eProtocolTCPS)
        _CreateLinkEventHandler();
}

void Reactor_TCP_Connect_Handler::HandleWrite(std::int32_t handle)
{
    if (!_connected) {
        HandleConnect(handle);
        if (!_connected)
            return;
    }
    Reactor_Service_Handler_Base::HandleWrite(handle);
}

void Reactor_TCP_Connect_Handler::HandleTimer()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_connected || _failed)
        return;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_ConnectHandler, connect timeout. handle: "
                                        << GetHandle() << ", address: [" << _target->Address.Host << ":"
                                        << _target->Address.Port << "]");
    _FailConnect();
}

void Reactor_TCP_Connect_Handler::_FailConnect()
{
    _failed = true;
    TellConnectFailed(_networkImp, _target);
    // HandleClose closes the socket; there is no link handler to tell.
    if (_reactor)
        _reactor->RemoveHandler(this, true);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_ConnectHandler, finish.");
}

// ---- datagram ----------------------------------------------------------------------------------

Reactor_UDP_Connect_Handler::Reactor_UDP_Connect_Handler(Network_Reactor_Imp* networkImp, ServiceInfo* service)
    : Reactor_Service_Handler_Base(networkImp)
{
    act(service);
}

std::int32_t Reactor_UDP_Connect_Handler::Open(const SRawAddr& address)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const InetAddr server(address.Host, address.Port);
    const SocketHandle socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to create socket or set nonblocking.");
        return -1;
    }
    if (::connect(socket, server.GetAddr(), InetAddr::GetAddrSize()) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "connect failed.");
        SockUtil::CloseSocket(socket);
        return -1;
    }
    if (GetHandle() == kInvalidHandle)
        SetHandle(socket);
    SendMsgString("h");
    return 0;
}

std::int32_t Reactor_UDP_Connect_Handler::StartWatching(const timeval& timeout)
{
    if (!_reactor || _reactor->RegisterEvents(this, EV_READ) != 0 || _reactor->RegisterEventTimer(&timeout, this) != 0)
        return -1;
    _StartServing();
    return 0;
}

void Reactor_UDP_Connect_Handler::HandleRead(std::int32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const std::uint32_t room = MaxPacketSize;
    Tamsel::PacketPtr datagram(new Tamsel::Packet(room, Tamsel::Packet::Unfilled{}));
    // With MSG_TRUNC the datagram's real length comes back, so a longer one is seen, not cut.
    const ssize_t received = ::recv(handle, datagram->GetWritePtr(), room, MSG_TRUNC);
    // Nothing there, or the error of a probe the server refused: the time-out decides.
    if (received <= 0)
        return;
    if (static_cast<std::size_t>(received) > room) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR,
               "datagram of " << received << " bytes is longer than the largest packet, dropped.");
        return;
    }
    datagram->CommitWrite(static_cast<std::uint32_t>(received));
    if (!_connected) {
        const ServiceInfo* service = GetServiceInfo();
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_UDP_Connect_Handler::HandleRead, Connect OK. Remote address: ["
                                            << service->Address.Host << ":" << service->Address.Port << "]");
        NETLOG(Tamsel::LOG_LEVEL_INFO,
               "UDP Connect OK, to: [" << service->Address.Host << ":" << service->Address.Port << "]");
        InetAddr local;
        InetAddr remote;
        ReadEnds(handle, local, remote);
        addresses(remote, local);
        _connected = true;
        _CreateLinkEventHandler();
    }
    if (GetLinkEventHandler() && !_ParseRecvDataAndNotify(datagram))
        ShutDown(eLinkCloseInvalidPacketFormat, true);
}

void Reactor_UDP_Connect_Handler::HandleTimer()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (_connected || _timedOut)
        return;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_UDP_Connect_Handler, connect time out. Close it.");
    _timedOut = true;
    TellConnectFailed(_networkImp, GetServiceInfo());
    ShutDown(eLinkCloseOperationTimeOut, true);
}

} // namespace Network
