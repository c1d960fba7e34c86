#include "EngineTestSupport.h"

#include "network/proactor/AsynchConnector.h"
#include "protocol/FrameHeader.h"

#include <poll.h>

#include <chrono>

namespace EngineTest {

namespace {

// Waits until the socket is ready for the events, or the hang guard runs out.
bool WaitReady(int socket, short events)
{
    pollfd wait{socket, events, 0};
    const int guard = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());
    return ::poll(&wait, 1, guard) == 1;
}

bool ReceiveExactly(int socket, std::uint8_t* into, std::size_t length)
{
    std::size_t received = 0;
    while (received < length) {
        if (!WaitReady(socket, POLLIN))
            return false;
        const ssize_t n = ::recv(socket, into + received, length - received, 0);
        if (n <= 0)
            return false;
        received += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// ---- listener ----------------------------------------------------------------------------------

Listener::Listener(int backlog, EAccept accept)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in any = ProactorTest::Loopback();
    EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&any), sizeof(any)), 0);
    EXPECT_EQ(::listen(m_socket, backlog), 0);
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    if (accept == EAccept::eNone)
        return;
    m_thread = std::thread([this, accept] {
        for (;;) {
            const int accepted = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE)
                    continue;
                return;
            }
            std::lock_guard lock(m_mutex);
            if (accept == EAccept::eKeep)
                m_waiting.push_back(accepted);
            else
                ::close(accepted);
            ++m_accepted;
            m_changed.notify_all();
        }
    });
}

Listener::~Listener()
{
    ::shutdown(m_socket, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
    CloseAccepted();
}

int Listener::NextAccepted()
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, kHangGuard, [&] { return !m_waiting.empty(); }))
        return -1;
    const int accepted = m_waiting.front();
    m_waiting.pop_front();
    return accepted;
}

std::size_t Listener::AcceptedCount()
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

void Listener::CloseAccepted()
{
    std::lock_guard lock(m_mutex);
    for (const int socket : m_waiting)
        ::close(socket);
    m_waiting.clear();
}

// ---- manager -----------------------------------------------------------------------------------

LinkEventHandlerPtr EngineManager::CreateLinkEventHandler(ServiceInfo*, INetworkSession* session)
{
    if (onLink)
        onLink(session);
    LinkEventHandlerPtr handler;
    if (!refuse)
        handler = makeHandler ? makeHandler() : LinkEventHandlerPtr(new Network::Testing::RecordingHandler);
    std::lock_guard lock(m_mutex);
    if (handler)
        m_links.push_back(SLink{session, handler});
    else
        ++m_refused;
    m_changed.notify_all();
    return handler;
}

void EngineManager::OnConnectFailed(ServiceInfo*)
{
    std::lock_guard lock(m_mutex);
    m_failures.fetch_add(1);
    m_changed.notify_all();
}

bool EngineManager::WaitForLinks(std::size_t count)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kHangGuard, [&] { return m_links.size() >= count; });
}

bool EngineManager::WaitForOutcomes(std::size_t count)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kHangGuard, [&] { return _Outcomes() >= count; });
}

std::size_t EngineManager::Outcomes()
{
    std::lock_guard lock(m_mutex);
    return _Outcomes();
}

std::size_t EngineManager::_Outcomes() const
{
    return m_links.size() + m_refused + static_cast<std::size_t>(m_failures.load());
}

std::vector<EngineManager::SLink> EngineManager::Links()
{
    std::lock_guard lock(m_mutex);
    return m_links;
}

Network::Testing::RecordingHandler& EngineManager::Recorder(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    return static_cast<Network::Testing::RecordingHandler&>(*m_links.at(index).handler);
}

// ---- engine ------------------------------------------------------------------------------------

RunningEngine::RunningEngine(EngineManager& manager, std::int32_t threads)
{
    EXPECT_EQ(engine.Initialize(&manager, threads, 0), 0);
    EXPECT_EQ(engine.Start(), 0);
}

RunningEngine::~RunningEngine()
{
    Stop();
}

ServiceInfo* RunningEngine::AddService(const char* name, ProtocolType protocol, bool isServer, std::uint16_t port)
{
    ServiceInfoBase description(name, SRawAddr("127.0.0.1", port), isServer, protocol, 2, "", "", 0, -1);
    EXPECT_EQ(engine.AddServiceInfo(description), 0);
    return engine.GetServiceInfo(name);
}

void RunningEngine::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    engine.SendStop();
    engine.Wait();
}

AsynchHandlerPtr OpenAcceptedSession(ServiceInfo* service, int socket, Proactor_TCP_Service_Handler* session)
{
    if (!session)
        session = new Proactor_TCP_Service_Handler();
    const AsynchHandlerPtr self(session);
    InetAddr remote;
    InetAddr local;
    ConnectedAddresses(socket, remote, local);
    OpenServiceHandler(self, service, socket, remote, local, Tamsel::PacketPtr());
    return self;
}

AsynchHandlerPtr CountedRef(INetworkSession* session)
{
    Proactor* proactor = Proactor::getSingletonPtr();
    Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
    const auto found = proactor->handlers_.GetMap().find(static_cast<std::uint32_t>(SocketOf(session)));
    EXPECT_NE(found, proactor->handlers_.GetMap().end());
    return found != proactor->handlers_.GetMap().end() ? found->second : AsynchHandlerPtr();
}

SocketHandle SocketOf(INetworkSession* session)
{
    return dynamic_cast<Asynch_Handler&>(*session).handle();
}

// ---- peer --------------------------------------------------------------------------------------

bool SendAll(int socket, const Bytes& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitReady(socket, POLLOUT))
            return false;
        const ssize_t n = SockUtil::Send(socket, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

Bytes ReceiveFrame(int socket)
{
    Bytes frame(FrameHeader::Size);
    if (!ReceiveExactly(socket, frame.data(), frame.size()))
        return {};
    const std::uint32_t length = FrameHeader::Read(frame.data()).length;
    frame.resize(FrameHeader::Size + length);
    if (!ReceiveExactly(socket, frame.data() + FrameHeader::Size, length))
        return {};
    return frame;
}

bool SeesClosed(int socket)
{
    std::uint8_t byte = 0;
    for (;;) {
        if (!WaitReady(socket, POLLIN))
            return false;
        const ssize_t n = ::recv(socket, &byte, 1, 0);
        if (n <= 0)
            return true;
    }
}

} // namespace EngineTest
