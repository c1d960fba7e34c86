// The market's pieces that need no window: billboard figures and thresholds, the order of the
// market list, the frame limit of an upload and the request fields.

#include "assistant/gui/market/MarketListOrder.h"
#include "assistant/gui/market/MarketRequests.h"
#include "assistant/gui/market/MarketUploadSize.h"
#include "assistant/gui/widgets/BillboardFigures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

TEST(BillboardFigures, RatesOverTheRunningTime)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::vector<std::int64_t> totals;
        std::int64_t period;
        std::int32_t minutes;
        const char* text;
    };
    const Case cases[] = {
        {{1000}, kMinutesPerHour, 120, "500"},
        {{1000}, kMinutesPerDay, 1440, "1000"},
        {{999}, kMinutesPerHour, 120, "499"},    // truncated
        {{-999}, kMinutesPerHour, 120, "-499"},  // toward zero
        {{1000}, kMinutesPerHour, 0, "-"},       // no running time yet
        {{1000}, kMinutesPerHour, -5, "-"},
        {{kMax}, kMinutesPerDay, 1, "9223372036854775807"}, // held at the limit
        {{kMin}, kMinutesPerDay, 1, "-9223372036854775808"},
        {{kMax}, kMinutesPerDay, 1440, "9223372036854775807"}, // the product alone would overflow
        {{600, 840}, kMinutesPerDay, 720, "2880"},              // gold and elixir per day
        {{kMax, kMax}, kMinutesPerDay, 1440, "9223372036854775807"}, // the sum alone would overflow
        {{kMin, kMin}, kMinutesPerDay, 2880, "-9223372036854775808"},
        {{kMax, kMin}, kMinutesPerDay, 1440, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.totals) + " / " + std::to_string(c.minutes));
        EXPECT_EQ(BillboardRateText(c.totals, c.period, c.minutes), c.text);
    }
    const std::int64_t most[] = {kMax};
    EXPECT_EQ(BillboardRate(most, kMinutesPerDay, 1440), kMax);
    const std::int64_t one[] = {1};
    EXPECT_EQ(BillboardRate(one, kMinutesPerHour, 0), std::nullopt);
}

TEST(BillboardFigures, UploadThresholds)
{
    // 720 minutes at exactly 800000 per hour: 9600000 of gold and elixir together.
    struct Case {
        std::int32_t minutes;
        std::int64_t gold;
        std::int64_t elixir;
        EBillboardUpload expected;
    };
    const Case cases[] = {
        {719, 50000000, 50000000, EBillboardUpload::eRunTooShort},
        {0, 0, 0, EBillboardUpload::eRunTooShort},
        {-1, 1, 1, EBillboardUpload::eRunTooShort},
        {720, 4800000, 4800000, EBillboardUpload::eAllowed},
        {720, 4800000, 4799999, EBillboardUpload::eEfficiencyTooLow},
        {1440, 19200000, 0, EBillboardUpload::eAllowed},
        {1440, 0, 19199999, EBillboardUpload::eEfficiencyTooLow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " " + std::to_string(c.gold) + " " + std::to_string(c.elixir));
        EXPECT_EQ(CheckBillboardUpload(c.minutes, c.gold, c.elixir), c.expected);
    }
}

// A comparator that never answers "before" sorts nothing: every key answers both ways.
TEST(MarketListOrder, ComparisonIsThreeWay)
{
    Ravelin::SUploadedSettingInfo small;
    small.id = 3;
    small.version = "2.50";
    small.townHall = -1;
    small.goldEfficiency = 1;
    small.elixirEfficiency = 1;
    small.darkElixirEfficiency = 1;
    small.runningMinutes = 1;
    small.downloads = 1;
    small.likes = 1;
    small.uploadTime = -7;
    small.uploader = "Zed"; // capitals come before small letters
    Ravelin::SUploadedSettingInfo large;
    large.id = 10;
    large.version = "3.00";
    large.townHall = 0;
    large.goldEfficiency = 2;
    large.elixirEfficiency = 2;
    large.darkElixirEfficiency = 2;
    large.runningMinutes = 2;
    large.downloads = 2;
    large.likes = 2;
    large.uploadTime = 5;
    large.uploader = "alice";
    for (int column = 0; column < eMarketColumnCount; ++column) {
        SCOPED_TRACE(column);
        const bool sorts = IsSortingMarketColumn(column);
        EXPECT_EQ(CompareMarketKey(small, large, column), sorts ? -1 : 0);
        EXPECT_EQ(CompareMarketKey(large, small, column), sorts ? 1 : 0);
        EXPECT_EQ(CompareMarketKey(small, small, column), 0);
    }
    EXPECT_FALSE(IsSortingMarketColumn(eMarketRemark));
    EXPECT_FALSE(IsSortingMarketColumn(eMarketBoost));
    EXPECT_FALSE(IsSortingMarketColumn(eMarketBK));
    EXPECT_FALSE(IsSortingMarketColumn(eMarketAQ));

    EXPECT_LT(CompareIdText(10, 9), 0);
    EXPECT_GT(CompareIdText(9, 10), 0);
    EXPECT_LT(CompareIdText(-1, 1), 0);
    EXPECT_EQ(CompareIdText(42, 42), 0);
}

TEST(MarketListOrder, FirstClickLargestFirstExceptUploader)
{
    MarketSortDirections directions;
    EXPECT_FALSE(directions.Flip(eMarketLikes));
    EXPECT_TRUE(directions.Flip(eMarketLikes));
    EXPECT_FALSE(directions.Flip(eMarketLikes));
    EXPECT_TRUE(directions.Flip(eMarketUploader));
    EXPECT_FALSE(directions.Flip(eMarketUploader));
    EXPECT_FALSE(directions.Flip(eMarketId)); // each column keeps its own
}

TEST(MarketUploadSize, OneFrameOnPlainAndEncryptedServices)
{
    // The header's 6 bytes plus the payload padded to 16-byte blocks.
    EXPECT_TRUE(FitsOneFrame(6 + 16368, 16374));
    EXPECT_FALSE(FitsOneFrame(6 + 16369, 16374)); // pads to 16384
    EXPECT_FALSE(FitsOneFrame(16385, 16384));
    EXPECT_FALSE(FitsOneFrame(16384, 16384)); // 16378 of payload pad to 16384
    EXPECT_TRUE(FitsOneFrame(6 + 16368, 16384));
    EXPECT_TRUE(FitsOneFrame(1000, 16384));
    EXPECT_TRUE(FitsOneFrame(0, 16384));
}

TEST(MarketRequests, TownHallVersionAndBillboardRecord)
{
    const std::pair<int, std::int32_t> choices[] = {{0, 0}, {4, 4}, {kAnyLevelIndex, -1}, {-1, -1}};
    for (const auto& [index, townHall] : choices)
        EXPECT_EQ(TownHallOfChoice(index), townHall) << index;
    const std::pair<std::int32_t, int> records[] = {{-1, kAnyLevelIndex}, {0, 0}, {4, 4}, {5, -1}, {-2, -1}};
    for (const auto& [townHall, index] : records)
        EXPECT_EQ(ChoiceOfTownHall(townHall), index) << townHall;

    EXPECT_EQ(SettingsVersionText(3000), "3.00");
    EXPECT_EQ(SettingsVersionText(3020), "3.02");
    EXPECT_EQ(SettingsVersionText(0), "0.00");

    UIStatsRecord stats;
    stats.searchCount = 1;
    stats.combatCount = 2;
    stats.abnormalCount = 3;
    stats.lootGold = 4;
    stats.lootElixir = 5;
    stats.lootDarkElixir = 6;
    stats.runMinutes = 7;
    stats.townHallLevel = 99; // the robot's own recognition is used instead
    Ravelin::SBillboardItem expected;
    expected.townHallLevel = 8;
    expected.searchTimes = 1;
    expected.combatTimes = 2;
    expected.abnormalTimes = 3;
    expected.totalGold = 4;
    expected.totalElixir = 5;
    expected.totalDarkElixir = 6;
    expected.runningMinutes = 7;
    EXPECT_EQ(MakeBillboardItem(stats, 8), expected);
}
