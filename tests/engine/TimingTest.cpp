#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/system/ElapsedTimer.h"
#include "engine/system/PerfTime.h"
#include "engine/system/TickTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

using namespace std::chrono_literals;
using namespace Tamsel;

TEST(STickTimer, FiresByPeriodRepeatAndOneShot)
{
    struct Case {
        const char* name;
        bool repeat;
        bool fireAtOnce;
        std::vector<int> updates;
        std::vector<bool> fired;
    };
    const Case cases[] = {
        {"repeating", true, false, {200, 200, 200, 99, 350}, {false, true, false, false, true}},
        {"excess dropped", true, false, {900, 200, 100}, {true, false, true}},
        {"fire at once", true, true, {1, 1, 299}, {true, false, true}},
        {"one shot", false, false, {300, 300, 1000}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STickTimer timer;
        timer.Start(300, c.repeat, c.fireAtOnce);
        for (std::size_t i = 0; i < c.updates.size(); ++i)
            EXPECT_EQ(timer.Update(c.updates[i]), c.fired[i]) << "update " << i;
    }
}

TEST(STickTimer, DisabledTimersNeitherCountNorFire)
{
    STickTimer timer;
    EXPECT_FALSE(timer.Update(1000));
    EXPECT_EQ(timer.elapsed, 0);

    timer.Start(300, true, false);
    timer.Update(100);
    timer.Stop();
    EXPECT_FALSE(timer.Update(500));
    EXPECT_EQ(timer.elapsed, 0);
    EXPECT_EQ(timer.period, 300);

    timer.Start(INT_MAX, true, false);
    EXPECT_FALSE(timer.Update(INT_MAX - 1));
    EXPECT_TRUE(timer.Update(INT_MAX - 1)); // saturates instead of wrapping negative
    timer.Reset();
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(timer.period, 0);
}

TEST(ElapsedTimer, HandsOutWholeMillisecondsAndCarriesTheFraction)
{
    ManualClock clock;
    ScopedClock installed(clock);
    clock.Advance(5s);

    ElapsedTimer timer;
    EXPECT_EQ(timer.GetElapsedMs(), 0); // starts the count
    clock.Advance(1400us);
    EXPECT_EQ(timer.GetElapsedMs(), 1);
    clock.Advance(400us);
    EXPECT_EQ(timer.GetElapsedMs(), 0); // 0.8 ms so far
    clock.Advance(300us);
    EXPECT_EQ(timer.GetElapsedMs(), 1); // 1.1 ms: the 0.4 ms were kept
    clock.Advance(2000us);
    EXPECT_EQ(timer.GetElapsedMs(), 2);
    EXPECT_EQ(timer.GetTotal(), 4u);

    ElapsedTimer copy(timer); // continues from the source's last reading
    clock.Advance(3ms);
    EXPECT_EQ(copy.GetElapsedMs(), 3);
    EXPECT_EQ(copy.GetTotal(), 7u);

    EXPECT_EQ(GetPerfTimeMs(), 5007);
}

// 30 days are more milliseconds than a 32-bit count holds.
TEST(ElapsedTimer, AGapBeyondThe32BitRangeIsHandedOutWhole)
{
    ManualClock clock;
    ScopedClock installed(clock);
    ElapsedTimer timer;
    EXPECT_EQ(timer.GetElapsedMs(), 0);
    clock.Advance(24h * 30);
    EXPECT_EQ(timer.GetElapsedMs(), INT32_MAX);
    EXPECT_EQ(timer.GetElapsedMs(), 2592000000 - INT32_MAX);
    EXPECT_EQ(timer.GetElapsedMs(), 0);
    clock.Advance(1s);
    EXPECT_EQ(timer.GetElapsedMs(), 1000);
    EXPECT_EQ(timer.GetTotal(), 2592001000u);
}

TEST(ElapsedTimer, FormatsItsTotal)
{
    constexpr std::uint64_t day = 86400000;
    struct Case {
        std::uint64_t total;
        const char* shortForm;
        const char* longForm;
    };
    const Case cases[] = {
        {0, "0", "0-0-0 0:0:0.0"},
        {1500, "1.500", "0-0-0 0:0:1.500"},
        {1005, "1.5", "0-0-0 0:0:1.5"},
        {61001, "1:1.1", "0-0-0 0:1:1.1"},
        {day + 2 * 3600000 + 3 * 60000 + 4000 + 5, "1 2:3:4.5", "0-0-1 2:3:4.5"},
        {35 * day, "1-5 0:0:0.0", "0-1-5 0:0:0.0"},
        {361 * day + 7, "1-0-1 0:0:0.7", "1-0-1 0:0:0.7"},
    };
    for (const Case& c : cases) {
        ElapsedTimer timer(c.total);
        EXPECT_EQ(timer.FormatTotal(true), c.shortForm) << c.total;
        EXPECT_EQ(timer.FormatTotal(false), c.longForm) << c.total;
    }
}

TEST(DateTime, NowComesFromTheEngineClock)
{
    // 2026-01-02 03:04:05.678 UTC
    ManualClock clock(IClock::WallTime(std::chrono::seconds(1767323045)) + 678ms);
    ScopedClock installed(clock);
    DateTime now = NowDateTime();
    EXPECT_EQ(DateTimeFormatter::format(now, "%Y-%m-%d %H:%M:%S.%i"), "2026-01-02 03:04:05.678");
    clock.Advance(1s);
    EXPECT_EQ(NowTimestamp().epochMicroseconds(), 1767323046678000);
    EXPECT_EQ(NowLocalDateTime().utc().second(), 6);
}
