#include "SelectEngineTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorTimerHandlers.h"
#include "network/reactor/ReactorWorker.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace SelectTest;

namespace {

Tamsel::Vector<Tamsel::String> Names(std::initializer_list<const char*> names)
{
    Tamsel::Vector<Tamsel::String> list;
    for (const char* name : names)
        list.push_back(name);
    return list;
}

// Runs the call on another thread and tells whether it came back within the guard.
bool ReturnsInTime(const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    return done.wait_for(kHangGuard) == std::future_status::ready;
}

} // namespace

TEST(SelectEngineTest, InitializeSkipsReservedAndRepeatedWorkerNames)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    Network_Reactor engine;
    EXPECT_EQ(engine.GetEngineType(), 0);
    EXPECT_EQ(engine.Initialize(&manager, 4, 0), -1);
    ASSERT_EQ(engine.Initialize(&manager, Names({"A", "Global", "A", "B"})), 0);
    EXPECT_NE(engine.GetImp().GetWorker("A"), nullptr);
    EXPECT_NE(engine.GetImp().GetWorker("B"), nullptr);
    EXPECT_EQ(engine.GetImp().GetWorker("Global"), nullptr);
    EXPECT_TRUE(logs.Contains("Invalid worker names. Global Reactor name is reserved!", "Network"));
    EXPECT_TRUE(logs.Contains("Duplicated worker names: A", "Network"));
    EXPECT_EQ(engine.GetImp().GetWorker("A")->GetOwner(), &engine.GetImp());
    engine.SendStop();
    engine.Wait();
}

TEST(SelectEngineTest, ServiceRecordsAndTheirWorkers)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    SelectEngine running(manager, {"A"});
    Network_Reactor& engine = *running.engine;
    ServiceInfo* onA = running.AddService("onA", eProtocolTCP, "A");
    ASSERT_NE(onA, nullptr);
    EXPECT_EQ(onA->WorkerName, "A");
    // "Global" itself, an empty name and an unknown one all end on the global reactor, with the warning.
    for (const char* worker : {"Global", "", "nobody"}) {
        const std::string name = std::string("svc-") + worker;
        ServiceInfo* service = running.AddService(name.c_str(), eProtocolTCP, worker);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->WorkerName, "Global");
        EXPECT_TRUE(logs.Contains(std::string("worker ") + worker + " does NOT exist. Change to global Global .",
                                  "Network"));
    }
    ServiceInfoBase again("onA", SRawAddr("127.0.0.1", 1), true, eProtocolUDP, 2, "", "", 0, -1);
    EXPECT_EQ(engine.AddServiceInfo(again), -1);
    EXPECT_EQ(engine.GetServiceInfo("onA"), onA);
    EXPECT_EQ(onA->Protocol, eProtocolTCP);
    EXPECT_TRUE(logs.Contains("EndPoint already exist.onA", "Network"));
    EXPECT_EQ(engine.GetServiceInfo("missing"), nullptr);
    EXPECT_TRUE(logs.Contains("NOT exist missing", "Network"));
}

TEST(SelectEngineTest, LinkOperationsRefuseWhatTheyCannotServe)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    SelectEngine running(manager, {});
    Network_Reactor& engine = *running.engine;
    running.AddService("tcp", eProtocolTCP, "");
    running.AddService("udp", eProtocolUDP, "");
    running.AddService("https", eProtocolHTTPS, "");
    struct SCase {
        const char* service;
        std::function<std::int32_t()> call;
        const char* line;
    };
    const std::vector<SCase> cases = {
        {"missing", [&] { return engine.TCP_Connect("missing", 0); }, "service info not defined. missing"},
        {"udp", [&] { return engine.Add_TCP_Acceptor("udp", 5); }, "wrong protocol type."},
        {"tcp", [&] { return engine.UDP_Connect("tcp", 0); }, "wrong protocol type."},
        {"https", [&] { return engine.Add_TCP_Acceptor("https", 5); }, "is configured as HTTPS"},
    };
    for (const SCase& c : cases) {
        logs.Clear();
        EXPECT_EQ(c.call(), -1) << c.service;
        EXPECT_TRUE(logs.Contains(c.line, "Network")) << c.service;
    }
}

TEST(SelectEngineTest, RunOnceRefusesNoTimeAndAStoppedEngine)
{
    SelectManager manager;
    SelectEngine running(manager, {});
    EXPECT_EQ(running.engine->RunOnce(0), -1);
    EXPECT_EQ(running.engine->RunOnce(-5), -1);
    EXPECT_EQ(running.engine->RunOnce(1), 0);
    EXPECT_TRUE(running.PumpUntil([&] { return manager.TickedWorkers().count("Global") == 1; }));
    running.Stop();
    EXPECT_EQ(running.engine->RunOnce(10), -1);
}

// A worker whose thread never got its start signal must neither keep Wait waiting nor run later.
TEST(SelectEngineTest, StopBeforeStartEndsEveryWorker)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    Network_Reactor engine;
    ASSERT_EQ(engine.Initialize(&manager, Names({"A", "B"})), 0);
    engine.SendStop();
    EXPECT_TRUE(ReturnsInTime([&] { engine.Wait(); }));
    EXPECT_TRUE(logs.Contains("I am not running.", "Network"));
    // A start after the stop ends at once as well.
    engine.Start();
    EXPECT_TRUE(ReturnsInTime([&] { engine.Wait(); }));
    EXPECT_FALSE(engine.GetImp().GetWorker("A")->GetReactor()->IsRunning());
}

TEST(SelectEngineTest, StopWhileAWorkerIsStillStartingEndsIt)
{
    SelectManager manager;
    Network_Reactor engine;
    ASSERT_EQ(engine.Initialize(&manager, Names({"A", "B", "C", "D"})), 0);
    // The stop races the threads on their way into their loops.
    engine.Start();
    engine.SendStop();
    EXPECT_TRUE(ReturnsInTime([&] { engine.Wait(); }));
}

TEST(SelectEngineTest, RunBlockedReturnsWhenAnotherThreadStops)
{
    SelectManager manager;
    Network_Reactor engine;
    ASSERT_EQ(engine.Initialize(&manager, Names({"A"})), 0);
    auto blocked = std::async(std::launch::async, [&] { return engine.RunBlocked(); });
    EXPECT_TRUE(WaitUntil([&] { return manager.TickedWorkers().size() == 2; }));
    engine.SendStop();
    ASSERT_EQ(blocked.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(blocked.get(), 0);
    engine.Wait();
    EXPECT_EQ(manager.TickedWorkers(), (std::set<std::string>{"A", "Global"}));
}

// Timers run on the global reactor in the engine's virtual time.
class SelectTimerTest : public ::testing::Test {
protected:
    SelectTimerTest() : clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000))), clockGuard(clock)
    {
        EXPECT_EQ(engine.Initialize(&manager, {}), 0);
    }
    ~SelectTimerTest() override
    {
        engine.SendStop();
        engine.Wait();
    }

    // Moves the clock on and runs the global reactor until it has nothing due.
    void Advance(std::int64_t milliseconds)
    {
        clock.Advance(std::chrono::milliseconds(milliseconds));
        for (int i = 0; i < 3; ++i)
            engine.RunOnce(1);
    }

    Tamsel::ScopedLogCapture logs;
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock clockGuard;
    SelectManager manager;
    Network_Reactor engine;
};

TEST_F(SelectTimerTest, PeriodsBeyondHalfAnHourKeepTheirLength)
{
    constexpr std::int32_t kHour = 3'600'000;
    auto* timer = static_cast<Reactor_Timer_Handler*>(engine.RegisterTimer(kHour, true));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetInterval().tv_sec, 3600);
    EXPECT_EQ(timer->GetInterval().tv_usec, 0);
    Advance(kHour - 1000);
    EXPECT_EQ(manager.TimerExpiries(), 0);
    Advance(2000);
    EXPECT_EQ(manager.TimerExpiries(), 1);
    EXPECT_EQ(engine.UnRegisterTimer(timer), 0);
}

TEST_F(SelectTimerTest, NoPeriodMeansASecondAndAOneShotStopsOnceAccepted)
{
    auto* timer = static_cast<Reactor_Timer_Handler*>(engine.RegisterTimer(0, false));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetInterval().tv_sec, 1);
    manager.timerAnswer = false;
    Advance(1001);
    Advance(1001);
    EXPECT_EQ(manager.TimerExpiries(), 2);
    manager.timerAnswer = true;
    Advance(1001);
    Advance(1001);
    Advance(1001);
    EXPECT_EQ(manager.TimerExpiries(), 3);
    EXPECT_EQ(engine.UnRegisterTimer(timer), 0);
}

TEST_F(SelectTimerTest, RegistrationsBelongToTheGlobalReactorsThread)
{
    // Before the first round any thread may set up.
    IEventHandler* early = nullptr;
    std::thread([&] { early = engine.RegisterTimer(100, true); }).join();
    ASSERT_NE(early, nullptr);
    engine.RunOnce(1);
    IEventHandler* late = early;
    std::int32_t removed = 0;
    std::thread([&] {
        late = engine.RegisterTimer(100, true);
        removed = engine.UnRegisterTimer(early);
    }).join();
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(removed, -1);
    EXPECT_TRUE(logs.Contains("RegisterTimer must be called from global reactor's thread. current thread: ", "Network"));
    EXPECT_TRUE(
        logs.Contains("UnRegisterTimer must be called from global reactor's thread. current thread: ", "Network"));
    EXPECT_EQ(engine.UnRegisterTimer(early), 0);
}
