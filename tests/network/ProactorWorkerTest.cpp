#include "ProactorTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/proactor/ProactorWorker.h"
#include "network/reactor/Reactor.h"

#include <climits>
#include <csignal>
#include <thread>
#include <vector>

using namespace Network;
using namespace ProactorTest;
using EState = ProactorHandleTable::EState;

namespace {

// A worker whose own thread never starts: the test thread runs its reactor pass by pass, on a
// clock that moves only when told.
class HeldWorkerFixture : public ::testing::Test {
protected:
    HeldWorkerFixture() : clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000))), clockGuard(clock)
    {
        EXPECT_EQ(worker.Initialize(), 0);
    }

    // Runs the queued requests and whatever is due.
    void Pass() { worker.GetReactor()->RunEventsLoop(1); }
    // A reactor sees the new time for its timers from the pass after the one that read it.
    void Advance(std::int64_t milliseconds)
    {
        clock.Advance(std::chrono::milliseconds(milliseconds));
        Pass();
        Pass();
    }

    Tamsel::ScopedLogCapture logs;
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock clockGuard;
    CountingManager manager;
    Proactor_Worker worker{Proactor_Worker::kName, &manager};
};

class Owner : public Asynch_Handler {
public:
    explicit Owner(std::atomic<bool>& gone) : m_gone(gone) {}
    ~Owner() override { m_gone = true; }

private:
    std::atomic<bool>& m_gone;
};

struct AnsweringCallback : IProactor_Timer_CallBack {
    explicit AnsweringCallback(bool answer) : answer(answer) {}
    bool OnTimer(IEventHandler*) override
    {
        ++fired;
        return answer;
    }
    bool answer;
    std::atomic<int> fired{0};
};

// Tells the journal when the worker lets it go.
class JournalWatcher : public IEventHandler {
public:
    JournalWatcher(std::vector<int>& journal, int id) : IEventHandler(eTimerHandler), m_journal(journal), m_id(id) {}
    void HandleClose() override { m_journal.push_back(m_id); }
    void HandleExit() override {}
    void HandleSignal() override {}
    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}

private:
    std::vector<int>& m_journal;
    int m_id;
};

struct RunningWorker {
    RunningWorker()
    {
        EXPECT_EQ(worker.Initialize(), 0);
        worker.Start();
    }
    ~RunningWorker()
    {
        worker.Stop();
        worker.Wait();
    }
    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    Proactor_Worker worker{Proactor_Worker::kName, &manager};
};

} // namespace

TEST(ProactorTimerTest, PeriodsBecomeSecondsAndMicrosecondsWithoutOverflow)
{
    struct Case {
        std::int64_t milliseconds;
        time_t seconds;
        suseconds_t microseconds;
    };
    const Case cases[] = {{1500, 1, 500000}, {1000, 1, 0}, {999, 0, 999000}, {0, 0, 0},
                          {3'000'000, 3000, 0}, {INT32_MAX, 2147483, 647000}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.milliseconds);
        const timeval value = MakeTimeval(row.milliseconds * 1000);
        EXPECT_EQ(value.tv_sec, row.seconds);
        EXPECT_EQ(value.tv_usec, row.microseconds);
    }
}

TEST_F(HeldWorkerFixture, ALongPeriodIsKeptWholeAndANegativeOneRefused)
{
    IEventHandler* timer = worker.RegisterTimer(3'000'000, false);
    ASSERT_NE(timer, nullptr);
    Pass();
    Advance(2'999'000);
    EXPECT_EQ(manager.timers.load(), 0);
    Advance(2'000);
    EXPECT_EQ(manager.timers.load(), 1);
    worker.UnRegisterTimer(timer);

    EXPECT_EQ(worker.RegisterTimer(-1, true), nullptr);
    std::atomic<bool> gone{false};
    AnsweringCallback callback(true);
    EXPECT_EQ(worker.RegisterTimerWithCallBack(-5, &callback, AsynchHandlerPtr(new Owner(gone)), false), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(logs.Contains("timer period is negative: -5", "Network"));
    Pass();
    EXPECT_EQ(worker.GetHandles().Size(), 0u);
}

TEST_F(HeldWorkerFixture, AFiredOneShotLetsItsOwnerGoAndItsHandleStaysValid)
{
    struct Case {
        bool repeat;
        bool answer;
        int fires;
        bool ownerKept;
    };
    const Case cases[] = {{false, true, 1, false}, {false, false, 3, true}, {true, true, 3, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << row.repeat << ", answer " << row.answer);
        std::atomic<bool> gone{false};
        AnsweringCallback callback(row.answer);
        IEventHandler* timer =
            worker.RegisterTimerWithCallBack(10, &callback, AsynchHandlerPtr(new Owner(gone)), row.repeat);
        Pass();
        for (int period = 0; period < 3; ++period)
            Advance(11);
        EXPECT_EQ(callback.fired.load(), row.fires);
        EXPECT_EQ(!gone, row.ownerKept);
        // The owner's removal is harmless however the timer ended, and lets everything go.
        worker.UnRegisterTimer(timer);
        Pass();
        EXPECT_TRUE(gone);
        EXPECT_EQ(worker.GetHandles().Size(), 0u);
    }
    EXPECT_FALSE(logs.Contains("HandleDelayTask error."));
}

TEST_F(HeldWorkerFixture, ARegistrationThatFailsLaterLeavesAHandleSafeToRemove)
{
    // Signal 99 does not exist: the registration fails on the worker's thread, after the handle
    // was returned.
    IEventHandler* signal = worker.RegisterSignal(99);
    ASSERT_NE(signal, nullptr);
    Pass();
    EXPECT_TRUE(logs.Contains("failed to register signal handler", "Network"));
    EXPECT_TRUE(logs.Contains("HandleDelayTask error.", "Network"));
    EXPECT_EQ(worker.GetHandles().StateOf(signal), EState::eRetired);
    logs.Clear();
    worker.UnRegisterSignal(signal);
    Pass();
    EXPECT_FALSE(logs.Contains("HandleDelayTask error."));
    EXPECT_EQ(worker.GetHandles().Size(), 0u);

    // A handle the worker never gave out is refused.
    worker.UnRegisterTimer(nullptr);
    Pass();
    EXPECT_TRUE(logs.Contains("HandleDelayTask error.", "Network"));
}

TEST_F(HeldWorkerFixture, ARemovalPlacedBeforeTheRegistrationRanCancelsIt)
{
    std::atomic<bool> gone{false};
    AnsweringCallback callback(true);
    IEventHandler* timer = worker.RegisterTimerWithCallBack(10, &callback, AsynchHandlerPtr(new Owner(gone)), true);
    IEventHandler* plain = worker.RegisterTimer(10, true);
    worker.UnRegisterTimer(timer);
    worker.UnRegisterTimer(plain);
    Pass();
    Advance(50);
    EXPECT_EQ(callback.fired.load(), 0);
    EXPECT_EQ(manager.timers.load(), 0);
    EXPECT_TRUE(gone);
    EXPECT_EQ(worker.GetHandles().Size(), 0u);
}

TEST_F(HeldWorkerFixture, TheLogicTickAndSignalsReachTheManager)
{
    Advance(31);
    EXPECT_EQ(manager.logicUpdates.load(), 1);

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR2, &ignore, &previous);
    IEventHandler* signal = worker.RegisterSignal(SIGUSR2);
    Pass();
    std::raise(SIGUSR2);
    Pass();
    EXPECT_EQ(manager.signals.load(), 1);
    worker.UnRegisterSignal(signal);
    Pass();
    ::sigaction(SIGUSR2, &previous, nullptr);
}

TEST(ProactorWorkerTest, RegistrationsStillQueuedGoWithTheWorker)
{
    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    std::atomic<bool> gone{false};
    AnsweringCallback callback(true);
    {
        Proactor_Worker worker(Proactor_Worker::kName, &manager);
        ASSERT_EQ(worker.Initialize(), 0);
        ASSERT_NE(worker.RegisterTimerWithCallBack(10, &callback, AsynchHandlerPtr(new Owner(gone)), true), nullptr);
        ASSERT_NE(worker.RegisterSignal(SIGUSR2), nullptr);
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(callback.fired.load(), 0);
}

TEST(ProactorWorkerTest, ARequestOnTheWorkersThreadTakesEffectAtOnce)
{
    RunningWorker running;
    EState registered = EState::eUnknown, removed = EState::eQueued;
    ASSERT_TRUE(RunOnUnit(running.worker, [&] {
        IEventHandler* timer = running.worker.RegisterTimer(1000, true);
        registered = running.worker.GetHandles().StateOf(timer);
        running.worker.UnRegisterTimer(timer);
        removed = running.worker.GetHandles().StateOf(timer);
    }));
    EXPECT_EQ(registered, EState::eRegistered);
    EXPECT_EQ(removed, EState::eUnknown);
}

TEST(ProactorWorkerTest, RequestsFromThreeThreadsKeepEachThreadsOrder)
{
    RunningWorker running;
    constexpr int kThreads = 3, kEach = 300;
    std::vector<std::vector<int>> journals(kThreads);
    std::vector<std::vector<std::unique_ptr<JournalWatcher>>> watchers(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            watchers[t].push_back(std::make_unique<JournalWatcher>(journals[t], i));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // A removal that overtook its registration would find nothing to close.
                running.worker.register_io_handler(watchers[t][i].get(), -1);
                IEventHandler* timer = running.worker.RegisterTimer(1'000'000, true);
                running.worker.remove_io_handler(watchers[t][i].get());
                running.worker.UnRegisterTimer(timer);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::size_t tracked = 1;
    ASSERT_TRUE(RunOnUnit(running.worker, [&] { tracked = running.worker.GetHandles().Size(); }));
    std::vector<int> expected(kEach);
    for (int i = 0; i < kEach; ++i)
        expected[i] = i;
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(journals[t], expected) << "thread " << t;
    EXPECT_EQ(tracked, 0u);
    EXPECT_FALSE(running.logs.Contains("HandleDelayTask error."));
}
