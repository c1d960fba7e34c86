#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
