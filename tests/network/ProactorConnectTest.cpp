#include "EngineTestSupport.h"

#include "engine/core/RandomSource.h"
#include "network/proactor/AsynchConnect.h"
#include "network/proactor/AsynchResult.h"

#include <fcntl.h>
#include <netinet/tcp.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace EngineTest;

namespace {

// Long enough that only the engine's own handling, never the watcher, can close a socket within
// the test's guard.
constexpr std::int32_t kLongTimeOut = 60000;

// A listener whose backlog is full: connects to it get no answer and wait until they time out.
struct FullListener {
    FullListener() : listener(0, Listener::EAccept::eNone)
    {
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = ProactorTest::Loopback(listener.Port());
        EXPECT_EQ(::connect(filler, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    }
    ~FullListener() { ::close(filler); }

    Listener listener;
    int filler = -1;
};

int PeerPort(int socket)
{
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0 ? ntohs(peer.sin_port) : -1;
}

int TcpOption(int socket, int level, int option)
{
    int value = -1;
    socklen_t length = sizeof(value);
    ::getsockopt(socket, level, option, &value, &length);
    return value;
}

bool NoLiveResults()
{
    return ProactorTest::WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; });
}

} // namespace

class ProactorConnectTest : public ::testing::Test {
protected:
    ProactorConnectTest() : running(manager) {}

    // Starts connects to a service of 127.0.0.1 at the port.
    void Connect(std::uint16_t port, std::int32_t timeOut, int times = 1)
    {
        if (!running.engine.GetServiceInfo("server"))
            running.AddService("server", eProtocolTCP, false, port);
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(running.engine.TCP_Connect("server", timeOut), 0);
    }
    // The outcome of connects that failed: reported as such, nothing outstanding, every socket
    // given back.
    void ExpectFailedWithoutTrace(int failures, std::size_t descriptorsBefore)
    {
        EXPECT_TRUE(NoLiveResults());
        EXPECT_EQ(manager.Failures(), failures);
        EXPECT_TRUE(manager.Links().empty());
        EXPECT_TRUE(ProactorTest::WaitUntil(
            [&] { return ProactorTest::OpenDescriptorCount() == descriptorsBefore; }));
    }

    EngineManager manager;
    RunningEngine running;
};

TEST_F(ProactorConnectTest, ARefusedConnectFailsOnceAndGivesItsSocketBackAtOnce)
{
    // Bound but not listening: the connect is refused.
    ProactorTest::BoundSocket closed(SOCK_STREAM);
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    Connect(ntohs(closed.address().sin_port), kLongTimeOut);
    ASSERT_TRUE(manager.WaitForOutcomes(1));
    ExpectFailedWithoutTrace(1, before);
}

TEST_F(ProactorConnectTest, AConnectWithoutAnswerTimesOutOnce)
{
    FullListener full;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    Connect(full.listener.Port(), 200);
    ASSERT_TRUE(manager.WaitForOutcomes(1));
    ExpectFailedWithoutTrace(1, before);
}

TEST_F(ProactorConnectTest, AStopGivesUpPendingConnectsWithoutReportingThem)
{
    FullListener full;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    Connect(full.listener.Port(), kLongTimeOut, 2);
    running.Stop();
    ExpectFailedWithoutTrace(0, before);
}

TEST_F(ProactorConnectTest, AConnectedLinkKnowsBothEndsAndNoticesASilentServerWithinAMinute)
{
    Listener listener;
    Connect(listener.Port(), kLongTimeOut);
    ASSERT_TRUE(manager.WaitForLinks(1));
    const int peer = listener.NextAccepted();
    ASSERT_GE(peer, 0);
    INetworkSession* session = manager.Links()[0].session;
    // The handler hears that the link is ready once the manager has made it.
    EXPECT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).ReadyCount() == 1; }));
    EXPECT_EQ(session->GetRemoteAddress().Host, "127.0.0.1");
    EXPECT_EQ(session->GetRemoteAddress().Port, listener.Port());
    EXPECT_EQ(session->GetLocalAddress().Port, PeerPort(peer));

    const int socket = SocketOf(session);
    EXPECT_EQ(TcpOption(socket, SOL_SOCKET, SO_KEEPALIVE), 1);
    const int user = TcpOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT);
    EXPECT_GT(user, 0);
    EXPECT_LE(user, 60000);
    const int probing = TcpOption(socket, IPPROTO_TCP, TCP_KEEPIDLE)
                        + TcpOption(socket, IPPROTO_TCP, TCP_KEEPINTVL) * TcpOption(socket, IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_LE(probing, 60);

    // The link works both ways.
    ASSERT_TRUE(SendAll(peer, Network::Testing::Frame(0, {1, 2, 3})));
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).Received().size() == 1; }));
    ASSERT_TRUE(session->SendMsgPacket(Network::Testing::NormalFrame(5, 9)));
    EXPECT_EQ(ReceiveFrame(peer), Network::Testing::UnreadBytes(*Network::Testing::NormalFrame(5, 9)));
    ::close(peer);
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).Closes().size() == 1; }));
    EXPECT_EQ(manager.Recorder(0).Closes()[0], eLinkClosePeerDisconnect);
}

TEST_F(ProactorConnectTest, ALinkTheApplicationRefusesClosesAtOnce)
{
    Listener listener;
    manager.refuse = true;
    Connect(listener.Port(), kLongTimeOut);
    const int peer = listener.NextAccepted();
    ASSERT_GE(peer, 0);
    // The peer sends nothing: the engine must not wait for it to notice the refusal.
    EXPECT_TRUE(SeesClosed(peer));
    ::close(peer);
}

namespace {

Tamsel::RandomSource g_delays(20);

void DelayedCompletion()
{
    std::this_thread::sleep_for(std::chrono::microseconds(g_delays.Between(0, 3000)));
}

} // namespace

TEST(ProactorConnectStormTest, ManyConnectsRacingTheirTimeOutsEachEndOnceAndLeaveNoDescriptor)
{
    constexpr int kConnects = 2000;
    constexpr int kOutstanding = 8;
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    std::atomic<int> misplaced{0};
    {
        Listener listener(4096, Listener::EAccept::eClose);
        EngineManager manager;
        // Links are refused at once; what matters is the socket each was opened on.
        manager.refuse = true;
        manager.onLink = [&](INetworkSession* session) {
            const int socket = SocketOf(session);
            if (::fcntl(socket, F_GETFD) == -1 || PeerPort(socket) != listener.Port())
                misplaced.fetch_add(1);
        };
        RunningEngine running(manager);
        running.AddService("server", eProtocolTCP, false, listener.Port());
        Asynch_Connect_Result::SetCompletionHookForTest(&DelayedCompletion);
        Tamsel::RandomSource timeOuts(7);
        for (int i = 0; i < kConnects; ++i) {
            ASSERT_TRUE(manager.WaitForOutcomes(static_cast<std::size_t>(std::max(0, i - kOutstanding))));
            ASSERT_EQ(running.engine.TCP_Connect("server", timeOuts.Between(1, 3)), 0);
        }
        ASSERT_TRUE(manager.WaitForOutcomes(kConnects));
        EXPECT_TRUE(NoLiveResults());
        Asynch_Connect_Result::SetCompletionHookForTest(nullptr);
        running.Stop();
        EXPECT_EQ(manager.Outcomes(), static_cast<std::size_t>(kConnects));
        ::testing::Test::RecordProperty("timed_out", manager.Failures());
    }
    EXPECT_EQ(misplaced.load(), 0);
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}
