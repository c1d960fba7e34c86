#include "platform/window/SocketWindowSystem.h"

#include "platform/UnixSocketAddress.h"
#include "platform/window/WindowCallLimit.h"
#include "platform/window/WindowWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace Platform {
namespace {

constexpr std::chrono::milliseconds kRetryPause{10};
// How often a wait looks whether its limit was abandoned when it cannot be told so.
constexpr std::chrono::milliseconds kAbandonLook{100};

using Clock = std::chrono::steady_clock;

class SocketGuard {
public:
    explicit SocketGuard(int fd) : m_fd(fd) {}
    ~SocketGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// What a transfer that failed says of the call (a closed connection: the window may be gone); none
// when it went through.
std::optional<CallResult> FailureOf(WindowWire::Transfer transfer)
{
    switch (transfer) {
    case WindowWire::Transfer::eDone: return std::nullopt;
    case WindowWire::Transfer::eClosed: return CallResult::eGone;
    case WindowWire::Transfer::eTimedOut: return CallResult::eNoAnswer;
    }
    return CallResult::eNoAnswer;
}

// A reply that does not decode comes from no window this side can use: no answer.
CallResult ReadReply(int fd, WindowInfo& info, const WindowWire::WaitReady& waitReady)
{
    unsigned char fixed[WindowWire::kReplyFixedSize];
    bool done = false;
    std::uint32_t titleUnits = 0;
    std::uint32_t classUnits = 0;
    if (const auto failed = FailureOf(WindowWire::ReadAll(fd, fixed, sizeof fixed, waitReady)))
        return *failed;
    if (!WindowWire::DecodeReplyFixed(fixed, done, info, titleUnits, classUnits))
        return CallResult::eNoAnswer;
    std::string texts(2 * (static_cast<std::size_t>(titleUnits) + classUnits), '\0');
    if (const auto failed = FailureOf(WindowWire::ReadAll(fd, texts.data(), texts.size(), waitReady)))
        return *failed;
    WindowWire::DecodeReplyTexts(reinterpret_cast<const unsigned char*>(texts.data()), titleUnits, classUnits, info);
    return done ? CallResult::eDone : CallResult::eRefused;
}

} // namespace

std::string DefaultWindowFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/quillfern-windows/";
    return "/tmp/quillfern-windows-" + std::to_string(::getuid()) + "/";
}

bool EnsureWindowFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    return (status.st_mode & 0077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

// How long one call of the calling thread may wait for the window's owner, and what ends its wait
// sooner: the thread's limit, abandoned from another thread.
class SocketWindowSystem::CallWait {
public:
    CallWait()
        : m_limit(WindowCallLimit::OfThisThread()),
          m_giveUp(m_limit ? m_limit->EndOfWait(WindowWire::kOwnerAnswerLimit)
                           : Clock::now() + WindowWire::kOwnerAnswerLimit)
    {
    }

    bool Over() const { return Clock::now() >= m_giveUp || (m_limit && m_limit->IsAbandoned()); }

    // Waits until the socket is ready for the poll events; false when the wait is over first.
    bool Ready(int fd, short events) const { return _Poll(fd, events, m_giveUp); }

    // Pauses before a call is tried again; false when the wait is over meanwhile.
    bool Pause(std::chrono::milliseconds pause) const
    {
        _Poll(-1, 0, std::min(m_giveUp, Clock::now() + pause));
        return !Over();
    }

private:
    // True once the socket (none: -1) is ready; false once the time comes or the limit is abandoned.
    bool _Poll(int fd, short events, Clock::time_point until) const
    {
        const int abandonFd = m_limit ? m_limit->AbandonedFd() : -1;
        for (;;) {
            if (m_limit && m_limit->IsAbandoned())
                return false;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entries[2] = {{abandonFd, POLLIN, 0}, {fd, events, 0}};
            const auto slice = m_limit && abandonFd < 0 ? std::min(left, kAbandonLook) : left;
            const int ready = ::poll(entries, fd < 0 ? 1 : 2, static_cast<int>(slice.count()));
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready > 0 && fd >= 0 && entries[1].revents != 0)
                return true;
        }
    }

    WindowCallLimit* const m_limit;
    const Clock::time_point m_giveUp;
};

SocketWindowSystem::SocketWindowSystem(std::string folder) : m_folder(std::move(folder)) {}

int SocketWindowSystem::_Connect(std::uint64_t number, const CallWait& wait, CallResult& failure,
                                 bool* nameLeftBehind) const
{
    failure = CallResult::eGone;
    if (number == 0)
        return -1;
    const UnixSocketAddress address(WindowWire::SocketPath(m_folder, number));
    if (!address.IsValid())
        return -1;
    SocketGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0) {
        failure = CallResult::eNoAnswer;
        return -1;
    }
    int error = 0;
    for (;;) {
        if (::connect(fd.Get(), address.Get(), address.Size()) == 0)
            return fd.Release();
        error = errno;
        if (error == EINTR)
            continue;
        // A full queue of connections is an owner that does not take them: it may yet.
        if (error == EAGAIN && wait.Pause(kRetryPause))
            continue;
        break;
    }
    // Only no name, or a name nobody listens on, is no window.
    const bool refused = error == ECONNREFUSED;
    if (!refused && error != ENOENT && error != ENOTDIR)
        failure = CallResult::eNoAnswer;
    if (nameLeftBehind)
        *nameLeftBehind = refused;
    return -1;
}

std::vector<HWND> SocketWindowSystem::ListWindows()
{
    std::vector<std::uint64_t> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::uint64_t number = WindowWire::NumberOfSocketName(entry.path().filename().string());
        if (number == 0)
            continue;
        CallResult failure = CallResult::eGone;
        bool nameLeftBehind = false;
        SocketGuard probe(_Connect(number, CallWait(), failure, &nameLeftBehind));
        if (probe.Get() >= 0 || failure != CallResult::eGone)
            numbers.push_back(number);
        else if (nameLeftBehind)
            std::filesystem::remove(entry.path(), error);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<HWND> windows;
    for (std::uint64_t number : numbers)
        windows.push_back(WindowHandle(number));
    return windows;
}

CallResult SocketWindowSystem::Call(const WindowRequest& request, WindowInfo* before)
{
    // The owner closes a connection unanswered when its window closes, but also when the
    // connection stayed silent too long, as this side's does when the machine keeps it from a
    // processor between its connect and its request: only a window whose name went too is gone.
    const CallWait wait;
    for (;;) {
        bool closedUnanswered = false;
        const CallResult result = _CallOnce(request, wait, before, closedUnanswered);
        if (!closedUnanswered)
            return result;
        if (!wait.Pause(kRetryPause))
            return CallResult::eNoAnswer;
    }
}

CallResult SocketWindowSystem::_CallOnce(const WindowRequest& request, const CallWait& wait, WindowInfo* before,
                                         bool& closedUnanswered) const
{
    CallResult failure = CallResult::eGone;
    SocketGuard fd(_Connect(WindowNumber(request.window), wait, failure, nullptr));
    if (fd.Get() < 0)
        return failure;
    const WindowWire::WaitReady waitReady = [&wait, socket = fd.Get()](short events) {
        return wait.Ready(socket, events);
    };
    const std::string bytes = WindowWire::EncodeRequest(request);
    std::optional<CallResult> result =
        FailureOf(WindowWire::WriteAll(fd.Get(), bytes.data(), bytes.size(), waitReady));
    if (!result && request.op == WindowOp::ePost)
        return CallResult::eDone;
    WindowInfo info;
    if (!result)
        result = ReadReply(fd.Get(), info, waitReady);
    if (*result == CallResult::eDone && before)
        *before = std::move(info);
    closedUnanswered = *result == CallResult::eGone;
    return *result;
}

} // namespace Platform
