#include "EngineTestSupport.h"

#include "engine/core/Clock.h"
#include "network/proactor/ProactorWorker.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <cstring>
#include <thread>

using namespace EngineTest;
using Network::Testing::NormalFrame;
using Network::Testing::RecordingHandler;
using Network::Testing::UnreadBytes;

namespace {

std::uint32_t InternalMessageId(const Bytes& frame)
{
    std::uint32_t id = 0;
    if (frame.size() >= FrameHeader::Size + 4)
        std::memcpy(&id, frame.data() + FrameHeader::Size, 4);
    return id;
}

// The first bytes of a frame's payload, as many as a frame of that size has.
Bytes Payload(const Bytes& frame, std::size_t frameSize)
{
    if (frame.size() < frameSize)
        return {};
    return Bytes(frame.begin() + FrameHeader::Size, frame.begin() + static_cast<std::ptrdiff_t>(frameSize));
}

// Both ends of each link in the engine: the client through the connector, the server opened on
// the accepted socket as an acceptor opens it.
class EngineToEngineTest : public ::testing::Test {
protected:
    EngineToEngineTest() : running(manager) {}

    void Services(ProtocolType protocol)
    {
        serverService = running.AddService("server", protocol, true, 0);
        running.AddService("client", protocol, false, listener.Port());
    }
    // One more link; its server end.
    AsynchHandlerPtr Link()
    {
        EXPECT_EQ(running.engine.TCP_Connect("client", 60000), 0);
        const int accepted = listener.NextAccepted();
        EXPECT_GE(accepted, 0);
        return OpenAcceptedSession(serverService, accepted);
    }
    // The handler of the link on the given side, by the order the links became ready.
    std::vector<EngineManager::SLink> Side(bool server)
    {
        std::vector<EngineManager::SLink> side;
        for (const auto& link : manager.Links()) {
            if (link.session->GetServiceInfo()->IsServer == server)
                side.push_back(link);
        }
        return side;
    }

    Listener listener;
    EngineManager manager;
    RunningEngine running;
    ServiceInfo* serverService = nullptr;
};

} // namespace

TEST_F(EngineToEngineTest, AnEncryptedLinkExchangesItsKeyAndCarriesFramesBothWays)
{
    Services(eProtocolTCPS);
    Link();
    ASSERT_TRUE(manager.WaitForLinks(2));
    const auto client = Side(false).at(0);
    const auto server = Side(true).at(0);
    const Tamsel::PacketPtr up = NormalFrame(3000, 1);
    const Tamsel::PacketPtr down = NormalFrame(40, 2);
    const Bytes upBytes = UnreadBytes(*up);
    const Bytes downBytes = UnreadBytes(*down);
    ASSERT_TRUE(client.session->SendMsgPacket(up));
    ASSERT_TRUE(server.session->SendMsgPacket(down));
    auto& atServer = static_cast<RecordingHandler&>(*server.handler);
    auto& atClient = static_cast<RecordingHandler&>(*client.handler);
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return !atServer.Received().empty() && !atClient.Received().empty(); }));
    // Delivered as decrypted frames, whose payload is padded to whole cipher blocks.
    EXPECT_EQ(Payload(atServer.Received()[0], upBytes.size()), Payload(upBytes, upBytes.size()));
    EXPECT_EQ(Payload(atClient.Received()[0], downBytes.size()), Payload(downBytes, downBytes.size()));
}

TEST_F(EngineToEngineTest, AnEncryptedServerSendsItsKeyFirstAndWaitsForTheClients)
{
    Services(eProtocolTCPS);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = ProactorTest::Loopback(listener.Port());
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    OpenAcceptedSession(serverService, listener.NextAccepted());
    const Bytes first = ReceiveFrame(client);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(FrameHeader::Read(first.data()).kind, ePacketInternal);
    EXPECT_EQ(InternalMessageId(first), ProtocolNetworkInternal::eSendPublicKey);
    // Not ready before the exchange.
    EXPECT_TRUE(manager.Links().empty());
    ::close(client);
}

TEST(EngineHandshakeTest, AnEncryptedLinkWhoseKeyNeverComesCloses)
{
    // Engine time runs fast, so the exchange's deadline comes within a fraction of a second.
    Tamsel::SystemClock fast(50.0);
    Tamsel::ScopedClock use(fast);
    Listener listener;
    EngineManager manager;
    RunningEngine running(manager);
    running.AddService("silent", eProtocolTCPS, false, listener.Port());
    ASSERT_EQ(running.engine.TCP_Connect("silent", 60000), 0);
    const int peer = listener.NextAccepted();
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(SeesClosed(peer));
    EXPECT_TRUE(ProactorTest::WaitUntil(
        [] { return Proactor::getSingletonPtr()->pseudo_task_->GetHandles().Size() == 0; }));
    ::close(peer);
}

namespace {

// A session whose ping timer the test arms, as an engine that pings its peers would.
class PingingSession : public Proactor_TCP_Service_Handler {
public:
    void ArmPing(std::int32_t periodMilliseconds)
    {
        Proactor_Worker& worker = *_proactor->pseudo_task_;
        ProactorTest::RunOnUnit(worker, [&] {
            eTimerPing = worker.RegisterTimerWithCallBack(periodMilliseconds, this, _CounterRef(), true);
        });
    }
};

} // namespace

TEST(EngineHeartbeatTest, APeerThatNeverAnswersPingsIsClosedWhenItsHandlerGivesUp)
{
    Tamsel::SystemClock fast(50.0);
    Tamsel::ScopedClock use(fast);
    Listener listener;
    EngineManager manager;
    RunningEngine running(manager);
    ServiceInfo* service = running.AddService("pinging", eProtocolTCP, false, listener.Port());
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = ProactorTest::Loopback(listener.Port());
    ASSERT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    auto* session = new PingingSession;
    const AsynchHandlerPtr keep = OpenAcceptedSession(service, listener.NextAccepted(), session);
    ASSERT_TRUE(manager.WaitForLinks(1));
    RecordingHandler& handler = manager.Recorder(0);
    handler.keepAfterHeartBeatTimeOut = false;
    session->ArmPing(1000);

    const Bytes ping = ReceiveFrame(peer);
    EXPECT_EQ(InternalMessageId(ping), ProtocolNetworkInternal::eRequestPing);
    // No pong: the pong timer runs out, the handler gives up, the link closes.
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return !handler.Closes().empty(); }));
    EXPECT_EQ(handler.Closes(), std::vector<std::uint8_t>{eLinkCloseHeartBeatTimeOut});
    EXPECT_EQ(session->GetMissedPongs(), 1);
    // Every timer handle of the session has been given back.
    EXPECT_TRUE(ProactorTest::WaitUntil(
        [] { return Proactor::getSingletonPtr()->pseudo_task_->GetHandles().Size() == 0; }));
    ::close(peer);
}

TEST(EngineGatewayLineTest, AClientServiceSendsItsGatewayLineOnItsFirstLinkOnly)
{
    Listener listener;
    EngineManager manager;
    RunningEngine running(manager);
    ServiceInfoBase description("gateway", SRawAddr("127.0.0.1", listener.Port()), false, eProtocolTCP, 2, "", "", 0,
                                -1);
    description.QQTGWString = "tgw_l7_forward\\r\\nHost: %1:%2\\r\\n\\r\\n";
    ASSERT_EQ(running.engine.AddServiceInfo(description), 0);
    const std::string line = "tgw_l7_forward\r\nHost: 127.0.0.1:" + std::to_string(listener.Port()) + "\r\n\r\n";
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(link);
        ASSERT_EQ(running.engine.TCP_Connect("gateway", 60000), 0);
        ASSERT_TRUE(manager.WaitForLinks(static_cast<std::size_t>(link) + 1));
        const int peer = listener.NextAccepted();
        const Tamsel::PacketPtr frame = NormalFrame(4, 7);
        Bytes expected = UnreadBytes(*frame);
        if (link == 0)
            expected.insert(expected.begin(), line.begin(), line.end());
        ASSERT_TRUE(manager.Links().back().session->SendMsgPacket(frame));
        Bytes received(expected.size());
        std::size_t got = 0;
        while (got < received.size()) {
            const ssize_t n = ::recv(peer, received.data() + got, received.size() - got, 0);
            ASSERT_GT(n, 0);
            got += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(received, expected);
        ::close(peer);
    }
}

namespace {

// Counts, and keeps nothing.
class CountingHandler : public RecordingHandler {
public:
    bool OnRecvMsgPacket(Tamsel::PacketPtr) override
    {
        received.fetch_add(1);
        return true;
    }
    void OnClose(std::uint8_t) override { closes.fetch_add(1); }

    std::atomic<int> received{0};
    std::atomic<int> closes{0};
};

// Counted references to every live session, so that threads of the test may use them while the
// engine lets them go.
std::vector<AsynchHandlerPtr> LiveSessions()
{
    std::vector<AsynchHandlerPtr> sessions;
    Proactor* proactor = Proactor::getSingletonPtr();
    Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
    for (const auto& entry : proactor->handlers_.GetMap())
        sessions.push_back(entry.second);
    return sessions;
}

INetworkSession* AsSession(const AsynchHandlerPtr& handler)
{
    return dynamic_cast<INetworkSession*>(handler.get());
}

} // namespace

TEST_F(EngineToEngineTest, EveryLinkHearsOfItsCloseOnceWhateverClosesItFirst)
{
    constexpr int kLinks = 24;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new CountingHandler); };
    Services(eProtocolTCP);
    for (int i = 0; i < kLinks; ++i)
        Link();
    ASSERT_TRUE(manager.WaitForLinks(2 * kLinks));
    const std::vector<AsynchHandlerPtr> sessions = LiveSessions();
    ASSERT_EQ(sessions.size(), static_cast<std::size_t>(2 * kLinks));

    // Traffic on every link, from several threads, while the links are closed from every side:
    // by the application, by the peer (the other end closing) and by the engine's stop.
    std::atomic<bool> closing{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; !closing.load() || round < 50; ++round) {
                for (std::size_t i = static_cast<std::size_t>(t); i < sessions.size(); i += 3)
                    AsSession(sessions[i])->SendMsgPacket(NormalFrame(static_cast<std::uint32_t>(round * 37 % 3000), 1));
            }
        });
    }
    threads.emplace_back([&] {
        for (std::size_t i = 0; i < sessions.size(); i += 2)
            AsSession(sessions[i])->ShutDown(eLinkCloseLocal, true);
    });
    threads.emplace_back([&] {
        for (std::size_t i = sessions.size(); i-- > 1;)
            AsSession(sessions[i])->ShutDown(eLinkCloseLocal, true);
    });
    closing = true;
    running.Stop();
    for (auto& thread : threads)
        thread.join();

    const auto links = manager.Links();
    ASSERT_EQ(links.size(), static_cast<std::size_t>(2 * kLinks));
    int wrong = 0;
    for (const auto& link : links)
        wrong += static_cast<CountingHandler&>(*link.handler).closes.load() != 1;
    EXPECT_EQ(wrong, 0);
}

// A link shut down while the manager makes its handler: the handler never gets the session, and
// hears of the close all the same, or its application would wait on a link that is gone.
TEST_F(EngineToEngineTest, AHandlerMadeWhileItsLinkClosedHearsOfTheClose)
{
    manager.onLink = [](INetworkSession* session) {
        if (session->GetServiceInfo()->IsServer)
            session->ShutDown(eLinkCloseLocal, true);
    };
    Services(eProtocolTCP);
    const AsynchHandlerPtr server = Link();
    ASSERT_TRUE(manager.WaitForLinks(2));
    running.Stop();

    // The client's end hears of its peer's close as any link does.
    for (const auto& link : manager.Links()) {
        const bool isServer = link.session == AsSession(server);
        SCOPED_TRACE(isServer ? "server" : "client");
        const auto& handler = static_cast<RecordingHandler&>(*link.handler);
        EXPECT_EQ(handler.Closes().size(), 1u);
        if (isServer) {
            EXPECT_EQ(handler.Closes(), std::vector<std::uint8_t>{eLinkCloseLocal});
            EXPECT_EQ(handler.ReadyCount(), 0);
            EXPECT_FALSE(handler.GetSession());
        }
    }
}

// A session that a connect or an accept opened while the engine stopped, after the stop had shut the
// sessions of the table down: it shuts down as they did, rather than stay in the table, open, until
// the engine is destroyed.
TEST(EngineStopTest, ASessionOpenedAfterTheStopShutTheSessionsDownClosesToo)
{
    Listener listener;
    EngineManager manager;
    RunningEngine running(manager);
    ServiceInfo* service = running.AddService("late", eProtocolTCP, true, 0);
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = ProactorTest::Loopback(listener.Port());
    ASSERT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    const int accepted = listener.NextAccepted();
    ASSERT_GE(accepted, 0);
    running.Stop();

    const AsynchHandlerPtr session = OpenAcceptedSession(service, accepted);
    EXPECT_TRUE(static_cast<Proactor_TCP_Service_Handler*>(session.get())->IsShuttingDown());
    {
        Proactor* proactor = Proactor::getSingletonPtr();
        Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
        EXPECT_TRUE(proactor->handlers_.GetMap().empty());
    }
    EXPECT_TRUE(manager.Links().empty());
    EXPECT_TRUE(SeesClosed(peer));
    ::close(peer);
}
