#include "ReactorTestSupport.h"

#include "engine/system/Thread.h"

#include <csignal>
#include <thread>

using namespace Network;
using namespace ReactorTest;

namespace {

const timeval kHundredMs{0, 100000};

// A backend whose wait passes on the test's clock: it advances the clock by the whole wait, then
// hands over the caught signals and the due timers, as the select backend does after its wait.
class ClockWaitBackend : public IReactor_Imp {
public:
    explicit ClockWaitBackend(Tamsel::ManualClock& clock) : m_clock(clock) {}

    std::int32_t Init(Reactor* reactor) override
    {
        m_reactor = reactor;
        return reactor ? 0 : -1;
    }
    std::int32_t Clear() override { return 0; }
    std::int32_t Dispatch(const timeval* wait) override
    {
        if (wait)
            m_clock.Advance(std::chrono::microseconds(wait->tv_sec * 1000000 + wait->tv_usec));
        m_reactor->_processSignals();
        m_reactor->_processTimeouts();
        return 0;
    }
    std::string GetName() const override { return "clock wait"; }
    std::int32_t RegisterEvent(SEventItem*, std::uint16_t) override { return 0; }
    std::int32_t UnregisterEvent(SEventItem*, std::uint16_t) override { return 0; }

private:
    Tamsel::ManualClock& m_clock;
    Reactor* m_reactor = nullptr;
};

} // namespace

// The wait of a pass lasts until just past the earliest deadline; the timer then fires in that
// very pass, not one pass (and one idle pause) later.
TEST(ReactorWaitTest, ATimerThatFallsDueDuringTheWaitFiresInThatPass)
{
    Tamsel::ManualClock clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000)));
    Tamsel::ScopedClock use(clock);
    std::vector<std::string> journal;
    JournalHandler timer(eTimerHandler, "t", journal);
    Reactor reactor;
    ASSERT_EQ(reactor.Initialize(new ClockWaitBackend(clock)), 0);
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    // Three passes wait their whole 30 ms; the fourth waits the last 11 ms, to just past the
    // deadline.
    int passes = 0;
    while (journal.empty() && passes < 10) {
        reactor.RunEventsLoop(30);
        ++passes;
        EXPECT_EQ(journal.empty(), !reactor.DispatchedLastPass());
    }
    EXPECT_EQ(journal, std::vector<std::string>{"t:timer"});
    EXPECT_EQ(passes, 4);
    reactor.RemoveHandler(&timer, false);
}

// A timer as long as the pass (the 30 ms logic tick) fires at the end of every pass: the bound
// does not end the wait in the millisecond before the timer falls due.
TEST(ReactorWaitTest, ATimerAsLongAsThePassFiresOncePerPass)
{
    Tamsel::ManualClock clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000)));
    Tamsel::ScopedClock use(clock);
    std::vector<std::string> journal;
    JournalHandler timer(eTimerHandler, "t", journal);
    Reactor reactor;
    ASSERT_EQ(reactor.Initialize(new ClockWaitBackend(clock)), 0);
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    const timeval pass = TimeFromMilliseconds(Reactor::kPassMilliseconds);
    ASSERT_EQ(reactor.RegisterEventTimer(&pass, &timer), 0);
    for (int i = 0; i < 10; ++i)
        reactor.RunOnce(Reactor::kPassMilliseconds);
    EXPECT_EQ(journal.size(), 10u);
    reactor.RemoveHandler(&timer, false);
}

TEST_F(ReactorFixture, OnePassRunsSignalThenTimerThenReadThenWrite)
{
    Reactor::SetSignalReactor(&reactor);
    SocketPair pair;
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    auto& timer = Make(eTimerHandler, "timer");
    auto& signal = Make(eSignalHandler, "signal", SIGUSR1);
    // Registered in the reverse of the expected order, so only the pass's own order counts.
    ASSERT_EQ(reactor.RegisterHandler(&io), 0);
    ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ | EV_WRITE), 0);
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    ASSERT_EQ(reactor.RegisterHandler(&signal), 0);
    ASSERT_EQ(reactor.RegisterEvents(&signal, EV_SIGNAL), 0);

    Advance(200);
    std::raise(SIGUSR1);
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"signal:signal", "timer:timer", "io:read", "io:write"}));
    reactor.RemoveHandler(&io, false);
    reactor.RemoveHandler(&timer, false);
    reactor.RemoveHandler(&signal, false);
}

TEST_F(ReactorFixture, TimerFiresOnlyOnceTheTimeIsStrictlyPastItsDeadlineAndDrifts)
{
    auto& timer = Make(eTimerHandler, "t");
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);

    Advance(100);
    Passes(3);
    EXPECT_EQ(CountOf("t:timer"), 0u);
    Advance(1);
    Passes(2);
    EXPECT_EQ(CountOf("t:timer"), 1u);

    // Re-armed from the pass that ran it (101 ms late of the start), not on a fixed grid.
    Advance(100);
    Passes(2);
    EXPECT_EQ(CountOf("t:timer"), 1u);
    Advance(1);
    Passes(2);
    EXPECT_EQ(CountOf("t:timer"), 2u);
}

TEST_F(ReactorFixture, BackwardClockKeepsRemainingDelaysAndForwardJumpFiresOverdueTimersOnce)
{
    auto& slow = Make(eTimerHandler, "slow");
    auto& fast = Make(eTimerHandler, "fast");
    const timeval second{1, 0};
    ASSERT_EQ(reactor.RegisterHandler(&slow), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&second, &slow), 0);
    Advance(200);
    Passes(1);

    clock.SetWall(clock.Wall() - std::chrono::seconds(10));
    Passes(1);
    EXPECT_TRUE(logs.Contains("Time is running backwards, start to correct[", "Network"));
    Advance(799);
    Passes(2);
    EXPECT_EQ(CountOf("slow:timer"), 0u);
    Advance(2);
    Passes(2);
    EXPECT_EQ(CountOf("slow:timer"), 1u);

    ASSERT_EQ(reactor.RegisterHandler(&fast), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &fast), 0);
    clock.SetWall(clock.Wall() + std::chrono::hours(1));
    Passes(3);
    EXPECT_EQ(CountOf("slow:timer"), 2u);
    EXPECT_EQ(CountOf("fast:timer"), 1u);
}

TEST_F(ReactorFixture, RearmingAnUnqueuedTimerMovesItInTheHeap)
{
    auto& timer = Make(eTimerHandler, "t");
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    const timeval tenSeconds{10, 0};
    ASSERT_EQ(reactor.RegisterEventTimer(&tenSeconds, &timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    Advance(150);
    Passes(2);
    EXPECT_EQ(CountOf("t:timer"), 1u);
}

TEST_F(ReactorFixture, TimerHandlerThatReArmsItselfIsInTheHeapOnce)
{
    auto& timer = Make(eTimerHandler, "t");
    timer.onTimer = [&] {
        reactor.UnregisterEvents(&timer, EV_TIMEOUT);
        reactor.RegisterEventTimer(&kHundredMs, &timer);
    };
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    Advance(150);
    Passes(2);
    ASSERT_EQ(CountOf("t:timer"), 1u);
    ASSERT_EQ(reactor.UnregisterEvents(&timer, EV_TIMEOUT), 0);
    Advance(1000);
    Passes(3);
    EXPECT_EQ(CountOf("t:timer"), 1u);
}

// The reactor reaches a handler's entry through the handler itself; that shortcut must never hand
// one reactor another's entry, nor an entry that is gone.
TEST_F(ReactorFixture, ATimerRegisteredWithTwoReactorsKeepsAnEntryInEach)
{
    Reactor other;
    ASSERT_EQ(other.Initialize(new CReactor_Select()), 0);
    auto& timer = Make(eTimerHandler, "t");
    const timeval second{1, 0};
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(other.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    ASSERT_EQ(other.RegisterEventTimer(&second, &timer), 0);

    ASSERT_EQ(other.RemoveHandler(&timer, false), 0);
    std::uint16_t events = 0;
    EXPECT_EQ(other.GetEvents(&timer, &events, nullptr), -1);
    ASSERT_EQ(reactor.GetEvents(&timer, &events, nullptr), 0);
    EXPECT_EQ(events, EV_TIMEOUT);
    Advance(200);
    Passes(1);
    EXPECT_EQ(journal, std::vector<std::string>{"t:timer"});

    // Removed, it has no entry to change; registered again, it starts from a new one.
    ASSERT_EQ(reactor.RemoveHandler(&timer, false), 0);
    EXPECT_EQ(reactor.UnregisterEvents(&timer, EV_TIMEOUT), -1);
    EXPECT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), -1);
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.GetEvents(&timer, &events, nullptr), 0);
    EXPECT_EQ(events, 0);
    reactor.RemoveHandler(&timer, false);
}

TEST_F(ReactorFixture, LoopControl)
{
    EXPECT_EQ(reactor.Run(0), 0);
    EXPECT_EQ(reactor.RunOnce(30), -1);
    EXPECT_FALSE(reactor.IsRunning());

    Reactor counted;
    ASSERT_EQ(counted.Initialize(new CReactor_Select()), 0);
    SocketPair pair;
    auto& writable = Make(eIOHandler, "w", pair.fds[0]);
    ASSERT_EQ(counted.RegisterHandler(&writable), 0);
    ASSERT_EQ(counted.RegisterEvents(&writable, EV_WRITE), 0);
    counted.Run(3);
    EXPECT_EQ(CountOf("w:write"), 3u);
    counted.RemoveHandler(&writable, false);
}

TEST(ReactorThreadTest, ExitFromAnotherThreadEndsRun)
{
    Reactor reactor;
    ASSERT_EQ(reactor.Initialize(new CReactor_Select()), 0);
    std::thread runner([&] { reactor.Run(-1); });
    while (!reactor.IsRunning())
        std::this_thread::yield();
    reactor.Exit();
    runner.join();
    EXPECT_FALSE(reactor.IsRunning());
}

TEST_F(ReactorFixture, RemovalInsideACallbackIsDelayedToTheEndOfTheTurn)
{
    SocketPair pair;
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    for (bool close : {true, false}) {
        journal.clear();
        auto& io = Make(eIOHandler, "io", pair.fds[0]);
        io.onRead = [&] { reactor.RemoveHandler(&io, close); };
        ASSERT_EQ(reactor.RegisterHandler(&io), 0);
        ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ | EV_WRITE), 0);
        Passes(1);
        if (close)
            EXPECT_EQ(journal, (std::vector<std::string>{"io:read", "io:close"}));
        else
            EXPECT_EQ(journal, (std::vector<std::string>{"io:read"}));
        EXPECT_EQ(reactor.GetEventHandlerFromHandle(pair.fds[0]), nullptr);
        EXPECT_TRUE(logs.Contains("delay remove I/O handler, handler: " + std::to_string(pair.fds[0]) +
                                  ", Close: " + (close ? "1" : "0")));
    }
}

// A handler that removes itself inside its callback and registers again before returning keeps
// its one entry: it goes on firing, gets no close, and nothing is left holding a freed entry.
TEST_F(ReactorFixture, HandlerRemovedAndRegisteredAgainInItsCallbackStaysRegistered)
{
    Reactor::SetSignalReactor(&reactor);
    SocketPair pair;
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1); // never read: readable on every pass
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    auto& timer = Make(eTimerHandler, "t");
    auto& signal = Make(eSignalHandler, "s", SIGUSR1);
    auto reRegister = [this](JournalHandler& handler, std::function<std::int32_t()> arm) {
        return [this, &handler, arm] {
            EXPECT_EQ(reactor.RemoveHandler(&handler, true), 0);
            EXPECT_EQ(reactor.RegisterHandler(&handler), 0);
            EXPECT_EQ(arm(), 0);
        };
    };
    io.onRead = reRegister(io, [&] { return reactor.RegisterEvents(&io, EV_READ); });
    timer.onTimer = reRegister(timer, [&] { return reactor.RegisterEventTimer(&kHundredMs, &timer); });
    signal.onSignal = reRegister(signal, [&] { return reactor.RegisterEvents(&signal, EV_SIGNAL); });
    for (IEventHandler* handler : std::initializer_list<IEventHandler*>{&io, &timer, &signal})
        ASSERT_EQ(reactor.RegisterHandler(handler), 0);
    ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    ASSERT_EQ(reactor.RegisterEvents(&signal, EV_SIGNAL), 0);

    // A timer is due by the time the previous pass ended: two passes per round.
    for (int round = 0; round < 3; ++round) {
        Advance(150);
        std::raise(SIGUSR1);
        Passes(2);
    }
    EXPECT_EQ(journal.size(), 12u);
    EXPECT_EQ(CountOf("io:read"), 6u);
    EXPECT_EQ(CountOf("t:timer"), 3u);
    EXPECT_EQ(CountOf("s:signal"), 3u);
    const std::pair<JournalHandler*, std::uint16_t> armed[] = {{&io, EV_READ}, {&timer, EV_TIMEOUT}, {&signal, EV_SIGNAL}};
    for (const auto& [handler, bits] : armed) {
        std::uint16_t events = 0;
        EXPECT_EQ(reactor.GetEvents(handler, &events, nullptr), 0);
        EXPECT_EQ(events, bits);
    }
    for (auto& handler : handlers) {
        handler->onRead = handler->onTimer = handler->onSignal = nullptr;
        EXPECT_EQ(reactor.RemoveHandler(handler.get(), false), 0);
    }
}

// Without registering the handler again, its entry is gone: events cannot be armed on it, and a
// different handler cannot take its socket before the removal is done.
TEST_F(ReactorFixture, EntryWaitingForItsRemovalTakesNoNewEvents)
{
    Reactor::SetSignalReactor(&reactor);
    SocketPair pair;
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    auto& other = Make(eIOHandler, "other", pair.fds[0]);
    auto& timer = Make(eTimerHandler, "t");
    auto& signal = Make(eSignalHandler, "s", SIGUSR1);
    io.onRead = [&] {
        reactor.RemoveHandler(&io, false);
        EXPECT_EQ(reactor.RegisterEvents(&io, EV_READ), -1);
        EXPECT_EQ(reactor.RegisterEventTimer(&kHundredMs, &io), -1);
        EXPECT_EQ(reactor.RegisterHandler(&other), -1);
        EXPECT_EQ(reactor.RegisterEvents(&other, EV_READ), -1);
    };
    timer.onTimer = [&] {
        reactor.RemoveHandler(&timer, false);
        EXPECT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), -1);
    };
    signal.onSignal = [&] {
        reactor.RemoveHandler(&signal, false);
        EXPECT_EQ(reactor.RegisterEvents(&signal, EV_SIGNAL), -1);
        EXPECT_EQ(reactor.RegisterEventTimer(&kHundredMs, &signal), -1);
    };
    for (IEventHandler* handler : std::initializer_list<IEventHandler*>{&io, &timer, &signal})
        ASSERT_EQ(reactor.RegisterHandler(handler), 0);
    ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    ASSERT_EQ(reactor.RegisterEvents(&signal, EV_SIGNAL), 0);

    // One catch only: once the handler is gone the signal's previous disposition is back.
    std::raise(SIGUSR1);
    for (int round = 0; round < 3; ++round) {
        Advance(150);
        Passes(1);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"s:signal", "t:timer", "io:read"}));
    EXPECT_EQ(reactor.GetEventHandlerFromHandle(pair.fds[0]), nullptr);
    EXPECT_EQ(reactor.GetEvents(&timer, nullptr, nullptr), -1);
    EXPECT_EQ(reactor.GetEvents(&signal, nullptr, nullptr), -1);
}

TEST_F(ReactorFixture, ImmediateRemovalClosesAndASecondRemovalIsRefused)
{
    auto& timer = Make(eTimerHandler, "t");
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    EXPECT_EQ(reactor.RemoveHandler(&timer, true), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:close"}));
    EXPECT_EQ(reactor.RemoveHandler(&timer, true), -1);
    EXPECT_TRUE(logs.Contains("remove timer handler failed, handle: " + std::to_string(timer.GetHandle())));

    // An I/O handler with only a timer armed can still be removed.
    SocketPair pair;
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    ASSERT_EQ(reactor.RegisterHandler(&io), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &io), 0);
    EXPECT_EQ(reactor.RemoveHandler(&io, false), 0);
    EXPECT_EQ(reactor.GetIOHandlerCount(), 1); // the signal monitor
}

TEST_F(ReactorFixture, RegistrationRefusals)
{
    auto& signal = Make(eSignalHandler, "s", SIGUSR1);
    EXPECT_EQ(reactor.RegisterHandler(&signal), -1);
    EXPECT_TRUE(logs.Contains("Reactor isn't the global reactor to handle signals: "));

    Reactor::SetSignalReactor(&reactor);
    auto& outOfRange = Make(eSignalHandler, "s23", 23);
    EXPECT_EQ(reactor.RegisterHandler(&outOfRange), -1);
    EXPECT_TRUE(logs.Contains("Insert signal handler is invalid, sig num: 23"));

    auto& unset = Make(eIOHandler, "unset");
    EXPECT_EQ(reactor.RegisterHandler(&unset), -1);
    EXPECT_EQ(reactor.RegisterHandler(nullptr), -1);

    SocketPair pair;
    auto& first = Make(eIOHandler, "a", pair.fds[0]);
    auto& second = Make(eIOHandler, "b", pair.fds[0]);
    EXPECT_EQ(reactor.RegisterHandler(&first), 0);
    EXPECT_EQ(reactor.RegisterHandler(&second), -1);
    EXPECT_EQ(reactor.GetEventHandlerFromHandle(pair.fds[0]), &first);
    auto& timer = Make(eTimerHandler, "t");
    EXPECT_EQ(reactor.RegisterEvents(&timer, EV_READ), -1);
    reactor.RemoveHandler(&first, false);
}

TEST_F(ReactorFixture, ReadableAndWritableSocketIsQueuedOnceWithBothBits)
{
    SocketPair pair;
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    std::uint16_t registered = 0, fired = 0;
    io.onRead = [&] { reactor.GetEvents(&io, &registered, &fired); };
    ASSERT_EQ(reactor.RegisterHandler(&io), 0);
    ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ | EV_WRITE), 0);
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"io:read", "io:write"}));
    EXPECT_EQ(registered, EV_READ | EV_WRITE);
    EXPECT_EQ(fired, EV_READ | EV_WRITE);
    reactor.RemoveHandler(&io, false);
}

TEST_F(ReactorFixture, FinalizeGivesEveryHandlerItsExit)
{
    Reactor::SetSignalReactor(&reactor);
    SocketPair pair;
    auto& io = Make(eIOHandler, "io", pair.fds[0]);
    auto& timer = Make(eTimerHandler, "t");
    auto& signal = Make(eSignalHandler, "s", SIGUSR2);
    for (IEventHandler* handler : std::initializer_list<IEventHandler*>{&io, &timer, &signal})
        ASSERT_EQ(reactor.RegisterHandler(handler), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&kHundredMs, &timer), 0);
    // A handler that reaches back into the reactor while it is being finalised.
    timer.onTimer = nullptr;
    reactor.Finalize();
    EXPECT_EQ(journal, (std::vector<std::string>{"io:exit", "s:exit", "t:exit"}));
    EXPECT_EQ(reactor.Finalize(), 0);
}

TEST(ReactorCallingThreadTest, NeverRunReactorsAnswerByKindOnEveryThread)
{
    Reactor global, other;
    ASSERT_EQ(global.Initialize(new CReactor_Select()), 0);
    ASSERT_EQ(other.Initialize(new CReactor_Select()), 0);
    Reactor::SetSignalReactor(&global);
    EXPECT_EQ(global.CheckCallingThread(), 0);
    EXPECT_EQ(other.CheckCallingThread(), 1);
    std::thread([&] {
        EXPECT_EQ(global.CheckCallingThread(), 0);
        EXPECT_EQ(other.CheckCallingThread(), 1);
    }).join();

    other.RunEventsLoop(1);
    EXPECT_EQ(other.CheckCallingThread(), 1);
    std::thread([&] { EXPECT_EQ(other.CheckCallingThread(), 2); }).join();
    Reactor::SetSignalReactor(nullptr);
}
