#include "network/proactor/AsynchConnector.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace Network {

namespace {

// Keep-alive probes after 20 s of silence, every 5 s, 4 of them; unacknowledged data is given
// up after 45 s. A dead peer is noticed after at most 45 s either way.
constexpr int kKeepAliveIdleSeconds = 20;
constexpr int kKeepAliveIntervalSeconds = 5;
constexpr int kKeepAliveProbes = 4;
constexpr unsigned kUnacknowledgedMilliseconds = 45000;

bool SetTcpOption(SocketHandle socket, int option, int value)
{
    return ::setsockopt(socket, IPPROTO_TCP, option, &value, sizeof(value)) == 0;
}

} // namespace

SocketHandle MakeConnectSocket(const InetAddr& local, bool reuse, int type)
{
    const SocketHandle socket = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "create socket failed");
        return INVALID_SOCKET_HANDLE;
    }
    const int one = 1;
    const char* failure = nullptr;
    if (reuse && SockUtil::SetSockOpt(socket, SO_REUSEADDR, &one, sizeof(one)) != 0)
        failure = "setsockopt failed";
    // An any-address is left to connect, which picks the local port for the destination; a bind
    // would take a port from the whole range for every connect.
    else if (!local.IsAny() && ::bind(socket, local.GetAddr(), InetAddr::GetAddrSize()) != 0)
        failure = "bind failed";
    else if (SockUtil::SetNonBlocking(socket) != 0)
        failure = "SockSetNonBlocking failed";
    if (!failure)
        return socket;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, failure);
    SockUtil::CloseSocket(socket);
    return INVALID_SOCKET_HANDLE;
}

void LimitSilentPeerTime(SocketHandle socket)
{
    const int one = 1;
    const bool set = SockUtil::SetSockOpt(socket, SO_KEEPALIVE, &one, sizeof(one)) == 0
                     && SetTcpOption(socket, TCP_KEEPIDLE, kKeepAliveIdleSeconds)
                     && SetTcpOption(socket, TCP_KEEPINTVL, kKeepAliveIntervalSeconds)
                     && SetTcpOption(socket, TCP_KEEPCNT, kKeepAliveProbes)
                     && SetTcpOption(socket, TCP_USER_TIMEOUT, static_cast<int>(kUnacknowledgedMilliseconds));
    if (!set)
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "keep-alive of socket " << socket << " not set, errno: " << errno);
}

void ConnectedAddresses(SocketHandle socket, InetAddr& remote, InetAddr& local)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        local = address;
    else
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "getsockname failed");
    address = sockaddr_in{};
    length = sizeof(address);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        remote = address;
    else
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "getpeername failed");
}

} // namespace Network
