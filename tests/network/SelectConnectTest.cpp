#include "SelectEngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/select/ReactorServiceHandlerBase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SelectTest;
using ProactorTest::Loopback;
using ProactorTest::OpenDescriptorCount;

namespace {

std::uint16_t PortOf(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A loopback port that nothing listens on: bound once, then let go.
std::uint16_t ClosedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in any = Loopback();
    ::bind(socket, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
    const std::uint16_t port = PortOf(socket);
    ::close(socket);
    return port;
}

// A listener that never accepts, whose queue is full: a further connect is never answered.
class FullListener {
public:
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in any = Loopback();
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
        ::listen(m_listener, 0);
        port = PortOf(m_listener);
        const sockaddr_in to = Loopback(port);
        for (int i = 0; i < 8; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            m_fillers.push_back(filler);
        }
    }
    ~FullListener()
    {
        for (int filler : m_fillers)
            ::close(filler);
        ::close(m_listener);
    }

    std::uint16_t port = 0;

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
};

// A blocking client of 127.0.0.1 on the port; an unconnected one when the connect fails.
ClientSocket ConnectTo(std::uint16_t port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval guard{static_cast<time_t>(kHangGuard.count()), 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
    const sockaddr_in to = Loopback(port);
    EXPECT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof(to)), 0);
    return ClientSocket(socket);
}

Reactor_Service_Handler_Base* SessionOf(const SelectManager::SLink& link)
{
    return dynamic_cast<Reactor_Service_Handler_Base*>(link.session);
}

} // namespace

// A client service connects to a listener of the same engine: the accepted end opens on the
// listening service's worker, the connecting end on its own, each with its addresses, and frames
// go both ways.
TEST(SelectConnectTest, AConnectReachesAListenerAndBothEndsServe)
{
    const std::size_t descriptors = OpenDescriptorCount();
    {
        Tamsel::ScopedLogCapture logs;
        SelectManager manager;
        SelectEngine running(manager, {"W"});
        Network_Reactor& engine = *running.engine;
        ServiceInfo* server = running.AddService("server", eProtocolTCP, "W");
        ASSERT_EQ(engine.Add_TCP_Acceptor("server", 5), 0);
        const std::uint16_t port = server->Address.Port;
        ASSERT_NE(port, 0);
        EXPECT_TRUE(logs.Contains("Waiting TCP connections, on [127.0.0.1:" + std::to_string(port) + "]", "Network"));

        // The port is taken now.
        running.AddClient("same port", eProtocolTCP, "Global", port)->IsServer = true;
        EXPECT_EQ(engine.Add_TCP_Acceptor("same port", 5), -1);
        EXPECT_TRUE(logs.Contains("RegisterHandler failed.", "Network"));

        ServiceInfo* client = running.AddClient("client", eProtocolTCP, "Global", port);
        const std::int32_t started = engine.TCP_Connect("client", 0);
        EXPECT_TRUE(started == 0 || started == 1) << started;
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Links().size() == 2; }));
        const auto links = manager.Links();
        const bool clientFirst = links[0].session->GetServiceInfo() == client;
        const SelectManager::SLink& outgoing = links[clientFirst ? 0 : 1];
        const SelectManager::SLink& accepted = links[clientFirst ? 1 : 0];
        Reactor_Service_Handler_Base* connecting = SessionOf(outgoing);
        Reactor_Service_Handler_Base* serving = SessionOf(accepted);
        ASSERT_NE(connecting, nullptr);
        ASSERT_NE(serving, nullptr);
        EXPECT_EQ(connecting->GetWorkerName(), "Global");
        EXPECT_EQ(serving->GetWorkerName(), "W");
        EXPECT_EQ(connecting->GetRemoteAddress().Port, port);
        EXPECT_EQ(serving->GetLocalAddress().Port, port);
        EXPECT_EQ(serving->GetRemoteAddress().Port, connecting->GetLocalAddress().Port);
        EXPECT_EQ(client->CurConnections, 1);
        // Neither end is handed to a program this process starts.
        EXPECT_NE(::fcntl(serving->GetHandle(), F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_NE(::fcntl(connecting->GetHandle(), F_GETFD) & FD_CLOEXEC, 0);

        connecting->SendMsgPacket(Network::Testing::PacketOf(TaggedFrame(1, 3000)));
        serving->SendMsgPacket(Network::Testing::PacketOf(TaggedFrame(2, 50)));
        auto& clientEnd = static_cast<Network::Testing::RecordingHandler&>(*outgoing.handler);
        auto& serverEnd = static_cast<Network::Testing::RecordingHandler&>(*accepted.handler);
        ASSERT_TRUE(running.PumpUntil([&] { return clientEnd.Received().size() == 1 && serverEnd.Received().size() == 1; }));
        EXPECT_EQ(TagOf(serverEnd.Received()[0]), 1);
        EXPECT_EQ(TagOf(clientEnd.Received()[0]), 2);
        EXPECT_EQ(manager.ConnectFailures(), 0);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A connect that is refused, or never answered, is reported once through OnConnectFailed; no link
// handler is made and its socket is closed; on a worker and on the global reactor alike.
TEST(SelectConnectTest, AConnectThatFailsIsReportedOnceAndLeavesNothingOpen)
{
    const std::size_t descriptors = OpenDescriptorCount();
    {
        Tamsel::ScopedLogCapture logs;
        FullListener full;
        SelectManager manager;
        SelectEngine running(manager, {"W"});
        struct SCase {
            const char* name;
            std::uint16_t port;
            const char* worker;
            const char* line;
        };
        const std::uint16_t closed = ClosedPort();
        const std::vector<SCase> cases = {
            {"closed port on a worker", closed, "W", "connect failed, error: "},
            {"closed port on Global", closed, "Global", "connect failed, error: "},
            {"full backlog on a worker", full.port, "W", "Reactor_ConnectHandler, connect timeout. handle: "},
            {"full backlog on Global", full.port, "Global", "Reactor_ConnectHandler, connect timeout. handle: "},
        };
        const std::size_t idle = OpenDescriptorCount();
        int failures = 0;
        for (const SCase& c : cases) {
            logs.Clear();
            running.AddClient(c.name, eProtocolTCP, c.worker, c.port);
            EXPECT_EQ(running.engine->TCP_Connect(c.name, 200), 0) << c.name;
            ++failures;
            EXPECT_TRUE(running.PumpUntil([&] {
                return manager.ConnectFailures() >= failures && OpenDescriptorCount() == idle;
            })) << c.name;
            EXPECT_EQ(manager.ConnectFailures(), failures) << c.name;
            EXPECT_TRUE(logs.Contains(c.line, "Network")) << c.name;
            EXPECT_TRUE(manager.Links().empty()) << c.name;
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A connect the caller was told had started is reported as a link or as one failure, also when
// the worker cannot even watch it (its backend is full) and for datagram connects.
TEST(SelectConnectTest, EveryStartedConnectEndsInALinkOrOneFailure)
{
    constexpr int kEach = 20;
    const std::size_t descriptors = OpenDescriptorCount();
    {
        // Six entries for sockets on the worker: the rest of the connects cannot be watched.
        ScopedBackendCapacity small(8);
        FullListener full;
        SelectManager manager;
        SelectEngine running(manager, {"W"});
        running.AddClient("stream", eProtocolTCP, "W", full.port);
        running.AddClient("datagram", eProtocolUDP, "W", ClosedPort());
        const std::size_t idle = OpenDescriptorCount();
        for (int i = 0; i < kEach; ++i) {
            ASSERT_EQ(running.engine->TCP_Connect("stream", 300), 0);
            ASSERT_EQ(running.engine->UDP_Connect("datagram", 300), 0);
        }
        // Once every connect's socket is closed, no further report can come.
        EXPECT_TRUE(running.PumpUntil([&] {
            return manager.ConnectFailures() >= 2 * kEach && OpenDescriptorCount() == idle;
        }));
        EXPECT_EQ(manager.ConnectFailures(), 2 * kEach);
        EXPECT_TRUE(manager.Links().empty());
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A stop ends pending connects without reports, as the completion-port engine's stop does: here
// a connect's time-out falls due after SendStop, while the global reactor still runs.
TEST(SelectConnectTest, AConnectEndingWhileTheEngineStopsIsNotReported)
{
    Tamsel::ScopedLogCapture logs;
    FullListener full;
    SelectManager manager;
    SelectEngine running(manager, {});
    running.AddClient("stopping", eProtocolTCP, "Global", full.port);
    const std::size_t idle = OpenDescriptorCount();
    ASSERT_EQ(running.engine->TCP_Connect("stopping", 50), 0);
    running.engine->SendStop();
    Reactor& global = *running.engine->GetImp().GetGlobalReactor();
    EXPECT_TRUE(WaitUntil([&] {
        global.RunEventsLoop(30);
        return OpenDescriptorCount() == idle;
    }));
    EXPECT_TRUE(logs.Contains("Reactor_ConnectHandler, connect timeout. handle: ", "Network"));
    EXPECT_EQ(manager.ConnectFailures(), 0);
}

// A new connection is accepted while the live ones are below the limit, and only from addresses
// the filter admits; a refused one is closed at once.
TEST(SelectAcceptTest, ConnectionLimitAndAddressFilter)
{
    const std::size_t descriptors = OpenDescriptorCount();
    {
        Tamsel::ScopedLogCapture logs;
        SelectManager manager;
        SelectEngine running(manager, {});
        struct SCase {
            const char* name;
            std::int32_t maxConnections;
            const char* validClients;
            std::size_t clients;
            std::size_t accepted;
            const char* refusal;
        };
        const std::vector<SCase> cases = {
            {"limit of two", 2, "", 3, 2, "Reach the maxConnections limit, disconnect it "},
            {"no limit", 0, "", 3, 3, ""},
            {"outside the filter", 0, "10.0.0.1", 1, 0, "Address(127.0.0.1) is not in the valid range "},
            {"inside a range", 0, "127.0.0.1-127.0.0.9", 1, 1, ""},
        };
        for (const SCase& c : cases) {
            logs.Clear();
            ServiceInfoBase description(c.name, SRawAddr("127.0.0.1", 0), true, eProtocolTCP, 2, "Global",
                                        c.validClients, c.maxConnections, -1);
            ASSERT_EQ(running.engine->AddServiceInfo(description), 0);
            ASSERT_EQ(running.engine->Add_TCP_Acceptor(c.name, 5), 0) << c.name;
            const std::uint16_t port = running.engine->GetServiceInfo(c.name)->Address.Port;
            const std::size_t before = manager.Links().size();
            std::vector<ClientSocket> clients;
            for (std::size_t i = 0; i < c.clients; ++i) {
                clients.push_back(ConnectTo(port));
                if (i < c.accepted) {
                    EXPECT_TRUE(running.PumpUntil([&] { return manager.Links().size() == before + i + 1; })) << c.name;
                } else {
                    EXPECT_TRUE(running.PumpUntil([&] { return logs.Contains(c.refusal, "Network"); })) << c.name;
                    EXPECT_TRUE(clients.back().SeesClosed()) << c.name;
                }
            }
            EXPECT_EQ(manager.Links().size(), before + c.accepted) << c.name;
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A client service with a gateway template sends it, filled in and with real line ends, before
// anything else on its first connection, and never again.
TEST(SelectConnectTest, OnlyTheFirstConnectionOfAServiceSendsItsGatewayLine)
{
    SelectManager manager;
    SelectEngine running(manager, {});
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in any = Loopback();
    ::bind(listener, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
    ::listen(listener, 4);
    const std::uint16_t port = PortOf(listener);
    ServiceInfo* service = running.AddClient("gateway", eProtocolTCP, "Global", port);
    service->QQTGWString = "CONNECT %1:%2\\r\\n\\r\\n";
    const Bytes frame = TaggedFrame(9, 10);
    for (std::size_t connection = 0; connection < 2; ++connection) {
        EXPECT_NE(running.engine->TCP_Connect("gateway", 0), -1);
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Links().size() == connection + 1; }));
        ClientSocket accepted(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        manager.Links()[connection].session->SendMsgPacket(Network::Testing::PacketOf(frame));
        const std::string line = connection == 0 ? "CONNECT 127.0.0.1:" + std::to_string(port) + "\r\n\r\n" : "";
        Bytes expected(line.begin(), line.end());
        expected.insert(expected.end(), frame.begin(), frame.end());
        Bytes got;
        running.PumpUntil([&] {
            std::uint8_t chunk[4096];
            const ssize_t n = ::recv(accepted.Get(), chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
            return got.size() >= expected.size();
        });
        EXPECT_EQ(got, expected) << connection;
    }
    ::close(listener);
}
