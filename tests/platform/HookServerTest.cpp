#include "platform/hook/CTaksiShared.h"
#include "platform/hook/FakeHookEmulator.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookClient.h"
#include "platform/hook/HookServer.h"
#include "tests/platform/HookTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "engine/system/SharedMemory.h"
#include "platform/window/WindowCallLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RecordingNotify : IHookServerNotify {
    std::mutex mutex;
    std::vector<std::string> notices;
    // When the request each frame answers was sent.
    std::vector<std::uint64_t> framesAskedAt;
    std::vector<std::thread::id> threads;
    // Runs inside each notice, after it is recorded.
    std::function<void(const std::string&)> during;

    std::vector<std::string> Take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(notices, {});
    }
    void Add(const std::string& notice)
    {
        {
            std::lock_guard lock(mutex);
            notices.push_back(notice);
            threads.push_back(std::this_thread::get_id());
        }
        if (during)
            during(notice);
    }
    void OnClientConnected() override { Add("connected"); }
    void OnClientDisconnected() override { Add("disconnected"); }
    void OnResponseHeartBeat() override { Add("heartbeat"); }
    void OnScreenshotOK(bool success, HBITMAP, std::int32_t, std::uint64_t askedAtMs, std::int64_t) override
    {
        if (success) {
            std::lock_guard lock(mutex);
            framesAskedAt.push_back(askedAtMs);
        }
        Add(success ? "frame" : "no frame");
    }
    void OnRecordDone(std::int32_t first, std::int32_t second) override
    {
        Add("record " + std::to_string(first) + " " + std::to_string(second));
    }
};

// The emulator side played in-process, through the fake transport.
class FakePeer {
public:
    std::unique_ptr<HookServer> MakeServer(IHookServerNotify& notify)
    {
        auto fake = std::make_unique<FakeHookEmulator>();
        m_fake = fake.get();
        return std::make_unique<HookServer>(UniqueHookName("HookFake").c_str(), &notify, kHookBlockSize, std::move(fake));
    }
    void Connect() { m_fake->Connect(); }
    void Disconnect() { m_fake->Disconnect(); }
    void AnswerRequests(bool answer) { m_fake->answerScreenshots = answer; }
    void AnswerHeartBeats(bool answer) { m_fake->answerHeartBeats = answer; }
    void AnswerUnasked() { m_fake->AnswerScreenshot(true); }
    void RecordDone(std::int32_t first, std::int32_t second) { m_fake->RecordDone(first, second); }
    int Requests() { return m_fake->screenshotRequests; }
    bool IsConnected() { return m_fake->IsConnected(); }

private:
    FakeHookEmulator* m_fake = nullptr;
};

// The emulator side on the socket channel, as the stand-in emulator runs it.
class SocketPeer {
public:
    SocketPeer()
    {
        m_client.onScreenshotRequested = [this](std::int32_t, bool) {
            ++m_requests;
            if (m_answer)
                DeliverFrame();
        };
        EXPECT_TRUE(m_client.Start());
    }
    std::unique_ptr<HookServer> MakeServer(IHookServerNotify& notify)
    {
        return std::make_unique<HookServer>(m_name.c_str(), &notify, kHookBlockSize);
    }
    void Connect() { ASSERT_TRUE(m_client.ConnectNow(m_name.c_str())); }
    void Disconnect() { m_client.Disconnect(); }
    void AnswerRequests(bool answer) { m_answer = answer; }
    void AnswerHeartBeats(bool answer) { m_client.SetAnswerHeartBeats(answer); }
    void AnswerUnasked() { DeliverFrame(); }
    void RecordDone(std::int32_t first, std::int32_t second) { m_client.SendRecordDone(first, second); }
    int Requests() { return m_requests; }
    bool IsConnected() { return m_client.IsConnected(); }

private:
    void DeliverFrame()
    {
        const std::vector<std::uint8_t> pixels(kHookFramePixelCapacity, 0x7F);
        m_client.DeliverFrame({kHookFrameWidth, kHookFrameHeight, 32, kHookFramePixelCapacity}, pixels.data(),
                              pixels.size());
    }

    ScopedHookRuntime m_runtime;
    std::string m_name = UniqueHookName("HookSocket");
    HookClient m_client{HookClient::SOptions{static_cast<std::uint32_t>(::getpid()), 0}};
    std::atomic<bool> m_answer{false};
    std::atomic<int> m_requests{0};
};

template <class Peer>
class HookConformanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = peer.MakeServer(notify);
        ASSERT_TRUE(server->Start());
    }
    // Notices reach the server from the peer's thread; this waits until n are queued.
    void WaitQueued(std::size_t n)
    {
        ASSERT_TRUE(Eventually([&] { return server->GetPendingNotices() >= n; }));
    }
    // The notices delivered once n are queued.
    std::vector<std::string> Delivered(std::size_t n)
    {
        EXPECT_TRUE(Eventually([&] { return server->GetPendingNotices() >= n; }));
        server->Update();
        return notify.Take();
    }
    void ConnectAndDeliver()
    {
        peer.Connect();
        WaitQueued(1);
        server->Update();
        ASSERT_EQ(notify.Take(), std::vector<std::string>{"connected"});
    }

    Peer peer;
    RecordingNotify notify;
    std::unique_ptr<HookServer> server;
};

using Peers = ::testing::Types<FakePeer, SocketPeer>;
TYPED_TEST_SUITE(HookConformanceTest, Peers);

TYPED_TEST(HookConformanceTest, NoticesComeOnlyFromUpdateOnTheCallersThread)
{
    this->peer.Connect();
    this->peer.RecordDone(3, 4);
    this->WaitQueued(2);
    EXPECT_TRUE(this->notify.Take().empty());

    std::thread updater([&] { this->server->Update(); });
    const std::thread::id updaterId = updater.get_id();
    updater.join();
    EXPECT_EQ(this->notify.Take(), (std::vector<std::string>{"connected", "record 3 4"}));
    EXPECT_EQ(this->notify.threads, (std::vector<std::thread::id>{updaterId, updaterId}));
}

TYPED_TEST(HookConformanceTest, EveryScreenshotRequestGetsExactlyOneAnswer)
{
    // Nobody connected: the request fails at once.
    this->server->TakeScreenshot(256, false);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"no frame"});

    this->ConnectAndDeliver();
    this->peer.AnswerRequests(true);
    for (int i = 0; i < 3; ++i)
        this->server->TakeScreenshot(256, false);
    this->WaitQueued(3);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), (std::vector<std::string>{"frame", "frame", "frame"}));

    // An answer nobody asked for is dropped; the record after it shows it has been read.
    this->peer.AnswerRequests(false);
    this->peer.AnswerUnasked();
    this->peer.RecordDone(1, 2);
    this->WaitQueued(1);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"record 1 2"});

    // A request still open when the emulator side goes is answered with a failure.
    this->server->TakeScreenshot(256, false);
    this->peer.Disconnect();
    this->WaitQueued(2);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), (std::vector<std::string>{"no frame", "disconnected"}));
}

// An emulator side that keeps the link but drops a request must not leave it open for good: the
// request fails when its time is up, and an answer that comes later counts for the next request. The
// time is the unstarved time of the thread that asks: the time it waited for a processor does not
// count.
TYPED_TEST(HookConformanceTest, ARequestLeftUnansweredFailsWhenItsTimeIsUp)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    Tamsel::ScopedLogCapture log;
    this->ConnectAndDeliver();
    this->server->TakeScreenshot(256, false);
    clock.Advance(std::chrono::milliseconds(HookServer::kScreenshotAnswerMs - 1));
    this->server->Update();
    EXPECT_TRUE(this->notify.Take().empty());
    clock.Advance(std::chrono::milliseconds(1));
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"no frame"});
    EXPECT_TRUE(log.Contains("No answer to a screenshot request within 10000 ms"));

    this->server->TakeScreenshot(256, false);
    this->peer.AnswerUnasked();
    this->WaitQueued(1);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"frame"});
    clock.Advance(std::chrono::milliseconds(HookServer::kScreenshotAnswerMs));
    this->server->Update();
    EXPECT_TRUE(this->notify.Take().empty()) << "the request had its answer";

    clock.SetStarvedShare(0.75);
    this->server->TakeScreenshot(256, false);
    clock.Advance(std::chrono::milliseconds(HookServer::kScreenshotAnswerMs * 4 - 1));
    this->server->Update();
    EXPECT_TRUE(this->notify.Take().empty()) << "the machine let the robot run for less than the time";
    clock.Advance(std::chrono::milliseconds(4));
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"no frame"});
}

// An emulator side that answers after a request's time is up is busy, not gone: the request failed,
// but its answer still counts, for the request waiting when it comes or, when none waits, for the
// next one, which then asks the emulator side for nothing. Each gives when the request it answers
// was sent, however late it came: the frame was captured no earlier.
TYPED_TEST(HookConformanceTest, AnAnswerAfterItsTimeOutCountsForTheNextRequest)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    this->ConnectAndDeliver();
    const std::vector<std::string> frame{"frame"};
    const auto askAndTimeOut = [&] {
        const std::uint64_t asked = Tamsel::MonotonicMilliseconds();
        this->server->TakeScreenshot(256, false);
        clock.Advance(std::chrono::milliseconds(HookServer::kScreenshotAnswerMs));
        EXPECT_EQ(this->Delivered(0), std::vector<std::string>{"no frame"});
        clock.Advance(std::chrono::milliseconds(500));
        return asked;
    };
    // The peer has read every request sent before a heartbeat once it answers that heartbeat.
    const auto requestsReceived = [&] {
        this->server->RequestHeartBeat();
        EXPECT_EQ(this->Delivered(1), std::vector<std::string>{"heartbeat"});
        return this->peer.Requests();
    };

    // No request waits when the answer comes.
    const std::uint64_t first = askAndTimeOut();
    this->peer.AnswerUnasked();
    this->peer.RecordDone(1, 2);
    EXPECT_EQ(this->Delivered(1), std::vector<std::string>{"record 1 2"});
    const int received = requestsReceived();
    this->server->TakeScreenshot(256, false);
    EXPECT_EQ(this->Delivered(1), frame);
    EXPECT_EQ(requestsReceived(), received) << "the emulator side was asked again";

    // A request waits when the answer comes; its own answer then counts for the one after it.
    const std::uint64_t second = askAndTimeOut();
    const std::uint64_t third = Tamsel::MonotonicMilliseconds();
    for (int request = 0; request < 2; ++request) {
        this->server->TakeScreenshot(256, false);
        this->peer.AnswerUnasked();
        EXPECT_EQ(this->Delivered(1), frame);
        clock.Advance(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(this->notify.framesAskedAt, (std::vector<std::uint64_t>{first, second, third}));
}

TYPED_TEST(HookConformanceTest, HeartBeatsAreAnsweredWhileThePeerLives)
{
    this->ConnectAndDeliver();
    this->server->RequestHeartBeat();
    this->WaitQueued(1);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"heartbeat"});

    this->peer.AnswerHeartBeats(false);
    this->server->RequestHeartBeat();
    this->peer.RecordDone(0, 0);
    this->WaitQueued(1);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"record 0 0"});

    // The peer reads the unanswered request on its own thread, maybe only now: it answers again once
    // it is gone, or it would answer that request after all.
    this->peer.Disconnect();
    this->WaitQueued(1);
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), std::vector<std::string>{"disconnected"});
    this->peer.AnswerHeartBeats(true);
    this->server->RequestHeartBeat();
    EXPECT_EQ(this->server->GetPendingNotices(), 0u);
}

// The link of an emulator the server's owner no longer uses (one it restarts) is ended from this
// side: nothing of it comes any more, neither what was queued nor what it still sends, and no
// disconnect follows; only each of its screenshot requests has its one notice, a failure. The next
// emulator side is served as ever.
TYPED_TEST(HookConformanceTest, ALinkEndedByTheServerDeliversOnlyTheFailuresOfItsRequests)
{
    this->ConnectAndDeliver();
    this->server->TakeScreenshot(256, false);
    this->server->TakeScreenshot(256, false);
    this->peer.AnswerUnasked();
    this->peer.RecordDone(1, 2);
    this->WaitQueued(2);
    this->server->EndLink();
    this->peer.AnswerUnasked();
    this->peer.RecordDone(3, 4);
    EXPECT_TRUE(Eventually([&] { return !this->peer.IsConnected(); }));
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), (std::vector<std::string>{"no frame", "no frame"}));

    this->ConnectAndDeliver();
    this->peer.AnswerRequests(true);
    this->server->TakeScreenshot(256, false);
    EXPECT_EQ(this->Delivered(1), std::vector<std::string>{"frame"});
}

// A notice that waits serves the hook again (its click pauses through the robot's wait): the inner
// Update delivers what came after, each notice exactly once and in order.
TYPED_TEST(HookConformanceTest, UpdateMayBeCalledFromWithinANotice)
{
    this->peer.AnswerRequests(true);
    this->peer.Connect();
    this->WaitQueued(1);
    this->notify.during = [&](const std::string& notice) {
        if (notice == "connected") {
            this->server->TakeScreenshot(256, false);
            this->WaitQueued(1);
            this->peer.RecordDone(5, 6);
            this->WaitQueued(2);
            this->server->Update();
            this->notify.Add("connected ends");
        }
    };
    this->server->Update();
    EXPECT_EQ(this->notify.Take(), (std::vector<std::string>{"connected", "frame", "record 5 6", "connected ends"}));
    this->server->Update();
    EXPECT_TRUE(this->notify.Take().empty());
}

class SocketHookTest : public ::testing::Test {
protected:
    ScopedHookRuntime runtime;
    std::string name = UniqueHookName("HookSock");
    RecordingNotify notify;
};

TEST_F(SocketHookTest, TheHookIsInstalledIntoTheEmulatorSideAndRemovedAgain)
{
    HookServer server(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(server.Start());
    const std::uint32_t id = static_cast<std::uint32_t>(::getpid());
    std::atomic<int> installs{0};
    HookClient client(HookClient::SOptions{id, 0});
    client.onInstalled = [&](bool rightVersion) { installs += rightVersion ? 1 : 100; };
    ASSERT_TRUE(client.Start());

    EXPECT_FALSE(sg_Shared.HookCBT_Install(nullptr, 1, id + 1, true)); // nobody listens there
    EXPECT_FALSE(sg_Shared.IsHookCBTInstalled());
    ASSERT_TRUE(sg_Shared.HookCBT_Install(nullptr, 1, id, true));
    EXPECT_TRUE(sg_Shared.IsHookCBTInstalled());
    ASSERT_TRUE(Eventually([&] { return server.GetPendingNotices() == 1; }));
    server.Update();
    EXPECT_EQ(notify.Take(), std::vector<std::string>{"connected"});
    EXPECT_EQ(installs, 1);

    sg_Shared.DestroyShared();
    EXPECT_FALSE(sg_Shared.IsHookCBTInstalled());
    ASSERT_TRUE(Eventually([&] { return server.GetPendingNotices() == 1; }));
    server.Update();
    EXPECT_EQ(notify.Take(), std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(client.IsInstalled());
}

// An emulator side kept from a processor answers the installation seconds late: it is busy, and the
// hook is installed once its answer comes.
TEST_F(SocketHookTest, AnInstallationAnsweredLateIsInstalled)
{
    HookServer server(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(server.Start());
    const std::uint32_t id = static_cast<std::uint32_t>(::getpid());
    HookChannel::Listener emulatorSide;
    ASSERT_TRUE(emulatorSide.Open(HookChannel::InjectSocketPath(id)));
    std::thread lateAnswer([&] {
        int peer = -1;
        ASSERT_TRUE(Eventually([&] { return (peer = HookChannel::AcceptSameUser(emulatorSide.Fd())) >= 0; }));
        Tamsel::Packet install(64, true);
        std::uint32_t type = 0;
        EXPECT_TRUE(HookChannel::ReceiveOne(peer, 10000, install, type));
        std::this_thread::sleep_for(std::chrono::seconds(6));
        Tamsel::Packet answer = HookChannel::Begin(eHookInstallDone);
        answer << true;
        HookChannel::Send(peer, answer);
        ::close(peer);
    });
    EXPECT_TRUE(sg_Shared.HookCBT_Install(nullptr, 1, id, true));
    lateAnswer.join();
    sg_Shared.DestroyShared();
}

// The program's end abandons the robot thread's window calls; an installation that emulator never
// answers is given up with them rather than holding the end for its whole wait.
TEST_F(SocketHookTest, AnInstallationIsGivenUpWhenItsThreadsWindowCallsAreAbandoned)
{
    HookServer server(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(server.Start());
    const std::uint32_t id = static_cast<std::uint32_t>(::getpid());
    HookChannel::Listener emulatorSide;
    ASSERT_TRUE(emulatorSide.Open(HookChannel::InjectSocketPath(id)));
    Platform::WindowCallLimit robotCalls;
    std::promise<void> installReturned;
    std::thread hungEmulator([&, returned = installReturned.get_future()] {
        int peer = -1;
        ASSERT_TRUE(Eventually([&] { return (peer = HookChannel::AcceptSameUser(emulatorSide.Fd())) >= 0; }));
        Tamsel::Packet install(64, true);
        std::uint32_t type = 0;
        EXPECT_TRUE(HookChannel::ReceiveOne(peer, 10000, install, type));
        // Read and never answered; the end comes meanwhile.
        robotCalls.Abandon();
        returned.wait_for(std::chrono::seconds(40));
        ::close(peer);
    });
    Tamsel::ScopedLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    {
        const Platform::ScopedWindowCallLimit underRobotCalls(robotCalls);
        EXPECT_FALSE(sg_Shared.HookCBT_Install(nullptr, 1, id, true));
    }
    installReturned.set_value();
    // Far inside the installation's own wait, generous for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(log.Contains("was given up: the robot is ending"));
    hungEmulator.join();
}

TEST_F(SocketHookTest, InstallingWithoutAServerFails)
{
    HookClient client(HookClient::SOptions{static_cast<std::uint32_t>(::getpid()), 0});
    ASSERT_TRUE(client.Start());
    Tamsel::ScopedLogCapture log;
    EXPECT_FALSE(sg_Shared.HookCBT_Install(nullptr, 1, static_cast<std::uint32_t>(::getpid()), true));
    EXPECT_TRUE(log.Contains("No hook server to install the hook for"));
}

TEST_F(SocketHookTest, AFrameLandsInTheSharedBlockBeforeItsAnswer)
{
    HookServer server(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(server.Start());
    HookClient client(HookClient::SOptions{static_cast<std::uint32_t>(::getpid()), 0});
    std::vector<std::uint8_t> pixels(kHookFramePixelCapacity);
    pixels[0] = 0x11;
    pixels.back() = 0x22;
    client.onScreenshotRequested = [&](std::int32_t, bool) {
        client.DeliverFrame({kHookFrameWidth, kHookFrameHeight, 32, kHookFramePixelCapacity}, pixels.data(),
                            pixels.size());
    };
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectNow(name.c_str()));
    ASSERT_TRUE(Eventually([&] { return server.GetPendingNotices() == 1; }));
    server.Update();
    server.TakeScreenshot(256, false);
    ASSERT_TRUE(Eventually([&] { return server.GetPendingNotices() == 1; }));
    server.Update();
    EXPECT_EQ(notify.Take(), (std::vector<std::string>{"connected", "frame"}));

    Tamsel::SharedMemory block;
    ASSERT_EQ(block.Create(HookChannel::SharedBlockName(name.c_str()), kHookBlockSize), 0);
    ASSERT_EQ(block.Map(), 0);
    const SHookFrameHeader header = ReadHookFrameHeader(block.GetData());
    EXPECT_EQ(header.width, 800);
    EXPECT_EQ(header.height, 666);
    EXPECT_EQ(header.bitsPerPixel, 32);
    EXPECT_EQ(header.size, kHookFramePixelCapacity);
    const auto* bytes = static_cast<const std::uint8_t*>(block.GetData());
    EXPECT_EQ(bytes[kHookFrameHeaderSize], 0x11);
    EXPECT_EQ(bytes[kHookBlockSize - 1], 0x22);
    block.Unmap();
}

// Two sessions side by side (two runs of the program, each with its emulator, in runtime folders
// of their own) use the same server name: each must read its own emulator's frames only, as it
// talks to it over sockets of its own folder.
TEST_F(SocketHookTest, TheSameServerNameInAnotherRuntimeFolderHasAFrameBlockOfItsOwn)
{
    const Tamsel::String here = HookChannel::SharedBlockName(name.c_str());
    EXPECT_EQ(HookChannel::SharedBlockName(name.c_str()), here);
    Tamsel::String there;
    {
        ScopedHookRuntime otherSession;
        there = HookChannel::SharedBlockName(name.c_str());
    }
    EXPECT_NE(there, here);

    Tamsel::SharedMemory ours;
    Tamsel::SharedMemory theirs;
    ASSERT_EQ(ours.Create(here, kHookBlockSize), 0);
    ASSERT_EQ(theirs.Create(there, kHookBlockSize), 0);
    ASSERT_EQ(theirs.Map(), 0);
    std::memset(theirs.GetData(), 0x5A, kHookFrameHeaderSize);
    theirs.Unmap();
    ASSERT_EQ(ours.Map(), 0);
    EXPECT_NE(static_cast<const std::uint8_t*>(ours.GetData())[0], 0x5A);
    ours.Unmap();
}

TEST_F(SocketHookTest, APeerThatBreaksTheProtocolIsDroppedAndASecondClientRefused)
{
    HookServer server(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(server.Start());
    auto endsSoon = [](int fd) {
        Tamsel::Packet ignored(64, true);
        std::uint32_t type = 0;
        // The server closes the link: nothing more comes.
        bool ended = !HookChannel::ReceiveOne(fd, 30000, ignored, type);
        ::close(fd);
        return ended;
    };

    const Tamsel::String path = HookChannel::ServerSocketPath(name.c_str());
    int silentFirst = HookChannel::Connect(path);
    ASSERT_GE(silentFirst, 0);
    Tamsel::Packet noHello = HookChannel::Begin(eHookHeartBeatAnswer);
    ASSERT_TRUE(HookChannel::Send(silentFirst, noHello));
    EXPECT_TRUE(endsSoon(silentFirst));

    int oversized = HookChannel::Connect(path);
    ASSERT_GE(oversized, 0);
    const std::uint32_t hugeCount = 1u << 30;
    ASSERT_EQ(::send(oversized, &hugeCount, sizeof(hugeCount), MSG_NOSIGNAL), 4);
    EXPECT_TRUE(endsSoon(oversized));

    HookClient client(HookClient::SOptions{static_cast<std::uint32_t>(::getpid()), 0});
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectNow(name.c_str()));
    ASSERT_TRUE(Eventually([&] { return server.GetPendingNotices() == 1; }));
    server.Update();
    EXPECT_EQ(notify.Take(), std::vector<std::string>{"connected"});
    int second = HookChannel::Connect(path);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(endsSoon(second));
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(SocketHookTest, OneServerPerName)
{
    HookServer first(name.c_str(), &notify, kHookBlockSize);
    ASSERT_TRUE(first.Start());
    Tamsel::ScopedLogCapture log;
    HookServer second(name.c_str(), &notify, kHookBlockSize);
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(HookServer(Tamsel::String("../escape"), &notify, kHookBlockSize).Start());
}

// A socket's address holds 107 bytes; a runtime folder deep in a user's tree puts the hook's past that.
TEST(HookChannelPathTest, ARuntimeFolderDeeperThanASocketAddressHoldsStillCarriesTheHook)
{
    ScopedHookRuntime runtime;
    const std::string deep = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + std::string(100, 'r');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    const Tamsel::String path = HookChannel::ServerSocketPath("deep");
    ASSERT_GE(path.size(), sizeof(sockaddr_un::sun_path));

    HookChannel::Listener listener;
    ASSERT_TRUE(listener.Open(path));
    const int connected = HookChannel::Connect(path);
    EXPECT_GE(connected, 0);
    if (connected >= 0)
        ::close(connected);
}

TEST(HookFrameTest, AHeaderThatLiesNeverWritesPastTheBlock)
{
    std::vector<std::uint8_t> block(kHookFrameHeaderSize + 8, 0);
    const std::vector<std::uint8_t> pixels(64, 0xAB);
    const SHookFrameHeader lying{800, 666, 32, 0x7FFFFFFF};
    EXPECT_EQ(WriteHookFrame(block.data(), block.size(), lying, pixels.data(), pixels.size()), 8u);
    EXPECT_EQ(ReadHookFrameHeader(block.data()).size, 0x7FFFFFFF);
    EXPECT_EQ(block.back(), 0xAB);
    EXPECT_EQ(WriteHookFrame(block.data(), 4, lying, pixels.data(), pixels.size()), 0u);
}

} // namespace
