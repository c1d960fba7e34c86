#include "platform/hook/HookChannel.h"

#include "engine/core/Exception.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
#include "platform/UnixSocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HookChannel {

namespace {

constexpr std::size_t kCountBytes = 4;

std::string NarrowPath(const Tamsel::String& path)
{
    return std::string(path.data(), path.size());
}

bool IsOwnPrivateFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

bool PeerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

} // namespace

Tamsel::String RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? std::string(runtime) + "/quillfern-hook"
                                             : "/tmp/quillfern-hook-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not create " << Tamsel::PrintableBytes(folder) << ": " << std::strerror(errno));
        return {};
    }
    if (!IsOwnPrivateFolder(folder)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, Tamsel::PrintableBytes(folder) << " is not a private folder of this user");
        return {};
    }
    return Tamsel::String(folder);
}

bool IsValidServerName(const Tamsel::String& name)
{
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    }) && name != "." && name != "..";
}

Tamsel::String SharedBlockName(const Tamsel::String& serverName)
{
    // FNV-1a of the folder's path: the same on both sides of the hook, whichever process asks.
    std::uint64_t mark = 14695981039346656037ull;
    for (const unsigned char c : RuntimeFolder()) {
        mark ^= c;
        mark *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mark));
    return serverName + "." + text;
}

Tamsel::String ServerSocketPath(const Tamsel::String& serverName)
{
    if (!IsValidServerName(serverName))
        return {};
    Tamsel::String folder = RuntimeFolder();
    return folder.empty() ? folder : folder + "/" + serverName + ".sock";
}

Tamsel::String InjectSocketPath(std::uint32_t processId)
{
    Tamsel::String folder = RuntimeFolder();
    return folder.empty() ? folder : folder + "/inject-" + Tamsel::String(std::to_string(processId)) + ".sock";
}

bool Listener::Open(const Tamsel::String& path)
{
    Close();
    const Platform::UnixSocketAddress address(NarrowPath(path));
    if (!address.IsValid())
        return false;
    int live = Connect(path);
    if (live >= 0) {
        ::close(live);
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Another hook end listens on " << Tamsel::PrintableBytes(path));
        return false;
    }
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, address.Get(), address.Size()) != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not listen on " << Tamsel::PrintableBytes(path) << ": " << std::strerror(errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void Listener::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    m_fd = -1;
}

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeEvent::Signal()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_fd, &one, sizeof(one));
}

void WakeEvent::Drain()
{
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(m_fd, &count, sizeof(count));
}

int Connect(const Tamsel::String& path)
{
    const Platform::UnixSocketAddress address(NarrowPath(path));
    if (!address.IsValid())
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.Get(), address.Size()) != 0 || !PeerIsSameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int AcceptSameUser(int listener)
{
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!PeerIsSameUser(fd)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Hook peer of another user refused");
        ::close(fd);
        return -1;
    }
    return fd;
}

Tamsel::Packet Begin(EHookMessage type)
{
    Tamsel::Packet message(64, true);
    message << std::uint32_t{0} << static_cast<std::uint32_t>(type);
    return message;
}

bool Send(int fd, Tamsel::Packet& message)
{
    if (fd < 0 || message.GetSize() < kCountBytes + 4 || message.GetSize() - kCountBytes > kHookMessageMaxBytes)
        return false;
    const std::uint32_t count = message.GetSize() - kCountBytes;
    message.WriteAt(&count, sizeof(count), 0);
    // Messages are far smaller than a socket buffer: all of one goes, or the link is stuck.
    const ssize_t sent = ::send(fd, message.GetBuffer(), message.GetSize(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent == static_cast<ssize_t>(message.GetSize());
}

Reader::EResult Reader::Fill(int fd)
{
    std::uint8_t chunk[1024];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got > 0) {
            Append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return EResult::eNeedMore;
        return EResult::eClosed;
    }
}

void Reader::Append(const std::uint8_t* bytes, std::size_t count)
{
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

Reader::EResult Reader::Next(Tamsel::Packet& message, std::uint32_t& type)
{
    if (m_bytes.size() < kCountBytes)
        return EResult::eNeedMore;
    std::uint32_t count = 0;
    std::memcpy(&count, m_bytes.data(), sizeof(count));
    if (count < 4 || count > kHookMessageMaxBytes)
        return EResult::eBad;
    if (m_bytes.size() < kCountBytes + count)
        return EResult::eNeedMore;
    message.Reset(true);
    message.writeInto(m_bytes.data() + kCountBytes, count);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + kCountBytes + count);
    message >> type;
    return EResult::eMessage;
}

bool ReceiveOne(int fd, std::int32_t timeoutMs, Tamsel::Packet& message, std::uint32_t& type, int stopFd)
{
    Reader reader;
    for (;;) {
        const Reader::EResult result = reader.Next(message, type);
        if (result != Reader::EResult::eNeedMore)
            return result == Reader::EResult::eMessage;
        pollfd waiting[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(waiting, stopFd < 0 ? 1 : 2, timeoutMs) <= 0 || waiting[1].revents != 0)
            return false;
        if (reader.Fill(fd) == Reader::EResult::eClosed)
            return reader.Next(message, type) == Reader::EResult::eMessage;
    }
}

} // namespace HookChannel
