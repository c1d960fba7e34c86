#include "platform/window/WindowWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace Platform::WindowWire {
namespace {

class Writer {
public:
    template <class T>
    void Put(T value)
    {
        using U = std::make_unsigned_t<T>;
        U bits = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_bytes.push_back(static_cast<char>(bits & 0xFF));
            bits = static_cast<U>(bits >> 8);
        }
    }
    void PutText(const std::u16string& text)
    {
        for (char16_t unit : text)
            Put(static_cast<std::uint16_t>(unit));
    }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(const unsigned char* bytes) : m_bytes(bytes) {}

    template <class T>
    T Get()
    {
        using U = std::make_unsigned_t<T>;
        U bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<U>(bits | (static_cast<U>(m_bytes[m_offset + i]) << (8 * i)));
        m_offset += sizeof(T);
        return static_cast<T>(bits);
    }
    std::u16string GetText(std::uint32_t units)
    {
        std::u16string text;
        for (std::uint32_t i = 0; i < units; ++i)
            text.push_back(static_cast<char16_t>(Get<std::uint16_t>()));
        return text;
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_offset = 0;
};

bool IsKnownOp(std::uint32_t op)
{
    return op >= static_cast<std::uint32_t>(WindowOp::eDescribe) &&
           op <= static_cast<std::uint32_t>(WindowOp::eBringToTop);
}

std::uint32_t ClippedUnits(const std::u16string& text)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), kMaxTextUnits));
}

// Repeats a partial send or receive until the whole buffer went through.
template <class Byte, class Step>
Transfer TransferAll(Byte* bytes, std::size_t size, short events, const WaitReady& waitReady, Step step)
{
    while (size > 0) {
        const ssize_t n = step(bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitReady && waitReady(events))
                continue;
            return Transfer::eTimedOut;
        }
        if (n <= 0)
            return Transfer::eClosed;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return Transfer::eDone;
}

} // namespace

std::string EncodeRequest(const WindowRequest& request)
{
    Writer out;
    out.Put(kRequestMagic);
    out.Put(static_cast<std::uint32_t>(request.op));
    out.Put(WindowNumber(request.window));
    out.Put(request.message);
    out.Put(std::uint32_t{0});
    out.Put(request.wParam);
    out.Put(request.lParam);
    for (std::int32_t arg : request.args)
        out.Put(arg);
    return out.Take();
}

bool DecodeRequest(const unsigned char* bytes, WindowRequest& request)
{
    Reader in(bytes);
    if (in.Get<std::uint32_t>() != kRequestMagic)
        return false;
    const std::uint32_t op = in.Get<std::uint32_t>();
    if (!IsKnownOp(op))
        return false;
    request.op = static_cast<WindowOp>(op);
    request.window = WindowHandle(in.Get<std::uint64_t>());
    request.message = in.Get<std::uint32_t>();
    in.Get<std::uint32_t>();
    request.wParam = in.Get<WPARAM>();
    request.lParam = in.Get<LPARAM>();
    for (std::int32_t& arg : request.args)
        arg = in.Get<std::int32_t>();
    return true;
}

std::string EncodeReply(bool done, const WindowInfo& info)
{
    Writer out;
    out.Put(kReplyMagic);
    out.Put(std::uint32_t{done ? 1u : 0u});
    out.Put(static_cast<std::int32_t>(info.showState));
    out.Put(info.rect.left);
    out.Put(info.rect.top);
    out.Put(info.rect.right);
    out.Put(info.rect.bottom);
    out.Put(info.clientOffset.x);
    out.Put(info.clientOffset.y);
    out.Put(info.clientWidth);
    out.Put(info.clientHeight);
    out.Put(info.style);
    out.Put(info.threadId);
    out.Put(info.processId);
    out.Put(info.foregroundMark);
    const std::uint32_t titleUnits = ClippedUnits(info.title);
    const std::uint32_t classUnits = ClippedUnits(info.className);
    out.Put(titleUnits);
    out.Put(classUnits);
    out.PutText(info.title.substr(0, titleUnits));
    out.PutText(info.className.substr(0, classUnits));
    return out.Take();
}

bool DecodeReplyFixed(const unsigned char* bytes, bool& done, WindowInfo& info, std::uint32_t& titleUnits,
                      std::uint32_t& classUnits)
{
    Reader in(bytes);
    if (in.Get<std::uint32_t>() != kReplyMagic)
        return false;
    done = in.Get<std::uint32_t>() == 1;
    const std::int32_t showState = in.Get<std::int32_t>();
    if (showState < 0 || showState > static_cast<std::int32_t>(ShowState::eMaximized))
        return false;
    info.showState = static_cast<ShowState>(showState);
    info.rect.left = in.Get<std::int32_t>();
    info.rect.top = in.Get<std::int32_t>();
    info.rect.right = in.Get<std::int32_t>();
    info.rect.bottom = in.Get<std::int32_t>();
    info.clientOffset.x = in.Get<std::int32_t>();
    info.clientOffset.y = in.Get<std::int32_t>();
    info.clientWidth = in.Get<std::int32_t>();
    info.clientHeight = in.Get<std::int32_t>();
    info.style = in.Get<std::uint32_t>();
    info.threadId = in.Get<std::uint32_t>();
    info.processId = in.Get<std::uint32_t>();
    info.foregroundMark = in.Get<std::uint64_t>();
    titleUnits = in.Get<std::uint32_t>();
    classUnits = in.Get<std::uint32_t>();
    return titleUnits <= kMaxTextUnits && classUnits <= kMaxTextUnits;
}

void DecodeReplyTexts(const unsigned char* bytes, std::uint32_t titleUnits, std::uint32_t classUnits,
                      WindowInfo& info)
{
    Reader in(bytes);
    info.title = in.GetText(titleUnits);
    info.className = in.GetText(classUnits);
}

std::string SocketPath(const std::string& folder, std::uint64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.sock", static_cast<unsigned long long>(number));
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

std::uint64_t NumberOfSocketName(const std::string& fileName)
{
    constexpr std::size_t kDigits = 16;
    if (fileName.size() != kDigits + 5 || fileName.compare(kDigits, 5, ".sock") != 0)
        return 0;
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < kDigits; ++i) {
        const char c = fileName[i];
        const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0)
            return 0;
        number = number * 16 + static_cast<std::uint64_t>(digit);
    }
    return number;
}

Transfer ReadAll(int fd, void* buffer, std::size_t size, const WaitReady& waitReady)
{
    return TransferAll(static_cast<unsigned char*>(buffer), size, POLLIN, waitReady,
                       [fd](unsigned char* at, std::size_t left) { return ::recv(fd, at, left, 0); });
}

Transfer WriteAll(int fd, const void* buffer, std::size_t size, const WaitReady& waitReady)
{
    return TransferAll(static_cast<const unsigned char*>(buffer), size, POLLOUT, waitReady,
                       [fd](const unsigned char* at, std::size_t left) {
                           return ::send(fd, at, left, MSG_NOSIGNAL);
                       });
}

} // namespace Platform::WindowWire
