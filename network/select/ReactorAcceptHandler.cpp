#include "network/select/ReactorAcceptHandler.h"

#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/reactor/Reactor.h"
#include "network/select/NetworkReactorImp.h"
#include "network/select/ReactorUDPServerManager.h"
#include "network/select/ReactorUDPServiceHandlerServer.h"
#include "network/select/StreamAcceptor.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>

namespace Network {

namespace {

SRawAddr RawOf(const InetAddr& address)
{
    return SRawAddr(address.GetHostAddr(), address.GetPort());
}

// A datagram's bytes as text, up to its first zero byte.
std::string_view TextOf(const Tamsel::Packet& datagram)
{
    const auto* bytes = reinterpret_cast<const char*>(datagram.GetReadPtr());
    return std::string_view(bytes, ::strnlen(bytes, datagram.GetUnreadSize()));
}

// Whether a new peer may be served: within the service's limit and its address filter.
bool AdmitsPeer(ServiceInfo& service, const Tamsel::String& host, const char* limitText)
{
    if (service.IsConnectionsExceeded()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, limitText);
        return false;
    }
    if (!service.IsValidClient(host)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Address(" << host << ") is not in the valid range ");
        return false;
    }
    return true;
}

} // namespace

// ---- stream ------------------------------------------------------------------------------------

std::int32_t Reactor_AcceptHandler_Stream::Open(Network_Reactor_Imp* networkImp, Stream_Acceptor* acceptor,
                                                ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _networkImp = networkImp;
    _acceptor = acceptor;
    _service = service;
    if (!IsIOHandler() || !_reactor)
        return -1;
    return _reactor->RegisterEvents(this, EV_READ);
}

void Reactor_AcceptHandler_Stream::HandleRead(std::int32_t)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    InetAddr peer;
    const SocketHandle socket = _acceptor ? _acceptor->Accept(&peer) : INVALID_SOCKET_HANDLE;
    if (socket < 0) {
        // Taken by an earlier event, or given up by the peer before it was taken: nothing lost.
        if (_acceptor && (SockUtil::IsWouldBlock(errno) || errno == EINTR || errno == ECONNABORTED))
            return;
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_AcceptHandler:: invalid socket.");
        return;
    }
    const SRawAddr address = RawOf(peer);
    if (!_service || !AdmitsPeer(*_service, address.Host, "Reach the maxConnections limit, disconnect it ")) {
        SockUtil::CloseSocket(socket);
        return;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO,
           "Accept new TCP connection, address: [" << address.Host << ":" << address.Port << "]");
    // Closes the socket itself when the link cannot be opened.
    _networkImp->AssignAcceptedLink(socket, peer, _service);
}

void Reactor_AcceptHandler_Stream::HandleExit()
{
    HandleClose();
}

void Reactor_AcceptHandler_Stream::HandleClose()
{
    if (_acceptor) {
        const SocketHandle socket = _acceptor->TakeSocket();
        if (socket != INVALID_SOCKET_HANDLE)
            SockUtil::CloseSocket(socket);
    }
    delete this;
}

// ---- datagram ----------------------------------------------------------------------------------

Reactor_AcceptHandler_Dgram::~Reactor_AcceptHandler_Dgram()
{
    if (_socket != INVALID_SOCKET_HANDLE)
        SockUtil::CloseSocket(_socket);
}

std::int32_t Reactor_AcceptHandler_Dgram::Open(Network_Reactor_Imp* networkImp, ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _networkImp = networkImp;
    _service = service;
    const InetAddr address(service->Address.Host, service->Address.Port);
    _socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_AcceptHandler_Dgram::socket failed!");
        return -1;
    }
    InetAddr bound;
    socklen_t length = InetAddr::GetAddrSize();
    if (::bind(_socket, address.GetAddr(), InetAddr::GetAddrSize()) != 0 ||
        ::getsockname(_socket, bound.GetAddr(), &length) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_AcceptHandler_Dgram::bind failed!");
        SockUtil::CloseSocket(_socket);
        _socket = INVALID_SOCKET_HANDLE;
        return -1;
    }
    service->Address.Port = bound.GetPort();
    if (GetHandle() == kInvalidHandle)
        SetHandle(_socket);
    return 0;
}

void Reactor_AcceptHandler_Dgram::HandleRead(std::int32_t)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const std::uint32_t room = MaxPacketSize;
    Tamsel::PacketPtr datagram(new Tamsel::Packet(room, Tamsel::Packet::Unfilled{}));
    InetAddr sender;
    socklen_t length = InetAddr::GetAddrSize();
    // With MSG_TRUNC the datagram's real length comes back, so a longer one is seen, not cut.
    const ssize_t received = ::recvfrom(_socket, datagram->GetWritePtr(), room, MSG_TRUNC, sender.GetAddr(), &length);
    if (received < 0)
        return;
    const SRawAddr from = RawOf(sender);
    if (static_cast<std::size_t>(received) > room) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "datagram of " << received << " bytes from [" << from.Host << ":" << from.Port
                                                       << "] is longer than the largest packet, dropped.");
        return;
    }
    datagram->CommitWrite(static_cast<std::uint32_t>(received));
    Reactor_UDP_Server_Manager* manager = _networkImp->GetUDPServerManager(_service->WorkerName);
    if (!manager) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_AcceptHandler_Dgram:: NO Reactor_UDP_Server_Manager.");
        return;
    }
    if (manager->Exist_EndPoint(from)) {
        NETLOG(Tamsel::LOG_LEVEL_INFO, "Existed UDP connection, from: [" << from.Host << ":" << from.Port
                                                                         << "], length: " << received);
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "content: " << TextOf(*datagram));
        manager->Handle_RecvFrom(from, datagram);
        return;
    }
    if (!AdmitsPeer(*_service, from.Host, "Reach the maxConnections limit "))
        return;
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Accept new UDP connection, from: [" << from.Host << ":" << from.Port
                                                                        << "], length: " << received);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "content: " << TextOf(*datagram));
    auto* session = new Reactor_UDP_Service_Handler_Server(_networkImp);
    session->act(_service);
    session->addresses(sender, InetAddr(_service->Address.Host, _service->Address.Port));
    if (_reactor == _networkImp->GetGlobalReactor() && _reactor->CheckCallingThread() == 0)
        session->SetSessionWorkerName(Network_Reactor_Imp::kGlobalName);
    session->SetListener(this);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_AcceptHandler_Dgram:: Add_EndPoint");
    if (session->Open(manager, datagram) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to start Reactor_UDP_Service_Handler_Server");
        session->Release();
    }
}

void Reactor_AcceptHandler_Dgram::RequestWrite()
{
    if (_writeArmed || !_reactor)
        return;
    if (_reactor->RegisterEvents(this, EV_WRITE) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event.");
        return;
    }
    _writeArmed = true;
}

void Reactor_AcceptHandler_Dgram::HandleWrite(std::int32_t handle)
{
    Reactor_UDP_Server_Manager* manager = _networkImp->GetUDPServerManager(_service->WorkerName);
    if (!manager)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor_AcceptHandler_Dgram:: NO Reactor_UDP_Server_Manager.");
    // Nothing waits any more: no write events until a peer queues again.
    if ((!manager || !manager->Handle_SendTo(handle)) && _reactor && _reactor->UnregisterEvents(this, EV_WRITE) == 0)
        _writeArmed = false;
}

void Reactor_AcceptHandler_Dgram::HandleExit()
{
    delete this;
}

void Reactor_AcceptHandler_Dgram::HandleClose()
{
    delete this;
}

} // namespace Network
