#pragma once

#include "platform/window/WindowSystem.h"
#include "platform/window/WindowWire.h"

#include <poll.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The connections a hosted window took and has not served yet, read side by side: a peer that
// connects and stays silent (a listing's probe on a busy machine) holds up no other. Requests are
// served in the order their connections were taken, which is the order their clients connected, so
// the posts of one client reach the owner in the order they were made. A connection closes once
// served, when its peer closes, when it sends what is no request, or when it has not sent its
// request within WindowWire::kPeerTimeout. Used by the window's serving thread alone.
class WindowConnections {
public:
    // The reply to a request; none for posts.
    using Server = std::function<std::optional<std::string>(const WindowRequest&)>;

    WindowConnections() = default;
    ~WindowConnections();
    WindowConnections(const WindowConnections&) = delete;
    WindowConnections& operator=(const WindowConnections&) = delete;

    // Takes every connection waiting on the listening socket, while fewer than the most held.
    void TakeFrom(int listenFd);
    // Reads what has come on every connection and serves each whole request.
    void ServeArrived(const Server& serve);
    // What to poll for the connections, and until when: the milliseconds to the nearest silence
    // limit, -1 without a connection.
    void AddPollEntries(std::vector<pollfd>& entries) const;
    int MillisecondsToNextLimit() const;
    bool IsFull() const;

private:
    struct Connection {
        int fd = -1;
        std::chrono::steady_clock::time_point silenceLimit;
        std::array<unsigned char, WindowWire::kRequestSize> request{};
        std::size_t received = 0;
    };

    // False once the connection is done with.
    bool _Read(Connection& connection, const Server& serve) const;

    std::vector<Connection> m_connections;
};

} // namespace Platform
