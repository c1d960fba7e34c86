#include "network/posix/WakeupEvent.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Network {

int WakeupEvent::Create()
{
    return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void WakeupEvent::Close(int& event)
{
    if (event >= 0)
        ::close(event);
    event = -1;
}

bool WakeupEvent::Notify(int event)
{
    const int savedErrno = errno;
    const std::uint64_t one = 1;
    ssize_t written;
    do {
        written = ::write(event, &one, sizeof(one));
    } while (written < 0 && errno == EINTR);
    errno = savedErrno;
    return written == sizeof(one);
}

} // namespace Network
