#include "platform/window/HostedWindow.h"

#include "platform/UnixSocketAddress.h"
#include "platform/window/SocketWindowSystem.h"
#include "platform/window/WindowConnections.h"
#include "platform/window/WindowWire.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

constexpr std::uint64_t kSerialBits = 20;
constexpr int kBacklog = 64;

std::uint64_t NextWindowNumber()
{
    static std::atomic<std::uint64_t> serial{0};
    const std::uint64_t own = (serial.fetch_add(1) % ((1u << kSerialBits) - 1)) + 1;
    return (static_cast<std::uint64_t>(::getpid()) << kSerialBits) | own;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::unique_ptr<HostedWindow> HostedWindow::Open(WindowInfo info, std::string* error, const std::string& folder)
{
    if (!EnsureWindowFolder(folder)) {
        Fail(error, "can not use the window folder " + folder);
        return nullptr;
    }
    const std::uint64_t number = NextWindowNumber();
    const std::string path = WindowWire::SocketPath(folder, number);
    // The socket is bound under a name no listing takes for a window's and renamed once it listens:
    // a listing clears a window's name that refuses connections, as a crashed owner leaves it, and
    // would clear the name of a window caught between bind and listen, losing that window for good.
    const std::string unlisted = path + ".new";
    const UnixSocketAddress address(unlisted);
    if (!address.IsValid()) {
        Fail(error, "can not reach the window folder " + folder);
        return nullptr;
    }

    // Not blocking: the serving thread takes every waiting connection and must not wait for one more.
    const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) {
        Fail(error, "socket");
        return nullptr;
    }
    ::unlink(unlisted.c_str());
    if (::bind(listenFd, address.Get(), address.Size()) != 0 ||
        ::listen(listenFd, kBacklog) != 0 || ::rename(unlisted.c_str(), path.c_str()) != 0) {
        Fail(error, "can not listen on " + path);
        ::close(listenFd);
        ::unlink(unlisted.c_str());
        return nullptr;
    }
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (wakeFd < 0) {
        Fail(error, "eventfd");
        ::close(listenFd);
        ::unlink(path.c_str());
        return nullptr;
    }
    if (info.processId == 0)
        info.processId = static_cast<std::uint32_t>(::getpid());
    if (info.threadId == 0)
        info.threadId = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    if (info.IsVisible())
        info.style |= WS_VISIBLE;
    return std::unique_ptr<HostedWindow>(
        new HostedWindow(WindowHandle(number), std::move(info), listenFd, wakeFd, path));
}

HostedWindow::HostedWindow(HWND handle, WindowInfo info, int listenFd, int wakeFd, std::string socketPath)
    : m_handle(handle), m_listenFd(listenFd), m_wakeFd(wakeFd), m_socketPath(std::move(socketPath)),
      m_info(std::move(info))
{
    m_thread = std::thread([this] { _Serve(); });
}

HostedWindow::~HostedWindow()
{
    // The name goes first, so nobody new finds the window while it closes.
    ::unlink(m_socketPath.c_str());
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd);
}

WindowInfo HostedWindow::GetInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

void HostedWindow::Update(const std::function<void(WindowInfo&)>& change)
{
    std::lock_guard lock(m_mutex);
    change(m_info);
}

bool HostedWindow::GetMessage(WindowMessage& message, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_queued.wait_for(lock, timeout, [this] { return !m_messages.empty(); }))
        return false;
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

bool HostedWindow::PeekMessage(WindowMessage& message)
{
    return GetMessage(message, std::chrono::milliseconds(0));
}

void HostedWindow::_Serve()
{
    WindowConnections connections;
    for (;;) {
        std::vector<pollfd> entries = {{m_wakeFd, POLLIN, 0},
                                       {m_listenFd, static_cast<short>(connections.IsFull() ? 0 : POLLIN), 0}};
        connections.AddPollEntries(entries);
        if (::poll(entries.data(), entries.size(), connections.MillisecondsToNextLimit()) < 0 && errno != EINTR)
            return;
        if (entries[0].revents != 0)
            return;
        connections.TakeFrom(m_listenFd);
        connections.ServeArrived([this](const WindowRequest& request) { return _ServeRequest(request); });
    }
}

std::optional<std::string> HostedWindow::_ServeRequest(const WindowRequest& request)
{
    WindowInfo before;
    std::optional<WindowMessage> notice;
    bool done = false;
    {
        std::lock_guard lock(m_mutex);
        done = ServeWindowRequest(m_info, request, before, notice);
        if (notice) {
            m_messages.push_back(*notice);
            m_queued.notify_all();
        }
    }
    if (request.op == WindowOp::ePost)
        return std::nullopt;
    return WindowWire::EncodeReply(done, before);
}

} // namespace Platform
