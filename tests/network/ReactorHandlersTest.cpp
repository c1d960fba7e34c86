#include "ReactorTestSupport.h"

#include "network/reactor/ReactorTimerHandlers.h"
#include "network/reactor/ReactorWorker.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

using namespace Network;
using namespace ReactorTest;

namespace {

// Records what the reactor's relays tell the application.
class FakeManager : public ILinkEventHandlerManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo*, INetworkSession*) override { return {}; }
    bool OnTimer(IEventHandler*) override
    {
        ++timers;
        return timerAnswer;
    }
    void OnSignal(IEventHandler*, std::int32_t signalNumber) override { signals.push_back(signalNumber); }
    void OnLogicUpdate(const Tamsel::String& workerName) override
    {
        std::lock_guard lock(mutex);
        lastWorker = workerName;
        ++updates;
    }
    void OnConnectFailed(ServiceInfo*) override {}
    void OnExit() override {}

    int timers = 0;
    bool timerAnswer = true;
    std::vector<std::int32_t> signals;
    std::mutex mutex;
    Tamsel::String lastWorker;
    std::atomic<int> updates{0};
};

} // namespace

TEST(ReactorTimerHandlerTest, PeriodIsHeldAsSecondsAndMicroseconds)
{
    FakeManager manager;
    auto* timer = new Reactor_Timer_Handler(&manager, true, 2500);
    EXPECT_EQ(timer->GetInterval().tv_sec, 2);
    EXPECT_EQ(timer->GetInterval().tv_usec, 500000);
    auto* next = new Reactor_Timer_Handler(&manager, true, 1);
    EXPECT_EQ(next->GetHandle(), timer->GetHandle() + 1);
    next->HandleExit();
    timer->HandleExit();
}

TEST_F(ReactorFixture, OneShotTimerIsDisarmedOnlyWhenTheManagerAccepts)
{
    for (bool accepted : {true, false}) {
        FakeManager manager;
        manager.timerAnswer = accepted;
        auto* timer = new Reactor_Timer_Handler(&manager, false, 100);
        ASSERT_EQ(reactor.RegisterHandler(timer), 0);
        ASSERT_EQ(reactor.RegisterEventTimer(&timer->GetInterval(), timer), 0);
        for (int i = 0; i < 3; ++i) {
            Advance(101);
            Passes(2);
        }
        EXPECT_EQ(manager.timers, accepted ? 1 : 3);
        ASSERT_EQ(reactor.RemoveHandler(timer, true), 0); // deletes itself
    }
}

TEST_F(ReactorFixture, SignalHandlerReportsEachCatch)
{
    Reactor::SetSignalReactor(&reactor);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &previous);
    FakeManager manager;
    auto* handler = new Reactor_Signal_Handler(&manager, SIGINT);
    ASSERT_EQ(reactor.RegisterHandler(handler), 0);
    ASSERT_EQ(reactor.RegisterEvents(handler, EV_SIGNAL), 0);
    std::raise(SIGINT);
    std::raise(SIGINT);
    Passes(1);
    EXPECT_EQ(manager.signals, (std::vector<std::int32_t>{SIGINT, SIGINT}));
    reactor.Finalize(); // the handler deletes itself on exit
    ::sigaction(SIGINT, &previous, nullptr);
}

TEST_F(ReactorFixture, LogicUpdateTimersNameTheirWorker)
{
    FakeManager manager;
    auto* worker = new Reactor_Timer_Handler_Worker_Logic_Update(&manager, "w1");
    auto* global = new Reactor_Timer_Handler_Global_Logic_Update(&manager);
    EXPECT_EQ(worker->GetInterval().tv_usec, 30000);
    for (IEventHandler* timer : std::initializer_list<IEventHandler*>{worker, global}) {
        ASSERT_EQ(reactor.RegisterHandler(timer), 0);
        ASSERT_EQ(reactor.RegisterEventTimer(&worker->GetInterval(), timer), 0);
    }
    Advance(31);
    Passes(2);
    EXPECT_EQ(manager.updates.load(), 2);
    Advance(31);
    Passes(2);
    EXPECT_EQ(manager.updates.load(), 4);
    EXPECT_EQ(manager.lastWorker, "Global");
}

TEST(ReactorWorkerTest, RunsItsLogicTickOnItsOwnThread)
{
    Tamsel::ScopedLogCapture logs;
    FakeManager manager;
    Reactor_Worker worker("w7", &manager);
    ASSERT_EQ(worker.Initialize(), 0);
    worker.Start();
    for (int i = 0; i < 2000 && manager.updates.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Stop();
    worker.Wait();
    EXPECT_GE(manager.updates.load(), 3);
    EXPECT_EQ(manager.lastWorker, "w7");
}
