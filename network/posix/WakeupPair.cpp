#include "network/posix/WakeupPair.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {

int WakeupPair::Create(int sockets[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets);
}

void WakeupPair::Close(int& socket)
{
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

bool WakeupPair::Notify(int writeEnd, char byte)
{
    const int savedErrno = errno;
    ssize_t sent;
    do {
        sent = ::send(writeEnd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    const bool delivered = sent == 1 || (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    errno = savedErrno;
    return delivered;
}

int WakeupPair::Drain(int readEnd)
{
    char buffer[256];
    bool gotBytes = false;
    for (;;) {
        const ssize_t received = ::recv(readEnd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (received > 0) {
            gotBytes = true;
            // A short read emptied the pair; asking again would only cost a call that finds
            // nothing. Bytes sent after it wake the reader again.
            if (static_cast<std::size_t>(received) < sizeof(buffer))
                return 1;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return gotBytes ? 1 : 0;
        return -1;
    }
}

} // namespace Network
