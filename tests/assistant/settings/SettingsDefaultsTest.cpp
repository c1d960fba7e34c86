#include "assistant/settings/SettingsDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace Ravelin;

TEST(SettingsDefaults, ConstructorDefaults)
{
    const SCOCSettings s;
    const SPolicyParams policy;
    struct Case {
        const char* field;
        std::int32_t actual;
        std::int32_t expected;
    } cases[] = {
        {"version", s.version, 0},
        {"autoGather", s.autoGather, true},
        {"noMatch", s.noMatch, false},
        {"matchCombat", s.matchCombat, true},
        {"randomWaitSeconds", s.randomWaitSeconds, 2},
        {"donate.donateAlwaysCheck", s.donate.donateAlwaysCheck, true},
        {"training.totalUnitCount", s.training.totalUnitCount, 7},
        {"training.enableBoostAllSame", s.training.enableBoostAllSame, true},
        {"match.resTrophiesHigh", s.match.resTrophiesHigh, 5000},
        {"match.bothGoldAndElixirMatch", s.match.bothGoldAndElixirMatch, 130000},
        {"match.goldAndElixirMatchInActive", s.match.goldAndElixirMatchInActive, 280000},
        {"match.borderDistanceInActive", s.match.borderDistanceInActive, 11},
        {"match.resDiscount", s.match.resDiscount, 5},
        {"match.borderDistance", s.match.borderDistance, 8},
        {"match.skipTH6oclock", s.match.skipTH6oclock, false},
        {"match.skipInsideWalls", s.match.skipInsideWalls, true},
        {"match.cupsBelow", s.match.cupsBelow, 2000},
        {"match.cupsBelowUpperBound", s.match.cupsBelowUpperBound, 200},
        {"match.tooManyMatches", s.match.tooManyMatches, 100},
        {"skipDefense.wizard8", s.match.skipDefense.wizard8, 4},
        {"skipDefense.xbow4", s.match.skipDefense.xbow4, 7},
        {"skipDefense.inferno3", s.match.skipDefense.inferno3, 12},
        {"skipDefense.wall12", s.match.skipDefense.wall12, 12},
        {"skipDefense.BK", s.match.skipDefense.BK, 1},
        {"skipDefense.AQ", s.match.skipDefense.AQ, 2},
        {"skipDefense.maxBareValue", s.match.skipDefense.maxBareValue, 10},
        {"ethBatch3.giant", s.match.ethBatch3.giant, 5},
        {"ethBatch3.barbarian", s.match.ethBatch3.barbarian, 15},
        {"ethBatch3.archer", s.match.ethBatch3.archer, 10},
        {"combat.activeDropSetting.dropCastle", s.combat.activeDropSetting.dropCastle, true},
        {"combat.bkSkillCondition", s.combat.bkSkillCondition, 1},
        {"combat.aqDropTime", s.combat.aqDropTime, 1},
        {"combat.aqSkillCondition", s.combat.aqSkillCondition, 7},
        {"combat.leaveCombatSeconds", s.combat.leaveCombatSeconds, 30},
        {"combat.leaveCombatLoot", s.combat.leaveCombatLoot, 10000},
        {"combat.leftDarkElixirRatio", s.combat.leftDarkElixirRatio, 100},
        {"combat.usePerCollector", s.combat.usePerCollector, true},
        {"policy.subGroupCount", policy.subGroupCount, 1},
        {"policy.maxPerDirection", policy.maxPerDirection, 20},
        {"policy.delayTimeAfter", policy.delayTimeAfter, 300},
        {"policy.minDropPerPoint", policy.minDropPerPoint, 1},
        {"upgrade.buildingsFirst", s.upgrade.buildingsFirst, true},
        {"upgrade.upgradeWallLevel", s.upgrade.upgradeWallLevel, 2},
        {"upgrade.reserveGold", s.upgrade.reserveGold, 500000},
        {"upgrade.reserveDarkElixir", s.upgrade.reserveDarkElixir, 1000},
        {"upgrade.reserveIdleBuilder", s.upgrade.reserveIdleBuilder, 1},
        {"sys.delayTimeEnterGame", s.sys.delayTimeEnterGame, 60},
        {"sys.whiteScreenDelayTime", s.sys.whiteScreenDelayTime, 35},
        {"sys.anotherDeviceDelayTime", s.sys.anotherDeviceDelayTime, 2},
        {"sys.screenshotDefenseSkipped", s.sys.screenshotDefenseSkipped, false},
        {"sys.daysScreenshotKept", s.sys.daysScreenshotKept, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.field;
    EXPECT_TRUE(s.pickBuildings.empty());
    EXPECT_TRUE(s.donate.donateSetting.empty());
    EXPECT_TRUE(s.training.trainingInfoes.empty());
    EXPECT_TRUE(s.combat.ethDropSetting.otherTroops.empty());
    EXPECT_TRUE(s.tune.policies.empty());
}

TEST(SettingsDefaults, ResetFillsTheStandardTables)
{
    SCOCSettings s;
    ResetSettings(s);

    ASSERT_EQ(s.training.trainingInfoes.size(), 11u);
    const std::int32_t restUnits[] = {3, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0};
    for (std::int32_t row = 0; row < 11; ++row) {
        SMillitryTrainingInfo expected;
        expected.mType = static_cast<EBuildingType>(row);
        expected.restUnit = restUnits[row];
        EXPECT_EQ(s.training.trainingInfoes.at(row), expected) << row;
    }
    for (const auto* drop : {&s.combat.activeDropSetting, &s.combat.inactiveDropSetting,
                             &s.combat.ethDropSetting}) {
        ASSERT_EQ(drop->otherTroops.size(), 16u);
        for (const auto& [troop, count] : drop->otherTroops)
            EXPECT_EQ(count, 1) << troop;
    }

    const DonateInfoList& rules = s.donate.donateSetting;
    ASSERT_EQ(rules.size(), 16u);
    EXPECT_EQ(rules[0], (SDonateInfo{eArcher, true, false, false, false, false, true, false, true, false, true}));
    EXPECT_EQ(rules[1], (SDonateInfo{eGiant}));
    EXPECT_EQ(rules[14], (SDonateInfo{eLavaHound}));
    EXPECT_EQ(rules[15], (SDonateInfo{eBarbarian, false, true, true, true}));

    ASSERT_EQ(s.tune.policies.size(), 16u);
    EXPECT_EQ(s.tune.policies.at(0), (SPolicyParams{eGolem, 0, 1, 1, false, true, 1000, 1}));
    EXPECT_EQ(s.tune.policies.at(5), (SPolicyParams{eHogRider, 1, 5, 10, false, false, 100, 3}));
    EXPECT_EQ(s.tune.policies.at(15), (SPolicyParams{eWizard, 3, 1, 6, false, true, 100, 1}));

    EXPECT_EQ(s.match.ethBatch1, (SETHBatch{0, 0, 8, 5, 0, false, false, false, false, false, 0, false}));
    EXPECT_EQ(s.match.ethBatch2, (SETHBatch{5, 15, 10, 10, 0, true, true, false, true, false, 0, false}));
    EXPECT_EQ(s.match.ethBatch3, (SETHBatch{0, 0, 0, 0, 0, false, false, true, true, false, 0, false}));
}

TEST(SettingsDefaults, ResetKeepsWhatIsNotStandard)
{
    SCOCSettings s;
    s.donate.donateSetting.push_back(SDonateInfo{eDragon, true});
    s.training.trainingInfoes[12].restUnit = 4;
    s.training.trainingInfoes[3].restUnit = 9;
    s.combat.inactiveDropSetting.otherTroops[20] = 7;
    s.pickBuildings[1] = SBuildingPos{120, 85};
    s.randomWaitSeconds = 9;
    s.match.skipDefense.wall6 = 99;
    s.match.ethBatch1.maxTroops = 9;
    s.match.ethBatch2.abortAtSuccess = true;
    s.match.ethBatch3.maxTroops = 9;
    s.match.ethBatch3.abortAtSuccess = true;

    ResetSettings(s);

    ASSERT_EQ(s.donate.donateSetting.size(), 1u);
    EXPECT_EQ(s.donate.donateSetting[0].troop, eDragon);
    EXPECT_EQ(s.training.trainingInfoes.at(12).restUnit, 4);
    EXPECT_EQ(s.training.trainingInfoes.at(3).restUnit, 2);
    EXPECT_EQ(s.combat.inactiveDropSetting.otherTroops.at(20), 7);
    EXPECT_EQ(s.pickBuildings.at(1), (SBuildingPos{120, 85}));
    EXPECT_EQ(s.randomWaitSeconds, 9);
    EXPECT_EQ(s.match.skipDefense.wall6, 99);
    EXPECT_EQ(s.match.ethBatch1.maxTroops, 9);
    EXPECT_TRUE(s.match.ethBatch2.abortAtSuccess);
    EXPECT_EQ(s.match.ethBatch3.maxTroops, 0);
    EXPECT_FALSE(s.match.ethBatch3.abortAtSuccess);
}

TEST(SettingsDefaults, ResetTuneParamsReplacesTheWholeTable)
{
    SCOCSettings s;
    s.tune.policies[16].troop = eWitch;
    ResetTuneParams(s, false);
    const MapTroopParams standard = s.tune.policies;
    EXPECT_EQ(standard.size(), 16u);
    EXPECT_FALSE(standard.contains(16));
    ResetTuneParams(s, false);
    EXPECT_EQ(s.tune.policies, standard);
    EXPECT_EQ(standard.at(7).troop, eWallBreaker);
    EXPECT_EQ(standard.at(8).troop, eBarbarian);

    ResetTuneParams(s, true);
    EXPECT_EQ(s.tune.policies.at(7), standard.at(8));
    EXPECT_EQ(s.tune.policies.at(8), standard.at(7));
    EXPECT_EQ(s.tune.policies.at(7), (SPolicyParams{eBarbarian, 1, 10, 20, false, true, 100, 4}));
    EXPECT_EQ(s.tune.policies.at(9), standard.at(9));
}

} // namespace
