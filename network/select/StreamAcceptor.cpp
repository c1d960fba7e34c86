#include "network/select/StreamAcceptor.h"

#include "network/NetworkLog.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <utility>

namespace Network {

Stream_Acceptor::~Stream_Acceptor()
{
    if (_socket != INVALID_SOCKET_HANDLE)
        SockUtil::CloseSocket(_socket);
}

SocketHandle Stream_Acceptor::Open(const SRawAddr& address, const InetAddr& bindAddress)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _address = address;
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return INVALID_SOCKET_HANDLE;
    const int on = 1;
    SockUtil::SetSockOpt(socket, SO_KEEPALIVE, &on, sizeof(on));
    InetAddr bound;
    socklen_t length = InetAddr::GetAddrSize();
    if (::bind(socket, bindAddress.GetAddr(), InetAddr::GetAddrSize()) != 0 || ::listen(socket, _backlog) != 0 ||
        ::getsockname(socket, bound.GetAddr(), &length) != 0) {
        SockUtil::CloseSocket(socket);
        return INVALID_SOCKET_HANDLE;
    }
    _address.Port = bound.GetPort();
    _socket = socket;
    return socket;
}

SocketHandle Stream_Acceptor::Accept(InetAddr* peer)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    InetAddr from;
    socklen_t length = InetAddr::GetAddrSize();
    const SocketHandle socket = ::accept4(_socket, from.GetAddr(), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket >= 0 && peer)
        *peer = from.GetRaw();
    return socket;
}

SocketHandle Stream_Acceptor::TakeSocket()
{
    return std::exchange(_socket, INVALID_SOCKET_HANDLE);
}

} // namespace Network
