#include "platform/window/WindowConnections.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Platform {
namespace {

// As many as the listening socket's queue holds: beyond that, new ones wait in the queue.
constexpr std::size_t kMostHeld = 64;

} // namespace

WindowConnections::~WindowConnections()
{
    for (const Connection& connection : m_connections)
        ::close(connection.fd);
}

void WindowConnections::TakeFrom(int listenFd)
{
    while (!IsFull()) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Connection& connection = m_connections.emplace_back();
        connection.fd = fd;
        connection.silenceLimit = std::chrono::steady_clock::now() + WindowWire::kPeerTimeout;
    }
}

void WindowConnections::ServeArrived(const Server& serve)
{
    // In the order taken, so that one client's posts are served in the order it made them.
    std::vector<Connection> open;
    for (Connection& connection : m_connections) {
        if (_Read(connection, serve))
            open.push_back(connection);
        else
            ::close(connection.fd);
    }
    m_connections = std::move(open);
}

bool WindowConnections::_Read(Connection& connection, const Server& serve) const
{
    const ssize_t n = ::recv(connection.fd, connection.request.data() + connection.received,
                             connection.request.size() - connection.received, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return std::chrono::steady_clock::now() < connection.silenceLimit;
    // A probe connects and leaves without a request.
    if (n <= 0)
        return false;
    connection.received += static_cast<std::size_t>(n);
    if (connection.received < connection.request.size())
        return true;
    WindowRequest request;
    if (!WindowWire::DecodeRequest(connection.request.data(), request))
        return false;
    // The reply is far smaller than a socket's buffer: it goes at once, read or not.
    if (const std::optional<std::string> reply = serve(request))
        WindowWire::WriteAll(connection.fd, reply->data(), reply->size());
    return false;
}

void WindowConnections::AddPollEntries(std::vector<pollfd>& entries) const
{
    for (const Connection& connection : m_connections)
        entries.push_back({connection.fd, POLLIN, 0});
}

int WindowConnections::MillisecondsToNextLimit() const
{
    if (m_connections.empty())
        return -1;
    const auto nearest = std::min_element(m_connections.begin(), m_connections.end(),
                                          [](const Connection& a, const Connection& b) {
                                              return a.silenceLimit < b.silenceLimit;
                                          })->silenceLimit;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool WindowConnections::IsFull() const
{
    return m_connections.size() >= kMostHeld;
}

} // namespace Platform
