#include "assistant/gui/mainwindow/StatsTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int64_t kBig = 5'000'000'000; // above 2^32
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

UIStatsRecord Record(std::int32_t minutes, std::int32_t combats)
{
    UIStatsRecord s;
    s.searchCount = 50;
    s.combatCount = combats;
    s.abnormalCount = 3;
    s.lootGold = 900;
    s.lootElixir = 600;
    s.lootDarkElixir = 30;
    s.runMinutes = minutes;
    s.netGold = 300;
    s.netElixir = 180;
    s.netDarkElixir = 9;
    return s;
}

} // namespace

// The statistics block by running time and combat count: rates per hour and per day over the
// running time, the totals themselves in the first hour, nothing before the first minute.
TEST(StatsTexts, RatesOverTheRunningTime)
{
    const struct {
        std::int32_t minutes, combats;
        const char* goldPerHour;
        const char* goldPerCombat;
        const char* goldElixirPerDay;
        const char* darkPerDay;
        const char* avgSearch;
        const char* running;
    } cases[] = {
        {0, 0, "0", "0", "0/0", "0/0", "0", "0m"},
        {45, 4, "900", "225", "1500/480", "30/9", "12", "45m"},
        {59, 4, "900", "225", "1500/480", "30/9", "12", "59m"},
        {60, 5, "900", "180", "36000/11520", "720/216", "10", "1h:0m"},
        {90, 5, "600", "180", "24000/7680", "480/144", "10", "1h:30m"},
        {1500, 7, "36", "128", "1440/460", "28/8", "7", "1d:1h:0m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        const SStatsTexts texts = StatsTexts(Record(c.minutes, c.combats));
        EXPECT_EQ(texts.perHour[0], c.goldPerHour);
        EXPECT_EQ(texts.perCombat[0], c.goldPerCombat);
        EXPECT_EQ(texts.goldElixirPerDay, c.goldElixirPerDay);
        EXPECT_EQ(texts.darkElixirPerDay, c.darkPerDay);
        EXPECT_EQ(texts.avgSearchTimes, c.avgSearch);
        EXPECT_EQ(texts.totalRunningTime, c.running);
    }
}

TEST(StatsTexts, EveryFieldOfTheBlock)
{
    UIStatsRecord s = Record(120, 2);
    s.wallGold = 10;
    s.buildingGold = 5;
    s.wallElixir = 7;
    s.buildingElixir = 1;
    s.buildingDarkElixir = 4;
    s.freeBuilders = 2;
    s.townHallLevel = 9;
    s.trophies = 1432;
    s.gold = 123;
    s.elixir = 456;
    s.darkElixir = 789;
    const SStatsTexts texts = StatsTexts(s);
    EXPECT_EQ(texts.totalLoot, (std::array<wxString, 3>{"900", "600", "30"}));
    EXPECT_EQ(texts.perCombat, (std::array<wxString, 3>{"450", "300", "15"}));
    EXPECT_EQ(texts.perHour, (std::array<wxString, 3>{"450", "300", "15"}));
    EXPECT_EQ(texts.netEarning, (std::array<wxString, 3>{"300", "180", "9"}));
    EXPECT_EQ(texts.upgradeSpent, (std::array<wxString, 3>{"15", "8", "4"}));
    EXPECT_EQ(texts.current, (std::array<wxString, 3>{"123", "456", "789"}));
    EXPECT_EQ(texts.searchTimes, "50");
    EXPECT_EQ(texts.combatTimes, "2");
    EXPECT_EQ(texts.abnormalTimes, "3");
    EXPECT_EQ(texts.trophies, "1432");
    EXPECT_EQ(texts.idleBuilders, "2");
    EXPECT_EQ(texts.townHall, "9");
    s.townHallLevel = -1;
    EXPECT_EQ(StatsTexts(s).townHall, "N/A");
}

// Totals beyond 32 bits are shown whole, per combat too; sums and rates beyond 64 bits stop at the
// limit instead of wrapping to negative numbers. The market's per-hour figures stop at 32 bits.
TEST(StatsTexts, TotalsBeyondThirtyTwoBits)
{
    UIStatsRecord s = Record(120, 2);
    s.lootGold = kBig;
    s.lootElixir = kMax;
    s.netGold = kMax;
    s.netElixir = kMax;
    s.wallGold = kMax;
    s.buildingGold = kMax;
    const SStatsTexts texts = StatsTexts(s);
    EXPECT_EQ(texts.totalLoot[0], "5000000000");
    EXPECT_EQ(texts.perCombat[0], "2500000000");
    EXPECT_EQ(texts.perHour[0], "2500000000");
    EXPECT_EQ(texts.upgradeSpent[0], "9223372036854775807");
    EXPECT_EQ(texts.goldElixirPerDay, "9223372036854775807/9223372036854775807");

    const SStatsEfficiency efficiency = StatsEfficiency(s);
    EXPECT_EQ(efficiency.gold, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(efficiency.darkElixir, 15);
    EXPECT_EQ(StatsEfficiency(Record(30, 1)).gold, 900) << "the totals in the first hour";
    EXPECT_EQ(StatsEfficiency(Record(0, 1)).gold, 0);
}
