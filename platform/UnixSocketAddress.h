#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace Platform {

// The address of a Unix-domain socket at a path of any length. A socket's own address holds no
// more than 107 bytes, less than a folder deep in a user's tree leaves for the name; a longer path
// is reached through its folder, held open and named by /proc/self/fd for as long as the address
// lives, so bind and connect act on the same file the full path names.
class UnixSocketAddress {
public:
    explicit UnixSocketAddress(const std::string& path);
    ~UnixSocketAddress();
    UnixSocketAddress(const UnixSocketAddress&) = delete;
    UnixSocketAddress& operator=(const UnixSocketAddress&) = delete;

    // False for an empty path, a path without a name, or a folder that can not be opened.
    bool IsValid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    sockaddr_un m_address{};
    int m_folderFd = -1;
    bool m_valid = false;
};

} // namespace Platform
