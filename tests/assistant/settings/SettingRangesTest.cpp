#include "assistant/settings/SettingRanges.h"

#include "tests/assistant/settings/ResetRecord.h"

#include <gtest/gtest.h>

#include <functional>

using Ravelin::SCOCSettings;

TEST(SettingRanges, StandardSettingsPass)
{
    EXPECT_EQ(FindSettingOutOfRange(ResetRecord()), std::nullopt);
    EXPECT_EQ(FindSettingOutOfRange(SCOCSettings{}), std::nullopt);
}

// Each value at the first step outside its range is named with its range; the step inside passes.
TEST(SettingRanges, ValuesOutsideTheirRangeAreNamed)
{
    struct Case {
        const char* field;
        std::int64_t outside;
        std::function<void(SCOCSettings&, std::int32_t)> set;
        std::int32_t inside;
        std::int64_t lowest;
        std::int64_t highest;
    };
    const Case cases[] = {
        {"training.startMatchForce", 10, [](SCOCSettings& s, std::int32_t v) { s.training.startMatchForce = v; }, 9, 0, 9},
        {"training.totalUnitCount", -1, [](SCOCSettings& s, std::int32_t v) { s.training.totalUnitCount = v; }, 0, 0,
         kNoUpperLimit},
        {"training.boostPeriod1.endTime", 25,
         [](SCOCSettings& s, std::int32_t v) { s.training.boostPeriod1.endTime = v; }, 24, 0, 24},
        {"training.trainingInfoes[0].specialUnit", 11,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[0].specialUnit = v; }, 10, 0, 10},
        {"training.trainingInfoes[4].restUnit", 7,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[4].restUnit = v; }, 6, 0, 6},
        {"training.trainingInfoes[9].restUnit", 6,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[9].restUnit = v; }, 5, 0, 5},
        {"training.trainingInfoes[10].specUnit2", 4,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[10].specUnit2 = v; }, 3, 0, 3},
        {"training.trainingInfoes[2].specialCount", -1,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[2].specialCount = v; }, 0, 0, kNoUpperLimit},
        {"training.trainingInfoes[11].key", 11,
         [](SCOCSettings& s, std::int32_t v) { s.training.trainingInfoes[v] = {}; }, 10, 0, 10},
        {"match.resourcePriority", 4, [](SCOCSettings& s, std::int32_t v) { s.match.resourcePriority = v; }, 3, 0, 3},
        {"match.resConditionType", -1, [](SCOCSettings& s, std::int32_t v) { s.match.resConditionType = v; }, 0, 0, 1},
        {"match.townHallLevel", 4, [](SCOCSettings& s, std::int32_t v) { s.match.townHallLevel = v; }, 3, 0, 3},
        {"match.resDiscount", 101, [](SCOCSettings& s, std::int32_t v) { s.match.resDiscount = v; }, 100, 0, 100},
        {"match.goldMatch", -1, [](SCOCSettings& s, std::int32_t v) { s.match.goldMatch = v; }, 0, 0, kNoUpperLimit},
        {"match.tooManyMatches", -1, [](SCOCSettings& s, std::int32_t v) { s.match.tooManyMatches = v; }, 0, 0,
         kNoUpperLimit},
        {"match.resTrophiesHigh", 6001, [](SCOCSettings& s, std::int32_t v) { s.match.resTrophiesHigh = v; }, 6000, 0,
         6000},
        {"match.thlTrophiesLow", -1, [](SCOCSettings& s, std::int32_t v) { s.match.thlTrophiesLow = v; }, 0, 0, 6000},
        {"match.borderDistance", 16, [](SCOCSettings& s, std::int32_t v) { s.match.borderDistance = v; }, 15, 3, 15},
        {"match.borderDistance", 2, [](SCOCSettings& s, std::int32_t v) { s.match.borderDistance = v; }, 3, 3, 15},
        {"match.ethBatch3.maxTroops", 2, [](SCOCSettings& s, std::int32_t v) { s.match.ethBatch3.maxTroops = v; }, 1, 0,
         1},
        {"match.ethBatch2.giant", -1, [](SCOCSettings& s, std::int32_t v) { s.match.ethBatch2.giant = v; }, 0, 0,
         kNoUpperLimit},
        {"tune.policies[3].troop", 16, [](SCOCSettings& s, std::int32_t v) { s.tune.policies[3].troop = v; }, 15, 0, 15},
        {"tune.policies[3].subGroupCount", 0,
         [](SCOCSettings& s, std::int32_t v) { s.tune.policies[3].subGroupCount = v; }, 1, 1, kNoUpperLimit},
        {"tune.policies[0].maxPerDirection", 0,
         [](SCOCSettings& s, std::int32_t v) { s.tune.policies[0].maxPerDirection = v; }, 1, 1, kNoUpperLimit},
        {"tune.policies[15].minDropPerPoint", 0,
         [](SCOCSettings& s, std::int32_t v) { s.tune.policies[15].minDropPerPoint = v; }, 1, 1, kNoUpperLimit},
        {"tune.policies[1].delayTimeAfter", 60001,
         [](SCOCSettings& s, std::int32_t v) { s.tune.policies[1].delayTimeAfter = v; }, 60000, 0, 60000},
        {"tune.policies[1].startBatch", -1, [](SCOCSettings& s, std::int32_t v) { s.tune.policies[1].startBatch = v; },
         0, 0, kNoUpperLimit},
        {"tune.policies[-1].key", -1, [](SCOCSettings& s, std::int32_t v) { s.tune.policies[v] = {}; }, 0, 0, kNoUpperLimit},
        {"combat.bkDropTime", -1, [](SCOCSettings& s, std::int32_t v) { s.combat.bkDropTime = v; }, 0, 0, 4},
        {"combat.castleDropTime", 5, [](SCOCSettings& s, std::int32_t v) { s.combat.castleDropTime = v; }, 4, 0, 4},
        {"combat.aqSkillCondition", 8, [](SCOCSettings& s, std::int32_t v) { s.combat.aqSkillCondition = v; }, 7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SCOCSettings outside = ResetRecord();
        c.set(outside, static_cast<std::int32_t>(c.outside));
        EXPECT_EQ(FindSettingOutOfRange(outside),
                  (SSettingOutOfRange{c.field, std::to_string(c.outside), c.lowest, c.highest}));
        SCOCSettings inside = ResetRecord();
        c.set(inside, c.inside);
        EXPECT_EQ(FindSettingOutOfRange(inside), std::nullopt);
    }
}

// A market download replaces training, match and tuning only: the rest of the record is not its to
// judge.
TEST(SettingRanges, DownloadedPartsAreCheckedAlone)
{
    SCOCSettings settings = ResetRecord();
    settings.combat.bkDropTime = 9;
    EXPECT_EQ(FindSettingOutOfRange(settings.training, settings.match, settings.tune.policies), std::nullopt);
    settings.match.borderDistance = 99;
    EXPECT_EQ(FindSettingOutOfRange(settings.training, settings.match, settings.tune.policies),
              (SSettingOutOfRange{"match.borderDistance", "99", 3, 15}));
}

TEST(SettingRanges, Description)
{
    EXPECT_EQ(DescribeSettingOutOfRange({"match.townHallLevel", "99", 0, 3}), "match.townHallLevel is 99, allowed 0 to 3");
    EXPECT_EQ(DescribeSettingOutOfRange({"match.goldMatch", "-1", 0, kNoUpperLimit}), "match.goldMatch is -1, allowed at least 0");
}
