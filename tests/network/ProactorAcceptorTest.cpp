#include "EngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/proactor/AsynchAcceptor.h"
#include "network/proactor/AsynchResult.h"

#include <poll.h>

#include <string>
#include <vector>

using namespace EngineTest;

namespace {

using TCP_Acceptor = Asynch_Acceptor<Proactor_TCP_Service_Handler>;

ServiceInfo* AddListeningService(RunningEngine& running, const char* name, const char* validClientIPs = "",
                                 std::int32_t maxConnections = 0)
{
    const ServiceInfoBase description(name, SRawAddr("127.0.0.1", 0), true, eProtocolTCP, 2, "", validClientIPs,
                                      maxConnections, -1);
    EXPECT_EQ(running.engine.AddServiceInfo(description), 0);
    return running.engine.GetServiceInfo(name);
}

std::uint16_t BoundPort(SocketHandle socket)
{
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// The port the system chose for the last acceptor the proactor opened.
std::uint16_t LastAcceptorPort()
{
    const std::vector<AsynchHandlerPtr> acceptors = Proactor::getSingletonPtr()->GetTcpAcceptors();
    return acceptors.empty() ? 0 : BoundPort(static_cast<TCP_Acceptor*>(acceptors.back().get())->listen_handle());
}

// A blocking client connected to the port from the local address; -1 when refused.
int ConnectFrom(const char* localHost, std::uint16_t port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = ProactorTest::Loopback();
    ::inet_pton(AF_INET, localHost, &local.sin_addr);
    const sockaddr_in target = ProactorTest::Loopback(port);
    if (::bind(client, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0
        || ::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

bool IsClosedByPeer(int socket)
{
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1)
        return false;
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

std::size_t ClosedCount(const std::vector<int>& clients)
{
    std::size_t closed = 0;
    for (const int client : clients)
        closed += IsClosedByPeer(client);
    return closed;
}

void CloseAll(std::vector<int>& sockets)
{
    for (const int socket : sockets)
        ::close(socket);
    sockets.clear();
}

} // namespace

TEST(ProactorAcceptorTest, AdmitsPeersWhileTheServiceIsBelowItsLimitAndServesThem)
{
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        EngineManager manager;
        RunningEngine running(manager);
        ServiceInfo* service = AddListeningService(running, "limited", "", 2);
        ASSERT_EQ(running.engine.Add_TCP_Acceptor("limited", 8), 0);
        const std::uint16_t port = LastAcceptorPort();
        ASSERT_NE(port, 0);

        std::vector<int> clients;
        for (int i = 0; i < 4; ++i) {
            clients.push_back(ConnectFrom("127.0.0.1", port));
            ASSERT_GE(clients.back(), 0);
        }
        // Two are admitted, the other two see their connection closed at once.
        ASSERT_TRUE(manager.WaitForLinks(2));
        ASSERT_TRUE(ProactorTest::WaitUntil([&] { return ClosedCount(clients) == 2; }));
        EXPECT_EQ(manager.Links().size(), 2u);
        // Exactly at its limit: two live sessions of two allowed.
        EXPECT_TRUE(service->IsConnectionsExceeded());

        // An admitted link knows its peer and carries frames both ways.
        INetworkSession* session = manager.Links()[0].session;
        EXPECT_EQ(session->GetRemoteAddress().Host, "127.0.0.1");
        EXPECT_EQ(session->GetLocalAddress().Port, port);
        int peer = -1;
        for (const int client : clients) {
            sockaddr_in local{};
            socklen_t length = sizeof(local);
            ::getsockname(client, reinterpret_cast<sockaddr*>(&local), &length);
            if (ntohs(local.sin_port) == session->GetRemoteAddress().Port)
                peer = client;
        }
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(SendAll(peer, Network::Testing::Frame(0, {1, 2, 3})));
        ASSERT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).Received().size() == 1; }));
        EXPECT_EQ(manager.Recorder(0).Received()[0], Network::Testing::Frame(0, {1, 2, 3}));
        ASSERT_TRUE(session->SendMsgPacket(Network::Testing::NormalFrame(4, 7)));
        EXPECT_EQ(ReceiveFrame(peer), Network::Testing::UnreadBytes(*Network::Testing::NormalFrame(4, 7)));

        running.Stop();
        // The stop closes every admitted link and tells its handler.
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(manager.Recorder(i).Closes(), std::vector<std::uint8_t>{12});
        CloseAll(clients);
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}

TEST(ProactorAcceptorTest, ChecksTheClientListBeforeTheConnectionLimit)
{
    Tamsel::ScopedLogCapture logs;
    EngineManager manager;
    RunningEngine running(manager);
    AddListeningService(running, "listed", "127.0.0.1", 1);
    ASSERT_EQ(running.engine.Add_TCP_Acceptor("listed", 4), 0);
    const std::uint16_t port = LastAcceptorPort();
    std::vector<int> clients{ConnectFrom("127.0.0.1", port)};
    ASSERT_TRUE(manager.WaitForLinks(1));

    // At its limit, and from an address off the list: the address is what refuses it.
    clients.push_back(ConnectFrom("127.0.0.2", port));
    ASSERT_GE(clients.back(), 0);
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return IsClosedByPeer(clients.back()); }));
    EXPECT_TRUE(logs.Contains("Address(127.0.0.2) is not in the valid range ", "Network"));
    EXPECT_FALSE(logs.Contains("Reach the maxConnections limit", "Network"));

    // From a listed address it is the limit.
    clients.push_back(ConnectFrom("127.0.0.1", port));
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return IsClosedByPeer(clients.back()); }));
    EXPECT_TRUE(logs.Contains("Reach the maxConnections limit, disconnect it ", "Network"));
    EXPECT_EQ(manager.Links().size(), 1u);
    running.Stop();
    CloseAll(clients);
}

TEST(ProactorAcceptorTest, EveryCompletedAcceptIsReplacedWhetherItsPeerWasAdmittedOrNot)
{
    constexpr int kPosted = 3;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        EngineManager manager;
        // Every link is refused by the application and closes at once: nothing but the posted
        // accepts stays outstanding.
        manager.refuse = true;
        RunningEngine running(manager);
        AddListeningService(running, "busy");
        ASSERT_EQ(running.engine.Add_TCP_Acceptor("busy", kPosted), 0);
        const std::uint16_t port = LastAcceptorPort();
        EXPECT_TRUE(ProactorTest::WaitUntil([] { return Asynch_Result::GetLiveCount() == kPosted; }));

        std::vector<int> clients;
        for (int i = 0; i < 3 * kPosted; ++i) {
            clients.push_back(ConnectFrom("127.0.0.1", port));
            ASSERT_GE(clients.back(), 0);
        }
        ASSERT_TRUE(manager.WaitForOutcomes(3 * kPosted));
        ASSERT_TRUE(ProactorTest::WaitUntil([&] { return ClosedCount(clients) == clients.size(); }));
        EXPECT_TRUE(ProactorTest::WaitUntil([] { return Asynch_Result::GetLiveCount() == kPosted; }));
        CloseAll(clients);
        running.Stop();
        EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}

TEST(ProactorAcceptorTest, CancelIoClosesEveryListeningSocketAndAFailedOneIsNotKept)
{
    Tamsel::ScopedLogCapture logs;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        EngineManager manager;
        RunningEngine running(manager);
        std::vector<std::uint16_t> ports;
        for (const char* name : {"first", "second"}) {
            AddListeningService(running, name);
            ASSERT_EQ(running.engine.Add_TCP_Acceptor(name, 2), 0);
            ports.push_back(LastAcceptorPort());
        }
        // A port that is already listening cannot be taken by a third.
        running.AddService("taken", eProtocolTCP, true, ports[0]);
        EXPECT_EQ(running.engine.Add_TCP_Acceptor("taken", 2), -1);
        EXPECT_TRUE(logs.Contains("Proactor::Add_TCP_Acceptor: Failed to open 127.0.0.1 with port : ", "Network"));
        EXPECT_EQ(Proactor::getSingletonPtr()->GetTcpAcceptors().size(), 2u);

        running.Stop();
        EXPECT_TRUE(logs.Contains("\t\tCancel TCP Acceptors(2)...", "Network"));
        for (const std::uint16_t port : ports)
            EXPECT_EQ(ConnectFrom("127.0.0.1", port), -1);
        EXPECT_EQ(running.engine.Add_TCP_Acceptor("first", 2), -1);
        EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}
