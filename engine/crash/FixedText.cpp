#include "engine/crash/FixedText.h"

#include <cerrno>
#include <unistd.h>

namespace Tamsel::Crash {

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t CopyText(char* destination, std::size_t capacity, const char* source)
{
    if (capacity == 0)
        return 0;
    std::size_t length = 0;
    while (source && source[length] != '\0' && length + 1 < capacity) {
        destination[length] = source[length];
        ++length;
    }
    destination[length] = '\0';
    return length;
}

} // namespace Tamsel::Crash
