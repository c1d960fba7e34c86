#include "network/posix/SockUtil.h"

#include "network/NetworkLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Network::SockUtil {

namespace {

// Closes every descriptor that is still open, keeping errno of the failure that got us here.
void CloseAll(std::initializer_list<SocketHandle> sockets)
{
    const int savedErrno = errno;
    for (SocketHandle socket : sockets) {
        if (socket != INVALID_SOCKET_HANDLE)
            ::close(socket);
    }
    errno = savedErrno;
}

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

int SetStatusFlag(SocketHandle socket, bool nonBlocking)
{
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return -1;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags ? 0 : ::fcntl(socket, F_SETFL, wanted);
}

} // namespace

int CloseSocket(SocketHandle socket)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket: " << static_cast<unsigned>(socket));
    return ::close(socket);
}

void ShutdownSocket(SocketHandle socket)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket: " << static_cast<unsigned>(socket));
    ::shutdown(socket, SHUT_RDWR);
}

int CreateSocketPair(SocketHandle pair[2])
{
    if (!pair) {
        errno = EINVAL;
        return -1;
    }
    IgnoreSigPipe();

    SocketHandle listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;

    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    loopback.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&loopback), sizeof(loopback)) != 0
        || ::listen(listener, 1) != 0) {
        CloseAll({listener});
        return -1;
    }

    sockaddr_in listening{};
    socklen_t length = sizeof(listening);
    if (::getsockname(listener, reinterpret_cast<sockaddr*>(&listening), &length) != 0 || length != sizeof(listening)) {
        CloseAll({listener});
        return -1;
    }

    SocketHandle connector = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connector < 0) {
        CloseAll({listener});
        return -1;
    }
    if (::connect(connector, reinterpret_cast<sockaddr*>(&listening), sizeof(listening)) != 0) {
        CloseAll({listener, connector});
        return -1;
    }

    sockaddr_in acceptedPeer{};
    length = sizeof(acceptedPeer);
    SocketHandle accepted = ::accept4(listener, reinterpret_cast<sockaddr*>(&acceptedPeer), &length, SOCK_CLOEXEC);
    if (accepted < 0 || length != sizeof(acceptedPeer)) {
        CloseAll({listener, connector, accepted});
        return -1;
    }
    ::close(listener);

    // The accepted link must be ours and not a stranger's that raced for the port.
    sockaddr_in connectorAddress{};
    length = sizeof(connectorAddress);
    if (::getsockname(connector, reinterpret_cast<sockaddr*>(&connectorAddress), &length) != 0
        || length != sizeof(connectorAddress) || !SameEndpoint(connectorAddress, acceptedPeer)) {
        if (errno == 0)
            errno = ECONNREFUSED;
        CloseAll({connector, accepted});
        return -1;
    }

    pair[0] = connector;
    pair[1] = accepted;
    return 0;
}

int SetNonBlocking(SocketHandle socket)
{
    return SetStatusFlag(socket, true);
}

int SetBlocking(SocketHandle socket)
{
    return SetStatusFlag(socket, false);
}

int SetSockOpt(SocketHandle socket, int option, const void* value, socklen_t length)
{
    return ::setsockopt(socket, SOL_SOCKET, option, value, length);
}

int GetSocketError(SocketHandle socket)
{
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

bool IsWouldBlock(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN || error == EINPROGRESS;
}

ssize_t Send(SocketHandle socket, const void* data, std::size_t length)
{
    return ::send(socket, data, length, MSG_NOSIGNAL);
}

void IgnoreSigPipe()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

Tamsel::Vector<Tamsel::String> GetLocalIPs()
{
    Tamsel::Vector<Tamsel::String> addresses;
    char hostName[129] = {};
    if (::gethostname(hostName, sizeof(hostName) - 1) != 0)
        return addresses;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(hostName, nullptr, &hints, &answer) != 0)
        return addresses;
    for (const addrinfo* entry = answer; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(answer);
    return addresses;
}

} // namespace Network::SockUtil
