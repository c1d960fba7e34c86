#include "SelectEngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/LinkCloseReason.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/ReactorServiceHandlerBase.h"
#include "protocol/FrameHeader.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <pthread.h>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

using namespace SelectTest;
using Network::Testing::RecordingHandler;

namespace {

// Sends every frame it receives straight back.
class EchoHandler : public RecordingHandler {
public:
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override
    {
        const Bytes frame = Network::Testing::UnreadBytes(*packet);
        return GetSession()->SendMsgPacket(Network::Testing::PacketOf(frame));
    }
};

// Answers the high-water callback as told and counts the calls.
class HighWaterHandler : public RecordingHandler {
public:
    explicit HighWaterHandler(std::int32_t answer) : m_answer(answer) {}
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override
    {
        ++calls;
        return m_answer;
    }
    std::atomic<int> calls{0};

private:
    std::int32_t m_answer;
};

Tamsel::PacketPtr PacketOf(const Bytes& bytes)
{
    return Network::Testing::PacketOf(bytes);
}

Bytes Concatenated(const std::vector<Bytes>& frames)
{
    Bytes all;
    for (const Bytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

} // namespace

// Frames arrive whole however the stream cuts them: several in one read, one over many reads.
TEST(SelectSessionTest, EchoOnAWorkerAndOnTheGlobalReactor)
{
    for (const char* worker : {"A", "Global"}) {
        SCOPED_TRACE(worker);
        SelectManager manager;
        manager.makeHandler = [] { return LinkEventHandlerPtr(new EchoHandler()); };
        SelectEngine running(manager, {"A"});
        ServiceInfo* service = running.AddService("echo", eProtocolTCP, worker);
        ClientSocket client = running.OpenLink(service);
        EXPECT_EQ(manager.Links().at(0).session->GetWorkerName(), worker);

        std::vector<Bytes> frames;
        for (std::uint32_t size : {4u, 64u, 5000u, 16000u, 300u})
            frames.push_back(TaggedFrame(static_cast<std::uint32_t>(frames.size()), size));
        ASSERT_TRUE(client.SendAll(Concatenated(frames)));
        const Bytes trickled = TaggedFrame(99, 700);
        for (std::uint8_t byte : trickled)
            ASSERT_TRUE(client.SendAll({byte}));
        frames.push_back(trickled);

        EXPECT_EQ(running.ReceiveFrames(client, frames.size()), frames);
        EXPECT_GT(service->SentBytes.Get(), 0u);
    }
}

// Beyond the 62 links that a backend of the default capacity leaves a worker for its sockets.
TEST(SelectSessionTest, AWorkerWhoseBackendHasNoLimitServesAHundredLinks)
{
    constexpr std::uint32_t kLinks = 100;
    ScopedBackendCapacity unlimited(0);
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new EchoHandler()); };
    SelectEngine running(manager, {"A"});
    ServiceInfo* service = running.AddService("many", eProtocolTCP, "A");
    std::vector<ClientSocket> clients;
    for (std::uint32_t link = 0; link < kLinks; ++link)
        clients.push_back(running.OpenLink(service));
    ASSERT_EQ(manager.Links().size(), kLinks);
    for (std::uint32_t link = 0; link < kLinks; ++link)
        ASSERT_TRUE(clients[link].SendAll(TaggedFrame(link, 100)));
    for (std::uint32_t link = 0; link < kLinks; ++link)
        EXPECT_EQ(running.ReceiveFrames(clients[link], 1), std::vector<Bytes>{TaggedFrame(link, 100)}) << link;
    for (std::uint32_t link = 0; link < kLinks; ++link)
        EXPECT_TRUE(manager.Recorder(link).Closes().empty()) << link;
}

TEST(SelectSessionTest, SendersOnSeveralThreadsKeepTheirOrder)
{
    SelectManager manager;
    SelectEngine running(manager, {"A"});
    ClientSocket client = running.OpenLink(running.AddService("fan-in", eProtocolTCP, "A"));
    INetworkSession* session = manager.Links().at(0).session;
    session->SetOutMsgHighWaterMark(1u << 30);

    constexpr std::uint32_t kThreads = 4, kEach = 500;
    std::vector<std::thread> senders;
    for (std::uint32_t t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (std::uint32_t i = 0; i < kEach; ++i)
                EXPECT_TRUE(session->SendMsgPacket(PacketOf(TaggedFrame(t << 16 | i, 40 + (i * 37) % 3000))));
        });
    for (auto& sender : senders)
        sender.join();

    const std::vector<Bytes> frames = running.ReceiveFrames(client, kThreads * kEach);
    ASSERT_EQ(frames.size(), kThreads * kEach);
    std::vector<std::uint32_t> next(kThreads, 0);
    for (const Bytes& frame : frames) {
        const std::int64_t tag = TagOf(frame);
        ASSERT_GE(tag, 0) << "a frame arrived damaged";
        const auto thread = static_cast<std::uint32_t>(tag >> 16);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(static_cast<std::uint32_t>(tag & 0xFFFF), next[thread]++);
    }
}

// At the mark the handler may drop what waits: a frame already partly on the wire still goes out
// whole, so the peer never reads a cut frame followed by another one's bytes.
TEST(SelectSessionTest, DroppingAtTheHighWaterMarkKeepsTheStreamWhole)
{
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new HighWaterHandler(1)); };
    SelectEngine running(manager, {"A"});
    ClientSocket client = running.OpenLink(running.AddService("flood", eProtocolTCP, "A"), true);
    INetworkSession* session = manager.Links().at(0).session;
    auto* handler = static_cast<HighWaterHandler*>(&manager.Recorder(0));
    OutMsgQueue& queue = session->GetOutMsgQueue();
    // A queue that stands still on a busy machine may only wait for its worker: the socket is full
    // only once it takes no more.
    pollfd socket{dynamic_cast<Reactor_Service_Handler_Base*>(session)->GetHandle(), POLLOUT, 0};
    const auto socketTakesMore = [&] { return ::poll(&socket, 1, 0) == 1 && (socket.revents & POLLOUT) != 0; };

    std::uint32_t tag = 0;
    std::vector<Bytes> frames;
    for (int round = 0; round < 5; ++round) {
        // The peer reads a little, the worker fills the socket again, in mid-frame most likely
        // (the sizes do not fit its buffer evenly), and stalls with frames waiting.
        for (int i = 0; i < 3 && round > 0; ++i)
            frames.push_back(client.ReceiveFrame());
        session->SetOutMsgHighWaterMark(1u << 30);
        for (int i = 0; i < 30; ++i, ++tag)
            ASSERT_TRUE(session->SendMsgPacket(PacketOf(TaggedFrame(tag, 3000 + (tag * 7919) % 13000))));
        std::size_t waiting = queue.Size();
        for (int still = 0; still < 5;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::size_t now = queue.Size();
            still = now == waiting && !socketTakesMore() ? still + 1 : 0;
            waiting = now;
        }
        session->SetOutMsgHighWaterMark(1);
        EXPECT_FALSE(session->SendMsgPacket(PacketOf(TaggedFrame(tag++, 100))));
        EXPECT_EQ(queue.Size(), 0u);
    }
    EXPECT_EQ(handler->calls, 5);

    session->SetOutMsgHighWaterMark(1u << 30);
    EXPECT_TRUE(session->SendMsgPacket(PacketOf(TaggedFrame(0xFFFFFF, 100))));
    // Until the marker, the end of the stream, or a damaged frame.
    while (frames.empty() || (TagOf(frames.back()) >= 0 && TagOf(frames.back()) != 0xFFFFFF))
        frames.push_back(client.ReceiveFrame());
    std::int64_t last = -1;
    for (const Bytes& frame : frames) {
        const std::int64_t got = TagOf(frame);
        ASSERT_GE(got, 0) << "a frame arrived damaged after " << last;
        EXPECT_GT(got, last);
        last = got;
    }
    EXPECT_EQ(last, 0xFFFFFF);
}

TEST(SelectSessionTest, ClosingAtTheHighWaterMarkTellsTheHandler)
{
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new HighWaterHandler(2)); };
    SelectEngine running(manager, {"A"});
    ClientSocket client = running.OpenLink(running.AddService("flood", eProtocolTCP, "A"), true);
    INetworkSession* session = manager.Links().at(0).session;
    auto* handler = static_cast<HighWaterHandler*>(&manager.Recorder(0));
    session->SetOutMsgHighWaterMark(4);
    // Sends from this thread race the worker's writes; the close itself runs on the worker.
    for (std::uint32_t tag = 0; tag < 100000 && session->SendMsgPacket(PacketOf(TaggedFrame(tag, 16000))); ++tag) {
    }
    EXPECT_EQ(handler->calls, 1);
    EXPECT_TRUE(WaitUntil([&] { return !handler->Closes().empty(); }));
    EXPECT_EQ(handler->Closes(), (std::vector<std::uint8_t>{eLinkCloseHighWaterMark}));
    EXPECT_TRUE(client.SeesClosed());
}

TEST(SelectSessionTest, PeerCloseAndShutDownEachTellTheHandlerOnce)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    SelectEngine running(manager, {"A"});
    ServiceInfo* service = running.AddService("closing", eProtocolTCP, "A");
    {
        ClientSocket leaving = running.OpenLink(service);
    }
    ClientSocket staying = running.OpenLink(service);
    EXPECT_TRUE(WaitUntil([&] { return !manager.Recorder(0).Closes().empty(); }));
    EXPECT_EQ(manager.Recorder(0).Closes(), (std::vector<std::uint8_t>{eLinkClosePeerDisconnect}));
    EXPECT_TRUE(logs.Contains("closed gracefully. Remote address: [127.0.0.1:", "Network"));

    // The worker may close and drop the session as soon as the first call returns: the test holds
    // it for its second call.
    auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(manager.Links().at(1).session);
    ASSERT_NE(session, nullptr);
    session->AddRef();
    session->ShutDown(eLinkCloseOperationTimeOut, true);
    session->ShutDown(eLinkCloseLocal, true);
    EXPECT_TRUE(staying.SeesClosed());
    EXPECT_TRUE(WaitUntil([&] { return !manager.Recorder(1).Closes().empty(); }));
    EXPECT_EQ(manager.Recorder(1).Closes(), (std::vector<std::uint8_t>{eLinkCloseOperationTimeOut}));
    session->Release();
    EXPECT_TRUE(WaitUntil([&] { return AllLinksGone(*service); }));
}

TEST(SelectSessionTest, RefusedLinkIsClosedAtOnce)
{
    SelectManager manager;
    manager.refuse = true;
    SelectEngine running(manager, {"A"});
    ServiceInfo* service = running.AddService("refused", eProtocolTCP, "A");
    SLoopback link = ConnectLoopback();
    ASSERT_EQ(running.engine->GetImp().AssignAcceptedLink(link.accepted, link.peer, service), 0);
    EXPECT_TRUE(link.client.SeesClosed());
    EXPECT_TRUE(WaitUntil([&] { return AllLinksGone(*service); }));
}

// Sessions closed from threads that do not serve them, while their peers close and others send:
// every handler hears exactly one OnClose (run under TSan).
TEST(SelectSessionTest, ShutDownStormFromForeignThreads)
{
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new EchoHandler()); };
    SelectEngine running(manager, {"A", "B"});
    constexpr std::size_t kLinks = 24;
    ServiceInfo* onA = running.AddService("stormA", eProtocolTCP, "A");
    ServiceInfo* onB = running.AddService("stormB", eProtocolTCP, "B");
    std::vector<ClientSocket> clients;
    for (std::size_t i = 0; i < kLinks; ++i)
        clients.push_back(running.OpenLink(i % 2 ? onB : onA));
    // The test holds each session, so that its threads may still call one that has just closed.
    std::vector<Reactor_Service_Handler_Base*> sessions;
    for (const auto& link : manager.Links()) {
        sessions.push_back(dynamic_cast<Reactor_Service_Handler_Base*>(link.session));
        ASSERT_NE(sessions.back(), nullptr);
        sessions.back()->AddRef();
    }

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (std::size_t i = 0; i < kLinks; ++i) {
                Reactor_Service_Handler_Base* session = sessions[(i + static_cast<std::size_t>(t) * 5) % kLinks];
                session->SendMsgPacket(PacketOf(TaggedFrame(static_cast<std::uint32_t>(i), 500)));
                session->ShutDown(static_cast<std::uint8_t>(t), true);
            }
        });
    threads.emplace_back([&] {
        while (!go)
            std::this_thread::yield();
        for (std::size_t i = 0; i < kLinks; i += 3)
            clients[i] = ClientSocket();
    });
    go = true;
    for (auto& thread : threads)
        thread.join();

    for (std::size_t i = 0; i < kLinks; ++i) {
        EXPECT_TRUE(WaitUntil([&] { return !manager.Recorder(i).Closes().empty(); })) << i;
        if (clients[i].Get() >= 0) {
            EXPECT_TRUE(clients[i].SeesClosed()) << i;
        }
    }
    running.Stop();
    for (std::size_t i = 0; i < kLinks; ++i)
        EXPECT_EQ(manager.Recorder(i).Closes().size(), 1u) << i;
    for (Reactor_Service_Handler_Base* session : sessions)
        session->Release();
}

namespace {

// CPU time the thread has used so far, in clock ticks.
long ThreadCpuTicks(std::int32_t threadId)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name (which may hold spaces) start at the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stol(field);
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

} // namespace

// Idle links must not keep their reactor busy: write events are asked for only while something
// waits to be written. A bound far above idle and far below a spinning thread.
TEST(SelectSessionTest, IdleLinksCostTheirWorkersAlmostNoCpu)
{
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new EchoHandler()); };
    SelectEngine running(manager, {"A", "B"});
    ServiceInfo* onA = running.AddService("idleA", eProtocolTCP, "A");
    ServiceInfo* onB = running.AddService("idleB", eProtocolTCP, "B");
    std::vector<ClientSocket> clients;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(running.OpenLink(i % 2 ? onB : onA));
        // One exchange each, so every link has written once.
        ASSERT_TRUE(clients.back().SendAll(TaggedFrame(static_cast<std::uint32_t>(i), 32)));
        ASSERT_EQ(TagOf(clients.back().ReceiveFrame()), i);
    }
    const std::vector<std::int32_t> threads = {running.engine->GetImp().GetWorker("A")->GetThreadId(),
                                               running.engine->GetImp().GetWorker("B")->GetThreadId()};
    std::vector<long> before;
    for (std::int32_t thread : threads)
        before.push_back(ThreadCpuTicks(thread));
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (std::size_t i = 0; i < threads.size(); ++i)
        EXPECT_LT(ThreadCpuTicks(threads[i]) - before[i], ticksPerSecond / 4) << "worker " << i;
}

// A readable or writable event that finds nothing to do (another wake-up took it, a signal came)
// means try again later, never a broken link.
TEST(SelectSessionTest, AReadOrWriteThatWouldBlockKeepsTheLink)
{
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new EchoHandler()); };
    SelectEngine running(manager, {});
    ClientSocket client = running.OpenLink(running.AddService("calm", eProtocolTCP, "Global"));
    auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(manager.Links().at(0).session);
    ASSERT_NE(session, nullptr);
    // This thread runs the global reactor: it may play its events.
    session->HandleRead(session->GetHandle());
    session->HandleWrite(session->GetHandle());
    EXPECT_FALSE(session->IsShuttingDown());
    ASSERT_TRUE(client.SendAll(TaggedFrame(5, 64)));
    const std::vector<Bytes> echoed = running.ReceiveFrames(client, 1);
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(TagOf(echoed[0]), 5);
}

// Writes to a link that can no longer send end the link with an error, never the process: the
// default action of SIGPIPE is put back (and the signal let through) to show it.
TEST(SelectSessionDeathTest, SendingOnABrokenPipeDoesNotRaiseSigpipe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SelectManager manager;
            SelectEngine running(manager, {});
            ClientSocket client = running.OpenLink(running.AddService("pipe", eProtocolTCP, "Global"));
            auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(manager.Links().at(0).session);
            std::signal(SIGPIPE, SIG_DFL);
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
            ::shutdown(session->GetHandle(), SHUT_WR);
            session->SendMsgPacket(PacketOf(TaggedFrame(1, 100)));
            running.PumpUntil([&] { return !manager.Recorder(0).Closes().empty(); });
            std::exit(manager.Recorder(0).Closes() == std::vector<std::uint8_t>{eLinkCloseWriteError} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
