#include "platform/UnixSocketAddress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace Platform {

UnixSocketAddress::UnixSocketAddress(const std::string& path)
{
    m_address.sun_family = AF_UNIX;
    if (path.empty())
        return;
    if (path.size() < sizeof m_address.sun_path) {
        std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
        m_valid = true;
        return;
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    m_folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return;
    const int written = std::snprintf(m_address.sun_path, sizeof m_address.sun_path, "/proc/self/fd/%d/%s",
                                      m_folderFd, path.c_str() + slash + 1);
    m_valid = written > 0 && static_cast<std::size_t>(written) < sizeof m_address.sun_path;
}

UnixSocketAddress::~UnixSocketAddress()
{
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

} // namespace Platform
