#include "EngineTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/core/RandomSource.h"
#include "engine/log/MemoryLogListener.h"
#include "network/proactor/AsynchDgramListener.h"
#include "network/proactor/AsynchResult.h"
#include "network/proactor/ProactorUDPClient.h"
#include "network/proactor/ProactorWorker.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace EngineTest;

namespace {

using Network::Testing::RecordingHandler;
using UDP_Listener = Asynch_Dgram_Listener<Proactor_UDP_Service_Handler_Server>;

// A plain datagram socket on a loopback address, playing a peer of the engine.
class DatagramPeer {
public:
    explicit DatagramPeer(const char* host = "127.0.0.1")
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = ProactorTest::Loopback();
        ::inet_pton(AF_INET, host, &local.sin_addr);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0);
    }
    ~DatagramPeer() { ::close(m_socket); }
    DatagramPeer(const DatagramPeer&) = delete;
    DatagramPeer& operator=(const DatagramPeer&) = delete;

    std::uint16_t Port() const
    {
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length);
        return ntohs(bound.sin_port);
    }
    void SendTo(std::uint16_t port, const std::string& text) const
    {
        const sockaddr_in target = ProactorTest::Loopback(port);
        EXPECT_EQ(::sendto(m_socket, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                           sizeof(target)),
                  static_cast<ssize_t>(text.size()));
    }
    // Answers whoever sent the last datagram received.
    void Answer(const std::string& text) const { SendTo(ntohs(m_lastSender.sin_port), text); }
    // The next datagram, waiting at most the hang guard (or not at all).
    std::optional<std::string> Receive(bool wait = true)
    {
        pollfd ready{m_socket, POLLIN, 0};
        const int guard = wait ? static_cast<int>(std::chrono::milliseconds(kHangGuard).count()) : 0;
        if (::poll(&ready, 1, guard) != 1)
            return std::nullopt;
        char bytes[2048];
        socklen_t length = sizeof(m_lastSender);
        const ssize_t n =
            ::recvfrom(m_socket, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&m_lastSender), &length);
        return n < 0 ? std::nullopt : std::optional<std::string>(std::string(bytes, static_cast<std::size_t>(n)));
    }

private:
    int m_socket = -1;
    sockaddr_in m_lastSender{};
};

bool EndsWith(const std::optional<std::string>& datagram, const std::string& text)
{
    return datagram && datagram->size() >= text.size()
           && datagram->compare(datagram->size() - text.size(), text.size(), text) == 0;
}

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> ReceivedTexts(RecordingHandler& handler)
{
    std::vector<std::string> texts;
    for (const Bytes& bytes : handler.Received())
        texts.push_back(Text(bytes));
    return texts;
}

ServiceInfo* AddDatagramService(RunningEngine& running, const char* name, bool isServer, std::uint16_t port,
                                const char* validClientIPs = "", std::int32_t maxConnections = 0,
                                const char* host = "127.0.0.1")
{
    const ServiceInfoBase description(name, SRawAddr(host, port), isServer, eProtocolUDP, 2, "", validClientIPs,
                                      maxConnections, -1);
    EXPECT_EQ(running.engine.AddServiceInfo(description), 0);
    return running.engine.GetServiceInfo(name);
}

// The port the system chose for the last UDP listener the proactor opened.
std::uint16_t LastListenerPort()
{
    const std::vector<AsynchHandlerPtr> listeners = Proactor::getSingletonPtr()->GetUdpListeners();
    if (listeners.empty())
        return 0;
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ::getsockname(listeners.back()->handle(), reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// The one client session the engine has open.
Proactor_UDP_Service_Handler_Client* OnlyClient(AsynchHandlerPtr& keep)
{
    Proactor* proactor = Proactor::getSingletonPtr();
    Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
    if (proactor->handlers_.GetMap().size() != 1)
        return nullptr;
    keep = proactor->handlers_.GetMap().begin()->second;
    return dynamic_cast<Proactor_UDP_Service_Handler_Client*>(keep.get());
}

// Engine time that moves only when the test moves it. Sleeps and waits take real time and move
// nothing, so the worker unit waits for its timers as it would, but they fall due only at the
// times the test steps to.
class SteppedClock final : public Tamsel::IClock {
public:
    Duration Monotonic() const override { return Duration(m_now.load()); }
    WallTime Wall() const override
    {
        return WallTime(std::chrono::seconds(1'700'000'000)) + std::chrono::duration_cast<WallTime::duration>(Monotonic());
    }
    void Sleep(Duration span) override { std::this_thread::sleep_for(span); }
    Duration ToRealDuration(Duration span) const override { return span; }
    Duration ProcessorWait() const override { return Duration(0); }
    void Advance(Duration span) { m_now.fetch_add(span.count()); }

private:
    std::atomic<Duration::rep> m_now{0};
};

// Keeps every datagram it is given, as the session layer's receiver does.
class KeepingHandler : public RecordingHandler {
public:
    bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr packet) override
    {
        {
            std::lock_guard lock(m_keptMutex);
            m_kept.push_back(packet);
        }
        return RecordingHandler::OnRecvMsgPacketNoHeader(packet);
    }
    std::vector<std::string> KeptTexts()
    {
        std::lock_guard lock(m_keptMutex);
        std::vector<std::string> texts;
        for (const Tamsel::PacketPtr& packet : m_kept)
            texts.push_back(Text(Network::Testing::UnreadBytes(*packet)));
        return texts;
    }

private:
    std::mutex m_keptMutex;
    std::vector<Tamsel::PacketPtr> m_kept;
};

} // namespace

// ---- listener ----------------------------------------------------------------------------------

TEST(ProactorUdpListenerTest, EachNewPeerGetsASessionThatSeesItsFirstDatagramBeforeTheWelcome)
{
    Tamsel::ScopedLogCapture logs;
    EngineManager manager;
    RunningEngine running(manager);
    // No client list: every source is admitted.
    AddDatagramService(running, "udp", true, 0);
    ASSERT_EQ(running.engine.Add_UDP_Listener("udp", 2), 0);
    const std::uint16_t port = LastListenerPort();
    ASSERT_NE(port, 0);

    DatagramPeer first;
    DatagramPeer second("127.0.0.2");
    first.SendTo(port, "first-hello");
    ASSERT_TRUE(EndsWith(first.Receive(), "Welcome!"));
    // The greeting leaves after the handler has had the datagram.
    ASSERT_EQ(manager.Links().size(), 1u);
    EXPECT_EQ(ReceivedTexts(manager.Recorder(0)), std::vector<std::string>{"first-hello"});

    first.SendTo(port, "first-again");
    second.SendTo(port, "second-hello");
    ASSERT_TRUE(EndsWith(second.Receive(), "Welcome!"));
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).Received().size() == 2; }));
    EXPECT_EQ(ReceivedTexts(manager.Recorder(0)), (std::vector<std::string>{"first-hello", "first-again"}));
    ASSERT_EQ(manager.Links().size(), 2u);
    EXPECT_EQ(ReceivedTexts(manager.Recorder(1)), std::vector<std::string>{"second-hello"});

    // Each session answers its own peer.
    INetworkSession* session = manager.Links()[1].session;
    EXPECT_EQ(session->GetRemoteAddress().Host, "127.0.0.2");
    EXPECT_EQ(session->GetRemoteAddress().Port, second.Port());
    ASSERT_TRUE(session->SendMsgBinaryNoHeader("to-second", 9));
    EXPECT_EQ(second.Receive(), "to-second");

    // A peer's payload never reaches a log above Debug.
    for (const Tamsel::SCapturedLogLine& line : logs.Lines()) {
        if (line.level > Tamsel::LOG_LEVEL_DEBUG) {
            EXPECT_EQ(line.message.find("hello"), std::string::npos) << line.message;
        }
    }
    EXPECT_TRUE(logs.Contains("Accept new UDP connection, from: [127.0.0.2:", "Network"));
}

TEST(ProactorUdpListenerTest, ChecksTheConnectionLimitBeforeTheClientList)
{
    Tamsel::ScopedLogCapture logs;
    EngineManager manager;
    RunningEngine running(manager);
    AddDatagramService(running, "listed", true, 0, "127.0.0.1", 1);
    ASSERT_EQ(running.engine.Add_UDP_Listener("listed", 1), 0);
    const std::uint16_t port = LastListenerPort();
    DatagramPeer listed;
    listed.SendTo(port, "in");
    ASSERT_TRUE(EndsWith(listed.Receive(), "Welcome!"));

    // At its limit, and from an address off the list: the limit is what refuses it.
    DatagramPeer unlisted("127.0.0.2");
    unlisted.SendTo(port, "out");
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return logs.Contains("Reach the maxConnections limit ", "Network"); }));
    EXPECT_FALSE(logs.Contains("is not in the valid range", "Network"));
    EXPECT_EQ(manager.Links().size(), 1u);
}

TEST(ProactorUdpListenerTest, CancelIoClosesEveryPeerWithTheStopReasonAndLeavesNothingOpen)
{
    Tamsel::ScopedLogCapture logs;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        EngineManager manager;
        RunningEngine running(manager);
        AddDatagramService(running, "udp", true, 0);
        ASSERT_EQ(running.engine.Add_UDP_Listener("udp", 3), 0);
        const std::uint16_t port = LastListenerPort();
        std::vector<std::unique_ptr<DatagramPeer>> peers;
        for (const char* host : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
            peers.push_back(std::make_unique<DatagramPeer>(host));
            peers.back()->SendTo(port, "hello");
            ASSERT_TRUE(EndsWith(peers.back()->Receive(), "Welcome!"));
        }
        // A port held without SO_REUSEADDR cannot be shared: that listener is not kept.
        DatagramPeer holder;
        AddDatagramService(running, "taken", true, holder.Port());
        EXPECT_EQ(running.engine.Add_UDP_Listener("taken", 1), -1);
        EXPECT_TRUE(logs.Contains("Proactor::Add_UDP_Listener: Failed to open127.0.0.1 with port : ", "Network"));

        running.Stop();
        EXPECT_TRUE(logs.Contains("\t\tCancel UDP Listeners(1)...", "Network"));
        EXPECT_TRUE(logs.Contains("\t\tShutdown UDP_Service_Handler(3)...", "Network"));
        ASSERT_EQ(manager.Links().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(manager.Recorder(i).Closes(), std::vector<std::uint8_t>{12});
        EXPECT_EQ(running.engine.Add_UDP_Listener("udp", 1), -1);
        EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
        EXPECT_EQ(manager.Failures(), 0);
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}

// ---- client ------------------------------------------------------------------------------------

TEST(ProactorUdpClientTest, ASilentPeerIsGreetedEveryQuarterOfTheTimeOutUntilTheConnectFailsOnce)
{
    struct SCase {
        std::int32_t timeOut;
        std::vector<int> greetedAt;
        int failedAt;
    };
    // A timer falls due once its time has passed, and each greeting starts the next period. A
    // time-out too short to quarter still greets every millisecond, not on every pass.
    const SCase cases[] = {{400, {0, 101, 202, 303}, 401}, {3, {0, 2}, 4}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.timeOut);
        // Engine time moves only when the test moves it, one millisecond at a time.
        SteppedClock clock;
        Tamsel::ScopedClock use(clock);
        DatagramPeer silent;
        EngineManager manager;
        RunningEngine running(manager);
        AddDatagramService(running, "silent", false, silent.Port());
        Proactor_Worker& worker = *Proactor::getSingletonPtr()->pseudo_task_;
        // Three tasks in a row: at least one whole pass of the worker unit ran at the current time.
        const auto fullPass = [&] {
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(ProactorTest::RunOnUnit(worker, [] {}));
        };

        ASSERT_EQ(running.engine.UDP_Connect("silent", test.timeOut), 0);
        fullPass();
        std::vector<int> greetedAt;
        int now = 0;
        while (manager.Failures() == 0 && now < 1000) {
            while (const std::optional<std::string> greeting = silent.Receive(false)) {
                EXPECT_TRUE(EndsWith(greeting, "hi"));
                greetedAt.push_back(now);
            }
            clock.Advance(std::chrono::milliseconds(1));
            ++now;
            fullPass();
        }
        EXPECT_EQ(greetedAt, test.greetedAt);
        EXPECT_EQ(now, test.failedAt);
        EXPECT_EQ(manager.Failures(), 1);
        EXPECT_TRUE(manager.Links().empty());
        EXPECT_TRUE(ProactorTest::WaitUntil([] {
            Proactor* proactor = Proactor::getSingletonPtr();
            Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
            return proactor->handlers_.GetMap().empty();
        }));
        EXPECT_TRUE(ProactorTest::WaitUntil([&] { return worker.GetHandles().Size() == 0; }));
    }
}

TEST(ProactorUdpClientTest, AnAnsweredClientHandsEveryDatagramOverWholeAndSeparately)
{
    DatagramPeer peer;
    EngineManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new KeepingHandler); };
    RunningEngine running(manager);
    AddDatagramService(running, "peer", false, peer.Port());
    ASSERT_EQ(running.engine.UDP_Connect("peer", 60000), 0);
    ASSERT_TRUE(EndsWith(peer.Receive(), "hi"));
    // Both wait at the client before it reads the first.
    peer.Answer("first datagram");
    peer.Answer("second");
    ASSERT_TRUE(manager.WaitForLinks(1));
    auto& handler = static_cast<KeepingHandler&>(manager.Recorder(0));
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return handler.Received().size() == 2; }));
    EXPECT_EQ(handler.KeptTexts(), (std::vector<std::string>{"first datagram", "second"}));
    EXPECT_EQ(handler.ReadyCount(), 1);

    INetworkSession* session = manager.Links()[0].session;
    ASSERT_TRUE(session->SendMsgBinaryNoHeader("reply", 5));
    std::optional<std::string> next;
    // Greetings sent before the answer was read may still come first.
    do {
        next = peer.Receive();
    } while (EndsWith(next, "hi"));
    EXPECT_EQ(next, "reply");
    running.Stop();
    EXPECT_EQ(handler.Closes(), std::vector<std::uint8_t>{12});
    EXPECT_EQ(manager.Failures(), 0);
}

TEST(ProactorUdpClientTest, AConnectTheSystemRefusesIsReportedAsAFailureToStart)
{
    Tamsel::ScopedLogCapture logs;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        EngineManager manager;
        RunningEngine running(manager);
        // The broadcast address without SO_BROADCAST: connect() refuses it.
        AddDatagramService(running, "broadcast", false, 9, "", 0, "255.255.255.255");
        EXPECT_EQ(running.engine.UDP_Connect("broadcast", 1000), -1);
        EXPECT_TRUE(logs.Contains("Proactor::UDP_Connect: connector connect failed: 255.255.255.255", "Network"));
        running.Stop();
        EXPECT_EQ(manager.Failures(), 0);
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}

// A client that greeted its peer, which has not answered yet.
class GreetedUdpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDatagramService(running, "peer", false, peer.Port());
        ASSERT_EQ(running.engine.UDP_Connect("peer", 60000), 0);
        ASSERT_TRUE(EndsWith(peer.Receive(), "hi"));
        client = OnlyClient(keep);
        ASSERT_NE(client, nullptr);
    }

    DatagramPeer peer;
    EngineManager manager;
    RunningEngine running{manager};
    AsynchHandlerPtr keep;
    Proactor_UDP_Service_Handler_Client* client = nullptr;
};

TEST_F(GreetedUdpClientTest, ItsQueuePassesItsMarkWithoutAHandlerToAsk)
{
    client->SetOutMsgHighWaterMark(1);
    const Tamsel::PacketPtr first = Network::Testing::PacketOf({'o', 'n', 'e'});
    first->SetNext(Network::Testing::PacketOf({'t', 'w', 'o'}));
    EXPECT_TRUE(client->_init_write(first));
    EXPECT_EQ(peer.Receive(), "one");
    EXPECT_EQ(peer.Receive(), "two");
    EXPECT_FALSE(client->IsShuttingDown());
}

// The answer's completion waits at the engine's table to count the session while the time-out's
// shut-down begins: on the test's thread, which holds the table, so that it takes the session out
// before the answer counts it; or on a thread of its own, which then waits at the table behind the
// answer, so that the answer counts the session first and claims it only after the shut-down began.
// Either way the shut-down began before the answer was claimed: the connect fails, once, and no
// link is made of the session it shuts.
TEST(ProactorUdpClientRaceTest, AnAnswerThatMeetsTheConnectsTimeOutEndsTheConnectAsAFailure)
{
    for (const bool ownThread : {false, true}) {
        SCOPED_TRACE(ownThread ? "the time-out on a thread of its own" : "the time-out on the table's holder");
        DatagramPeer peer;
        EngineManager manager;
        RunningEngine running(manager);
        AddDatagramService(running, "peer", false, peer.Port());
        ASSERT_EQ(running.engine.UDP_Connect("peer", 60000), 0);
        ASSERT_TRUE(EndsWith(peer.Receive(), "hi"));
        AsynchHandlerPtr keep;
        Proactor_UDP_Service_Handler_Client* client = OnlyClient(keep);
        ASSERT_NE(client, nullptr);
        const auto timeOut = [client] { client->ShutDown(eLinkCloseOperationTimeOut, false); };
        {
            std::jthread timeOutThread;
            Proactor* proactor = Proactor::getSingletonPtr();
            Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
            peer.Answer("late");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (ownThread) {
                timeOutThread = std::jthread(timeOut);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            } else {
                timeOut();
            }
        }
        EXPECT_TRUE(ProactorTest::WaitUntil([&] { return manager.Outcomes() != 0; }));
        running.Stop();
        EXPECT_EQ(manager.Failures(), 1);
        EXPECT_TRUE(manager.Links().empty());
    }
}

// A connect that raced the engine's stop and opened its client after the stop had shut the sessions
// of the table down: it fails as theirs did, rather than greet a peer for good from the table.
TEST(ProactorUdpClientTest, AClientOpenedAfterTheStopShutTheSessionsDownFailsItsConnect)
{
    DatagramPeer peer;
    EngineManager manager;
    RunningEngine running(manager);
    ServiceInfo* service = AddDatagramService(running, "peer", false, peer.Port());
    running.Stop();
    Proactor* proactor = Proactor::getSingletonPtr();
    ASSERT_EQ(proactor->UDP_Connect(service, 60000), 0);
    EXPECT_EQ(manager.Failures(), 1);
    EXPECT_TRUE(manager.Links().empty());
    Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
    EXPECT_TRUE(proactor->handlers_.GetMap().empty());
}

TEST(ProactorUdpClientStormTest, ClientsWhoseAnswersRaceTheirTimeOutsEachEndOnceAndLeaveNoDescriptor)
{
    constexpr int kConnects = 300;
    constexpr int kOutstanding = 8;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    {
        DatagramPeer echo;
        // Joined on every way out, a failed assertion's included.
        std::jthread answering([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                if (echo.Receive(false))
                    echo.Answer("back");
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        EngineManager manager;
        RunningEngine running(manager);
        AddDatagramService(running, "echo", false, echo.Port());
        Tamsel::RandomSource timeOuts(11);
        for (int i = 0; i < kConnects; ++i) {
            ASSERT_TRUE(manager.WaitForOutcomes(static_cast<std::size_t>(std::max(0, i - kOutstanding))));
            ASSERT_EQ(running.engine.UDP_Connect("echo", timeOuts.Between(1, 3)), 0);
        }
        ASSERT_TRUE(manager.WaitForOutcomes(kConnects));
        running.Stop();
        answering.request_stop();
        answering.join();
        // A link made and a failure reported for one client would count twice.
        EXPECT_EQ(manager.Outcomes(), static_cast<std::size_t>(kConnects));
        // Every link made hears of its close once, by the time the engine stopped: one made on a
        // session already shut never would.
        const std::vector<EngineManager::SLink> links = manager.Links();
        for (std::size_t i = 0; i < links.size(); ++i)
            EXPECT_EQ(manager.Recorder(i).Closes().size(), 1u) << "link " << i;
        ::testing::Test::RecordProperty("answered", static_cast<int>(manager.Links().size()));
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}
