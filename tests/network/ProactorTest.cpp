#include "ProactorTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "engine/log/MemoryLogListener.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorWorker.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Network;
using namespace ProactorTest;

namespace {

// A result made by hand and posted: it counts its completions in a shared table.
class SyntheticResult : public Asynch_Result {
public:
    SyntheticResult(std::vector<std::atomic<int>>& completions, std::size_t index, bool throws = false)
        : Asynch_Result(AsynchHandlerPtr(), Tamsel::PacketPtr(), 0), m_completions(completions), m_index(index),
          m_throws(throws)
    {
    }
    void complete(std::uint32_t bytes, int success, std::uintptr_t key, EIoError error) override
    {
        _StoreOutcome(bytes, success, key, error);
        m_completions[m_index].fetch_add(1, std::memory_order_relaxed);
        lastThread.store(Tamsel::Thread::GetCurrentThreadId());
        lastSuccess.store(success);
        if (m_throws)
            throw std::runtime_error("handler failed on purpose");
    }
    void Fail(EIoError error) { _error = error; }

    static inline std::atomic<std::uint32_t> lastThread{0};
    static inline std::atomic<int> lastSuccess{-1};

private:
    std::vector<std::atomic<int>>& m_completions;
    std::size_t m_index;
    bool m_throws;
};

// A handler whose cancel records the order in which the stop reached it.
class OrderedHandler : public Asynch_Handler {
public:
    OrderedHandler(std::vector<SocketHandle>& order, SocketHandle socket, std::function<void()> onCancel = {})
        : m_order(order), m_onCancel(std::move(onCancel))
    {
        handle(socket);
    }
    std::int32_t cancel() override
    {
        m_order.push_back(handle());
        if (m_onCancel)
            m_onCancel();
        return 0;
    }

private:
    std::vector<SocketHandle>& m_order;
    std::function<void()> m_onCancel;
};

// A proactor whose worker threads can be refused, as a system out of threads does.
class ThreadlessProactor : public Proactor {
public:
    using Proactor::Proactor;

protected:
    bool _CreateWorkerThread(Tamsel::Thread&, WorkerThread&) override { return false; }
};

struct RunningProactor {
    explicit RunningProactor(std::int32_t threads) : proactor(threads, &manager, 0)
    {
        EXPECT_EQ(proactor.Initialize(), 0);
        proactor.Start();
    }
    ~RunningProactor() { Stop(); }
    void Stop()
    {
        if (stopped)
            return;
        stopped = true;
        proactor.SendStop();
        proactor.Wait();
    }
    CountingManager manager;
    Proactor proactor;
    bool stopped = false;
};

} // namespace

TEST(ProactorTest, PostedResultsFromFourThreadsCompleteExactlyOnce)
{
    Tamsel::ScopedLogCapture logs;
    // Every result writes Debug lines; only what matters here is kept.
    Tamsel::FindLog("Network")->SetLevel(Tamsel::LOG_LEVEL_FATAL);
    constexpr std::size_t kThreads = 4, kEach = 25000, kTotal = kThreads * kEach, kThrowEvery = 5000;
    std::vector<std::atomic<int>> completions(kTotal);
    {
        RunningProactor running(6);
        std::vector<std::thread> posters;
        for (std::size_t t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                for (std::size_t i = t * kEach; i < (t + 1) * kEach; ++i)
                    running.proactor.post_completion(new SyntheticResult(completions, i, i % kThrowEvery == 0));
            });
        for (auto& poster : posters)
            poster.join();
        ASSERT_TRUE(WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; }));
    }
    std::size_t wrong = 0;
    for (const auto& count : completions)
        wrong += count.load() != 1;
    EXPECT_EQ(wrong, 0u);
    std::size_t fatal = 0;
    for (const auto& line : logs.Lines())
        fatal += line.level == Tamsel::LOG_LEVEL_FATAL && line.message.find("handler failed on purpose") != std::string::npos;
    EXPECT_EQ(fatal, kTotal / kThrowEvery);
}

TEST(ProactorTest, AThrowingHandlerKeepsItsWorker)
{
    Tamsel::ScopedLogCapture logs;
    std::vector<std::atomic<int>> completions(2);
    RunningProactor running(1);
    running.proactor.post_completion(new SyntheticResult(completions, 0, true));
    ASSERT_TRUE(WaitUntil([&] { return Asynch_Result::GetLiveCount() == 0; }));
    const std::uint32_t worker = SyntheticResult::lastThread.load();
    running.proactor.post_completion(new SyntheticResult(completions, 1));
    ASSERT_TRUE(WaitUntil([&] { return completions[1].load() == 1; }));
    EXPECT_EQ(SyntheticResult::lastThread.load(), worker);
    EXPECT_TRUE(logs.Contains("handler failed on purpose", "Network"));
}

TEST(ProactorTest, APostedErrorMakesAFailedCompletion)
{
    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    Proactor proactor(0, &manager, 0);
    ASSERT_EQ(proactor.Initialize(), 0) << "no thread asked for: the caller runs the loop";
    std::vector<std::atomic<int>> completions(1);
    auto* result = new SyntheticResult(completions, 0);
    result->Fail(EIoError::eConnectionReset);
    ASSERT_EQ(proactor.post_completion(result), 0);
    EXPECT_EQ(proactor.run_events_loop(1000), 1);
    EXPECT_EQ(completions[0].load(), 1);
    EXPECT_EQ(SyntheticResult::lastSuccess.load(), 0);

    errno = 0;
    EXPECT_EQ(proactor.run_events_loop(0), 0);
    EXPECT_EQ(errno, ETIMEDOUT);
    ASSERT_EQ(proactor.post_completion(nullptr), 0);
    EXPECT_EQ(proactor.run_events_loop(0), 1) << "an empty packet is taken, nothing runs";
}

TEST(ProactorTest, InitializeFailsWhenNoWorkerThreadStarts)
{
    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    ThreadlessProactor proactor(4, &manager, 0);
    EXPECT_EQ(proactor.Initialize(), -1);
    EXPECT_EQ(proactor.GetWorkerThreadCount(), 0u);
    EXPECT_TRUE(logs.Contains("no worker thread could be started.", "Network"));
}

TEST(ProactorTest, WaitWithoutARunningProactorReturnsAtOnce)
{
    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    Proactor proactor(2, &manager, 0);
    ASSERT_EQ(proactor.Initialize(), 0);
    proactor.Wait();
    EXPECT_TRUE(logs.Contains("Already stopped!", "Network"));

    proactor.Start();
    proactor.SendStop();
    proactor.Wait();
    logs.Clear();
    proactor.Wait();
    EXPECT_TRUE(logs.Contains("Already stopped!", "Network"));
}

TEST(ProactorTest, StopCancelsSessionsInSocketOrderThenWaitsUpToItsLimit)
{
    Tamsel::ScopedLogCapture logs;
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock clockGuard(clock);
    RunningProactor running(2);
    Proactor& proactor = running.proactor;
    std::vector<SocketHandle> order;
    auto enter = [&](SocketHandle socket, std::function<void()> onCancel = {}) {
        Tamsel::ScopedLock lock(proactor.handlers_.GetMutex());
        proactor.handlers_.GetMap()[static_cast<std::uint32_t>(socket)] =
            AsynchHandlerPtr(new OrderedHandler(order, socket, std::move(onCancel)));
    };
    enter(30);
    enter(7, [&] { enter(3); }); // a session that appears during the stop is cancelled as well
    enter(12);
    // An operation that never completes holds the stop until the limit.
    std::vector<std::atomic<int>> completions(1);
    auto* stuck = new SyntheticResult(completions, 0);
    proactor.SetStopWaitLimits(1000, 200);

    running.Stop();
    EXPECT_EQ(order, (std::vector<SocketHandle>{7, 3, 12, 30}));
    EXPECT_TRUE(proactor.handlers_.GetMap().empty());
    EXPECT_TRUE(logs.Contains("Extra wait pending I/O time 1000 ms, exceed limit, has uncleaned pending I/O(1)"));
    delete stuck;
}

TEST(ProactorTest, StopWithNothingOutstandingDoesNotWait)
{
    Tamsel::ScopedLogCapture logs;
    RunningProactor running(1);
    running.Stop();
    EXPECT_TRUE(logs.Contains("\t\tExtra wait pending I/O time 0 ms"));
    EXPECT_FALSE(logs.Contains("exceed limit"));
}

TEST(ProactorTest, DestructionDeletesQueuedAndPendingResultsWithoutRunningHandlers)
{
    Tamsel::ScopedLogCapture logs;
    Tamsel::SharedPtr<RecordingAsynchHandler> handler;
    StreamPair pair;
    {
        CountingManager manager;
        Proactor proactor(2, &manager, 0);
        ASSERT_EQ(proactor.Initialize(), 0);
        handler = Tamsel::SharedPtr<RecordingAsynchHandler>(new RecordingAsynchHandler());
        std::vector<std::atomic<int>> completions(3);
        for (std::size_t i = 0; i < completions.size(); ++i)
            ASSERT_EQ(proactor.post_completion(new SyntheticResult(completions, i)), 0);
        Asynch_Read_Stream read;
        ASSERT_EQ(read.open(AsynchHandlerPtr(handler), pair.ends[0]), 0);
        ASSERT_EQ(read.read(Tamsel::PacketPtr(new Tamsel::Packet(64, false)), 64), 0);
        EXPECT_EQ(Asynch_Result::GetLiveCount(), 4);
        read.cancel();
        // Never started: the proactor goes with everything still queued.
        for (const auto& count : completions)
            EXPECT_EQ(count.load(), 0);
    }
    EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    EXPECT_TRUE(handler->Records().empty());
    EXPECT_EQ(handler.UseCount(), 1) << "the deleted results let the handler go";
}
