#include "SelectEngineTestSupport.h"

#include "network/PacketLimits.h"
#include "protocol/FrameHeader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace SelectTest {

using Network::Testing::RecordingHandler;

// ---- manager -----------------------------------------------------------------------------------

LinkEventHandlerPtr SelectManager::CreateLinkEventHandler(ServiceInfo*, INetworkSession* session)
{
    if (refuse)
        return LinkEventHandlerPtr();
    LinkEventHandlerPtr handler = makeHandler ? makeHandler() : LinkEventHandlerPtr(new RecordingHandler());
    std::lock_guard lock(m_mutex);
    m_links.push_back(SLink{session, handler});
    m_changed.notify_all();
    return handler;
}

bool SelectManager::OnTimer(IEventHandler*)
{
    ++m_timerExpiries;
    return timerAnswer;
}

void SelectManager::OnLogicUpdate(const Tamsel::String& workerName)
{
    std::lock_guard lock(m_mutex);
    m_tickedWorkers.insert(std::string(workerName));
}

bool SelectManager::WaitForLinks(std::size_t count)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kHangGuard, [&] { return m_links.size() >= count; });
}

std::vector<SelectManager::SLink> SelectManager::Links()
{
    std::lock_guard lock(m_mutex);
    return m_links;
}

RecordingHandler& SelectManager::Recorder(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    return static_cast<RecordingHandler&>(*m_links.at(index).handler);
}

std::set<std::string> SelectManager::TickedWorkers()
{
    std::lock_guard lock(m_mutex);
    return m_tickedWorkers;
}

// ---- client socket -----------------------------------------------------------------------------

ClientSocket::~ClientSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

ClientSocket::ClientSocket(ClientSocket&& other) noexcept : m_socket(std::exchange(other.m_socket, -1)) {}

ClientSocket& ClientSocket::operator=(ClientSocket&& other) noexcept
{
    if (this != &other) {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = std::exchange(other.m_socket, -1);
    }
    return *this;
}

bool ClientSocket::SendAll(const Bytes& bytes) const
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

bool ReceiveExactly(int socket, std::uint8_t* into, std::size_t size)
{
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n = ::recv(socket, into + have, size - have, 0);
        if (n <= 0)
            return false;
        have += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Bytes ClientSocket::ReceiveFrame() const
{
    Bytes frame(FrameHeader::Size);
    if (!ReceiveExactly(m_socket, frame.data(), frame.size()))
        return {};
    const std::uint32_t length = FrameHeader::Read(frame.data()).length;
    // No session sends a longer frame: what came must be the middle of one, so it is handed back
    // as it is rather than waited for.
    if (length > MaxPacketSize)
        return frame;
    frame.resize(FrameHeader::Size + length);
    if (!ReceiveExactly(m_socket, frame.data() + FrameHeader::Size, length))
        return {};
    return frame;
}

bool ClientSocket::SeesClosed() const
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    std::uint8_t byte;
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::recv(m_socket, &byte, 1, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return true;
    }
    return false;
}

SLoopback ConnectLoopback()
{
    SLoopback link;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    sockaddr_in peer{};
    length = sizeof(peer);
    link.accepted = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    ::close(listener);
    link.peer = peer;
    const timeval guard{static_cast<time_t>(kHangGuard.count()), 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof(guard));
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    link.client = ClientSocket(client);
    return link;
}

// ---- engine ------------------------------------------------------------------------------------

SelectEngine::SelectEngine(SelectManager& linkManager, const std::vector<std::string>& workers)
    : manager(linkManager), engine(std::make_unique<Network_Reactor>())
{
    Tamsel::Vector<Tamsel::String> names;
    for (const auto& name : workers)
        names.push_back(name.c_str());
    EXPECT_EQ(engine->Initialize(&manager, names), 0);
    EXPECT_EQ(engine->Start(), 0);
}

SelectEngine::~SelectEngine()
{
    Stop();
    engine.reset();
}

void SelectEngine::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    engine->SendStop();
    engine->Wait();
}

ServiceInfo* SelectEngine::AddService(const char* name, ProtocolType protocol, const char* worker)
{
    ServiceInfoBase description(name, SRawAddr("127.0.0.1", 0), true, protocol, 2, worker, "", 0, -1);
    EXPECT_EQ(engine->AddServiceInfo(description), 0);
    return engine->GetServiceInfo(name);
}

ServiceInfo* SelectEngine::AddClient(const char* name, ProtocolType protocol, const char* worker, std::uint16_t port)
{
    ServiceInfoBase description(name, SRawAddr("127.0.0.1", port), false, protocol, 2, worker, "", 0, -1);
    EXPECT_EQ(engine->AddServiceInfo(description), 0);
    return engine->GetServiceInfo(name);
}

ClientSocket SelectEngine::OpenLink(ServiceInfo* service, bool smallBuffers)
{
    const std::size_t before = manager.Links().size();
    SLoopback link = ConnectLoopback();
    if (smallBuffers) {
        const int size = 16384;
        ::setsockopt(link.accepted, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        ::setsockopt(link.client.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    }
    EXPECT_EQ(engine->GetImp().AssignAcceptedLink(link.accepted, link.peer, service), 0);
    EXPECT_TRUE(PumpUntil([&] { return manager.Links().size() > before; }));
    return std::move(link.client);
}

bool SelectEngine::PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine->RunOnce(5);
    }
    return true;
}

std::vector<Bytes> SelectEngine::ReceiveFrames(const ClientSocket& client, std::size_t count)
{
    std::vector<Bytes> frames;
    Bytes pending;
    bool open = true;
    PumpUntil([&] {
        std::uint8_t chunk[65536];
        const ssize_t n = ::recv(client.Get(), chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            open = false;
        if (n > 0)
            pending.insert(pending.end(), chunk, chunk + n);
        while (pending.size() >= FrameHeader::Size) {
            const std::size_t size = FrameHeader::Size + FrameHeader::Read(pending.data()).length;
            if (pending.size() < size)
                break;
            frames.emplace_back(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        }
        return !open || frames.size() >= count;
    });
    return frames;
}

bool AllLinksGone(ServiceInfo& service)
{
    service.MaxConnections = 1;
    return !service.IsConnectionsExceeded();
}

// ---- frames ------------------------------------------------------------------------------------

namespace {

std::uint8_t FillByte(std::uint32_t tag, std::uint32_t index)
{
    return static_cast<std::uint8_t>(tag * 31 + index * 7 + index / 253);
}

} // namespace

Bytes TaggedFrame(std::uint32_t tag, std::uint32_t payloadSize)
{
    Bytes payload(std::max<std::uint32_t>(payloadSize, 4));
    for (std::uint32_t i = 0; i < 4; ++i)
        payload[i] = static_cast<std::uint8_t>(tag >> (8 * i));
    for (std::uint32_t i = 4; i < payload.size(); ++i)
        payload[i] = FillByte(tag, i);
    return Network::Testing::Frame(ePacketNormal, payload);
}

std::int64_t TagOf(const Bytes& frame)
{
    if (frame.size() < FrameHeader::Size + 4)
        return -1;
    const std::uint8_t* payload = frame.data() + FrameHeader::Size;
    const std::uint32_t size = static_cast<std::uint32_t>(frame.size() - FrameHeader::Size);
    std::uint32_t tag = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        tag |= std::uint32_t{payload[i]} << (8 * i);
    for (std::uint32_t i = 4; i < size; ++i)
        if (payload[i] != FillByte(tag, i))
            return -1;
    return tag;
}

} // namespace SelectTest
