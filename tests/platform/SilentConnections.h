#pragma once

#include "platform/UnixSocketAddress.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowWire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

// Connections to a window of the socket backend that send nothing, as clients that a busy machine
// keeps from a processor between their connect and their request leave them; closed with the
// object.
class SilentConnections {
public:
    SilentConnections(const std::string& folder, HWND window, int count)
    {
        const Platform::UnixSocketAddress address(
            Platform::WindowWire::SocketPath(folder, Platform::WindowNumber(window)));
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::connect(fd, address.Get(), address.Size()) == 0)
                m_fds.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
    }
    ~SilentConnections()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    SilentConnections(const SilentConnections&) = delete;
    SilentConnections& operator=(const SilentConnections&) = delete;

    std::size_t Connected() const { return m_fds.size(); }

private:
    std::vector<int> m_fds;
};
