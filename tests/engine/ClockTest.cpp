#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace Tamsel;

TEST(Clock, ManualClockMovesOnlyWhenToldAndSleepAdvancesIt)
{
    ManualClock clock(IClock::WallTime(1000s));
    ScopedClock installed(clock);

    EXPECT_EQ(MonotonicMilliseconds(), 0u);
    clock.Advance(1500ms);
    EXPECT_EQ(MonotonicMilliseconds(), 1500u);
    SleepMilliseconds(250);
    EXPECT_EQ(MonotonicMilliseconds(), 1750u);
    EXPECT_EQ(WallNow(), IClock::WallTime(1000s) + 1750ms);

    // A wall-clock jump backwards leaves the monotonic time alone.
    clock.SetWall(IClock::WallTime(10s));
    EXPECT_EQ(WallNow(), IClock::WallTime(10s));
    EXPECT_EQ(MonotonicMilliseconds(), 1750u);
}

TEST(Clock, ScopedClockRestoresThePreviousClock)
{
    ManualClock outer, inner;
    {
        ScopedClock a(outer);
        {
            ScopedClock b(inner);
            EXPECT_EQ(&GetClock(), &inner);
        }
        EXPECT_EQ(&GetClock(), &outer);
    }
    EXPECT_NE(&GetClock(), &outer);
}

TEST(Clock, TimeScaleSpeedsUpTheSystemClock)
{
    SystemClock fast(50.0);
    auto before = fast.Monotonic();
    fast.Sleep(500ms); // 10 ms of real time
    EXPECT_GE(fast.Monotonic() - before, 500ms);
    EXPECT_EQ(fast.ToRealDuration(1000ms), 20ms);

    for (const double invalid : {-3.0, 0.0, 1e300, 1e-300})
        EXPECT_EQ(SystemClock(invalid).ToRealDuration(1000ms), 1000ms) << invalid;
}

TEST(Clock, TimeScaleFromTheEnvironmentIsAFiniteNumberInRange)
{
    const char* previous = std::getenv("QUILLFERN_TIME_SCALE");
    const std::string saved = previous ? previous : "";
    const struct {
        const char* text;
        double scale;
    } cases[] = {
        {"2.5", 2.5}, {"10000", 10000}, {"0.001", 0.001}, {"inf", 1}, {"1e300", 1}, {"1e-300", 1},
        {"nan", 1},   {"0", 1},         {"-2", 1},        {"2,5", 1}, {"fast", 1},
    };
    for (const auto& c : cases) {
        ::setenv("QUILLFERN_TIME_SCALE", c.text, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SystemClock::ScaleFromEnvironment(), c.scale) << c.text;
        const std::string complaint = testing::internal::GetCapturedStderr();
        if (c.scale == 1)
            EXPECT_EQ(complaint, std::string("QUILLFERN_TIME_SCALE=") + c.text +
                                     " is not a number from 0.001 to 10000; the clock runs at 1\n");
        else
            EXPECT_EQ(complaint, "") << c.text;
    }
    if (previous)
        ::setenv("QUILLFERN_TIME_SCALE", saved.c_str(), 1);
    else
        ::unsetenv("QUILLFERN_TIME_SCALE");
}

TEST(Clock, ManualClockCountsTheStarvedShareOfTheTimeAdvanced)
{
    ManualClock clock;
    clock.Advance(1000ms);
    EXPECT_EQ(clock.ProcessorWait(), 0ms);
    clock.SetStarvedShare(0.75);
    clock.Advance(400ms);
    clock.Sleep(400ms);
    EXPECT_EQ(clock.ProcessorWait(), 600ms);
    clock.SetStarvedShare(0);
    clock.Advance(400ms);
    EXPECT_EQ(clock.ProcessorWait(), 600ms);
}

// A thread whose count cannot be read for a while (no descriptor left, say): the clock keeps the
// wait it last read, and the thread's unstarved time never runs back, also when the first count read
// after the gap holds more wait than the time that passed since the last one.
TEST(Clock, TheUnstarvedTimeNeverRunsBackWhileTheWaitCannotBeRead)
{
    const std::optional<std::uint64_t> counts[] = {3'000'000'000, std::nullopt, std::nullopt, 3'500'000'000,
                                                   std::nullopt, 3'500'000'100};
    const IClock::Duration lastRead[] = {3000ms, 3000ms, 3000ms, 3500ms, 3500ms, 3500ms + 100ns};
    // A thread of its own: the clock keeps its record of a thread for the thread's life.
    std::thread([&] {
        std::optional<std::uint64_t> count;
        const SystemClock clock(1.0, [&] { return count; });
        IClock::Duration before = IClock::Duration::min();
        for (std::size_t i = 0; i < std::size(counts); ++i) {
            SCOPED_TRACE(i);
            count = counts[i];
            const IClock::Duration unstarved = clock.Unstarved();
            EXPECT_GE(unstarved, before);
            EXPECT_LE(unstarved, clock.Monotonic());
            EXPECT_EQ(clock.ProcessorWait(), lastRead[i]);
            before = unstarved;
            std::this_thread::sleep_for(1ms);
        }
    }).join();
}

// Two threads that spin on one core take turns: each waits for the core while the other has it, and
// the clock counts that wait in its own time.
TEST(Clock, ProcessorWaitCountsTheTimeABusyThreadKeptThisOneFromItsCore)
{
    if (::access("/proc/thread-self/schedstat", R_OK) != 0)
        GTEST_SKIP() << "this kernel does not count the threads' waits for a processor";
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    cpu_set_t before;
    ASSERT_EQ(::pthread_getaffinity_np(::pthread_self(), sizeof before, &before), 0);
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof one, &one), 0);
    const SystemClock real(1.0);
    const SystemClock fast(10.0);
    const IClock::Duration waitedBefore = real.ProcessorWait();

    std::atomic<bool> spin{true};
    std::thread other([&] {
        ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
        while (spin)
            ;
    });
    // How soon the scheduler makes this thread wait its turn is its own affair on a busy machine: the
    // spin lasts until the clock has counted a wait, or ten seconds without one.
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         real.ProcessorWait() - waitedBefore < 50ms && std::chrono::steady_clock::now() < end;)
        ;
    spin = false;
    other.join();
    ::pthread_setaffinity_np(::pthread_self(), sizeof before, &before);

    const IClock::Duration waited = real.ProcessorWait();
    const IClock::Duration waitedFast = fast.ProcessorWait();
    EXPECT_GE(waited - waitedBefore, 50ms);
    EXPECT_GE(waitedFast, waited * 9);
    EXPECT_LE(waitedFast, waited * 11);
}
