#include "platform/window/SocketWindowSystem.h"

#include "platform/UnixSocketAddress.h"
#include "platform/window/WindowWire.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Platform {
namespace {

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

bool ReadReply(int fd, bool& done, WindowInfo& info)
{
    unsigned char fixed[WindowWire::kReplyFixedSize];
    std::uint32_t titleUnits = 0;
    std::uint32_t classUnits = 0;
    if (!WindowWire::ReadAll(fd, fixed, sizeof fixed) ||
        !WindowWire::DecodeReplyFixed(fixed, done, info, titleUnits, classUnits))
        return false;
    std::string texts(2 * (static_cast<std::size_t>(titleUnits) + classUnits), '\0');
    if (!WindowWire::ReadAll(fd, texts.data(), texts.size()))
        return false;
    WindowWire::DecodeReplyTexts(reinterpret_cast<const unsigned char*>(texts.data()), titleUnits, classUnits, info);
    return true;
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

SocketWindowSystem::SocketWindowSystem(std::string folder) : m_folder(std::move(folder)) {}

int SocketWindowSystem::_Connect(std::uint64_t number, bool* ownerGone) const
{
    if (number == 0)
        return -1;
    const UnixSocketAddress address(WindowWire::SocketPath(m_folder, number));
    if (!address.IsValid())
        return -1;
    SocketGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 || !WindowWire::SetPeerTimeouts(fd.Get()))
        return -1;
    if (::connect(fd.Get(), address.Get(), address.Size()) != 0) {
        if (ownerGone)
            *ownerGone = errno == ECONNREFUSED;
        return -1;
    }
    return fd.Release();
}

std::vector<HWND> SocketWindowSystem::ListWindows()
{
    std::vector<std::uint64_t> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::uint64_t number = WindowWire::NumberOfSocketName(entry.path().filename().string());
        if (number == 0)
            continue;
        bool ownerGone = false;
        SocketGuard probe(_Connect(number, &ownerGone));
        if (probe.Get() >= 0)
            numbers.push_back(number);
        else if (ownerGone)
            std::filesystem::remove(entry.path(), error);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<HWND> windows;
    for (std::uint64_t number : numbers)
        windows.push_back(WindowHandle(number));
    return windows;
}

bool SocketWindowSystem::Call(const WindowRequest& request, WindowInfo* before)
{
    SocketGuard fd(_Connect(WindowNumber(request.window), nullptr));
    if (fd.Get() < 0)
        return false;
    const std::string bytes = WindowWire::EncodeRequest(request);
    if (!WindowWire::WriteAll(fd.Get(), bytes.data(), bytes.size()))
        return false;
    if (request.op == WindowOp::ePost)
        return true;
    bool done = false;
    WindowInfo info;
    if (!ReadReply(fd.Get(), done, info))
        return false;
    if (before)
        *before = std::move(info);
    return done;
}

} // namespace Platform
