#include "engine/io/CheckedWrite.h"

#include "engine/text/PrintableBytes.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace Tamsel {

std::string FileFailure(std::string_view step, const std::filesystem::path& file, int err)
{
    std::string text(step);
    text += ' ';
    text += PrintableBytes(file.string());
    text += ": ";
    text += std::strerror(err);
    return text;
}

bool WriteAllBytes(int fd, std::string_view bytes, int& err)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool CloseChecked(int fd, int& err)
{
    if (::close(fd) != 0 && errno != EINTR) {
        err = errno;
        return false;
    }
    return true;
}

} // namespace Tamsel
