#include "ReactorTestSupport.h"
#include "network/posix/WakeupEvent.h"

#include <fcntl.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

using namespace Network;
using namespace ReactorTest;

namespace {

// Entries with made-up handles: registration never looks at the descriptor itself.
std::vector<std::unique_ptr<SEventItem>> MakeItems(int count)
{
    std::vector<std::unique_ptr<SEventItem>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::make_unique<SEventItem>(nullptr, 1000 + i));
    return items;
}

} // namespace

TEST_F(ReactorFixture, BackendAcceptsSixtyFourEntriesAndRefusesTheNext)
{
    CReactor_Select backend;
    ASSERT_EQ(backend.Init(&reactor), 0);
    auto items = MakeItems(65);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(backend.RegisterEvent(items[i].get(), EV_READ), 0) << i;
    EXPECT_EQ(backend.RegisterEvent(items[64].get(), EV_READ), -1);
    EXPECT_TRUE(logs.Contains("Failed to register select event of handle, FD size exceeded. handle: 1064"));
    EXPECT_EQ(backend.GetItemCount(), 64);
    EXPECT_EQ(backend.FindSlot(items[64].get()), -1);
    // An entry already in a slot may still add interest.
    EXPECT_EQ(backend.RegisterEvent(items[3].get(), EV_WRITE), 0);
    EXPECT_EQ(backend.GetItemCount(), 64);
}

// With no limit of its own the backend takes every entry the system lets it watch, and still
// serves the ready ones in slot order.
TEST_F(ReactorFixture, ABackendWithoutALimitServesHundredsOfSocketsInSlotOrder)
{
    constexpr int kSockets = 200;
    Reactor unlimited;
    ASSERT_EQ(unlimited.Initialize(new CReactor_Select(0)), 0);
    std::vector<std::unique_ptr<SocketPair>> pairs;
    std::vector<std::string> expected;
    for (int i = 0; i < kSockets; ++i) {
        pairs.push_back(std::make_unique<SocketPair>());
        auto& handler = Make(eIOHandler, "s" + std::to_string(i), pairs.back()->fds[0]);
        ASSERT_EQ(unlimited.RegisterHandler(&handler), 0);
        ASSERT_EQ(unlimited.RegisterEvents(&handler, EV_READ), 0) << i;
    }
    // Made readable from the last to the first: only the slots decide the order.
    for (int i = kSockets - 1; i >= 0; i -= 3)
        ASSERT_EQ(::write(pairs[static_cast<std::size_t>(i)]->fds[1], "x", 1), 1);
    for (int i = kSockets - 1; i >= 0; i -= 3)
        expected.insert(expected.begin(), "s" + std::to_string(i) + ":read");
    unlimited.RunEventsLoop(30);
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(static_cast<CReactor_Select*>(unlimited.GetBackend())->GetItemCount(), kSockets + 1);
    unlimited.Finalize();
}

TEST_F(ReactorFixture, BackendSlotsFollowTheRegisteredInterest)
{
    CReactor_Select backend;
    ASSERT_EQ(backend.Init(&reactor), 0);
    auto items = MakeItems(3);
    SEventItem& first = *items[0];

    ASSERT_EQ(backend.RegisterEvent(&first, EV_READ), 0);
    first.events = EV_READ;
    ASSERT_EQ(backend.RegisterEvent(&first, EV_WRITE), 0);
    first.events = EV_READ | EV_WRITE;
    EXPECT_EQ(backend.GetItemCount(), 1);
    ASSERT_EQ(backend.UnregisterEvent(&first, EV_WRITE), 0);
    first.events = EV_READ;
    EXPECT_EQ(backend.FindSlot(&first), 0);
    ASSERT_EQ(backend.UnregisterEvent(&first, EV_READ), 0);
    first.events = 0;
    EXPECT_EQ(backend.FindSlot(&first), -1);

    // The lowest free slot is reused.
    ASSERT_EQ(backend.RegisterEvent(items[0].get(), EV_READ), 0);
    ASSERT_EQ(backend.RegisterEvent(items[1].get(), EV_READ), 0);
    items[0]->events = EV_READ;
    ASSERT_EQ(backend.UnregisterEvent(items[0].get(), EV_READ), 0);
    ASSERT_EQ(backend.RegisterEvent(items[2].get(), EV_READ), 0);
    EXPECT_EQ(backend.FindSlot(items[2].get()), 0);

    EXPECT_EQ(backend.RegisterEvent(items[2].get(), EV_TIMEOUT), -1);
    EXPECT_TRUE(logs.Contains("Can not register such Event[4]"));
    EXPECT_EQ(backend.UnregisterEvent(items[0].get(), EV_READ), -1);
    EXPECT_TRUE(logs.Contains("Failed to unregister select event. handle[1000] has not registered."));
    EXPECT_EQ(backend.RegisterEvent(nullptr, EV_READ), -1);
}

TEST_F(ReactorFixture, DescriptorsAboveTheSelectLimitAreServed)
{
    SocketPair pair;
    const int high = ::fcntl(pair.fds[0], F_DUPFD_CLOEXEC, 1500);
    if (high < 0)
        GTEST_SKIP() << "descriptor limit below 1500";
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    auto& io = Make(eIOHandler, "high", high);
    ASSERT_EQ(reactor.RegisterHandler(&io), 0);
    ASSERT_EQ(reactor.RegisterEvents(&io, EV_READ), 0);
    Passes(1);
    EXPECT_EQ(journal, std::vector<std::string>{"high:read"});
    reactor.RemoveHandler(&io, false);
    ::close(high);
}

TEST_F(ReactorFixture, InterruptedWaitHandsNothingOver)
{
    struct sigaction action {}, previous {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &previous), 0);

    auto& timer = Make(eTimerHandler, "t");
    const timeval soon{0, 1000};
    ASSERT_EQ(reactor.RegisterHandler(&timer), 0);
    ASSERT_EQ(reactor.RegisterEventTimer(&soon, &timer), 0);
    Advance(10);

    std::atomic<bool> waiting{false};
    std::atomic<std::int32_t> result{-2};
    std::thread waiter([&] {
        waiting = true;
        result = reactor.GetBackend()->Dispatch(nullptr);
    });
    while (!waiting)
        std::this_thread::yield();
    // Keep interrupting until the wait has returned (the signal may land before poll starts).
    while (result.load() == -2) {
        pthread_kill(waiter.native_handle(), SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    std::uint16_t fired = 0;
    reactor.GetEvents(&timer, nullptr, &fired);
    EXPECT_EQ(fired, 0);
    ::sigaction(SIGUSR2, &previous, nullptr);
}

// The wait set reports ready sockets in its own order; the pass still serves them by slot, and a
// slot freed and taken again is served at its place, not at the end.
TEST_F(ReactorFixture, ReadySocketsAreServedInSlotOrderWhateverTheirDescriptors)
{
    std::vector<std::unique_ptr<SocketPair>> pairs;
    for (int i = 0; i < 5; ++i)
        pairs.push_back(std::make_unique<SocketPair>());
    // Slots follow registration, so the descriptors (in creation order) are out of slot order.
    std::vector<JournalHandler*> io;
    for (int i : {3, 1, 0, 4}) {
        io.push_back(&Make(eIOHandler, "s" + std::to_string(i), pairs[static_cast<std::size_t>(i)]->fds[0]));
        ASSERT_EQ(reactor.RegisterHandler(io.back()), 0);
        ASSERT_EQ(reactor.RegisterEvents(io.back(), EV_READ), 0);
    }
    Passes(1);
    ASSERT_TRUE(journal.empty());
    // Ready in the reverse of slot order.
    for (int i : {4, 2, 0, 1, 3})
        ASSERT_EQ(::write(pairs[static_cast<std::size_t>(i)]->fds[1], "x", 1), 1);
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"s3:read", "s1:read", "s0:read", "s4:read"}));

    // s1's slot goes to s2; s0 also listens for writing.
    ASSERT_EQ(reactor.RemoveHandler(io[1], false), 0);
    auto& late = Make(eIOHandler, "s2", pairs[2]->fds[0]);
    ASSERT_EQ(reactor.RegisterHandler(&late), 0);
    ASSERT_EQ(reactor.RegisterEvents(&late, EV_READ), 0);
    ASSERT_EQ(reactor.RegisterEvents(io[2], EV_WRITE), 0);
    journal.clear();
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"s3:read", "s2:read", "s0:read", "s0:write", "s4:read"}));

    // Interest dropped between two waits is not reported by the second.
    ASSERT_EQ(reactor.UnregisterEvents(io[2], EV_READ), 0);
    ASSERT_EQ(reactor.UnregisterEvents(io[0], EV_READ), 0);
    journal.clear();
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"s2:read", "s0:write", "s4:read"}));
    for (auto* handler : {io[0], io[2], io[3], &late})
        reactor.RemoveHandler(handler, false);
}

// A descriptor that is not open cannot be waited for; like poll(), every pass reports it ready,
// so its handler meets the failure on its own read.
TEST_F(ReactorFixture, ADescriptorThatIsNotOpenIsReportedAtEveryPass)
{
    SocketPair pair;
    const int closed = ::dup(pair.fds[0]);
    ASSERT_GE(closed, 0);
    ::close(closed);
    auto& stale = Make(eIOHandler, "stale", closed);
    ASSERT_EQ(reactor.RegisterHandler(&stale), 0);
    ASSERT_EQ(reactor.RegisterEvents(&stale, EV_READ | EV_WRITE), 0);
    Passes(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"stale:read", "stale:write", "stale:read", "stale:write"}));
    reactor.RemoveHandler(&stale, false);
}

// A wake-up counter nobody reads stays readable: watched edge-triggered, it is reported once per
// wake-up, however many came before the pass, and not again until the next one.
TEST_F(ReactorFixture, AnEdgeTriggeredWakeupCounterIsReportedOncePerWakeup)
{
    int event = WakeupEvent::Create();
    ASSERT_GE(event, 0);
    static_cast<CReactor_Select*>(reactor.GetBackend())->SetEdgeTriggered(event);
    auto& wakeup = Make(eIOHandler, "wake", event);
    ASSERT_EQ(reactor.RegisterHandler(&wakeup), 0);
    ASSERT_EQ(reactor.RegisterEvents(&wakeup, EV_READ), 0);

    ASSERT_TRUE(WakeupEvent::Notify(event));
    ASSERT_TRUE(WakeupEvent::Notify(event));
    Passes(2);
    EXPECT_EQ(CountOf("wake:read"), 1u);
    ASSERT_TRUE(WakeupEvent::Notify(event));
    Passes(2);
    EXPECT_EQ(CountOf("wake:read"), 2u);

    reactor.RemoveHandler(&wakeup, false);
    WakeupEvent::Close(event);
}
