#include "engine/core/Clock.h"

#include <gtest/gtest.h>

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

    SystemClock invalid(-3.0);
    EXPECT_EQ(invalid.ToRealDuration(1000ms), 1000ms);
}
