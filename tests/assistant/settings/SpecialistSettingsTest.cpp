#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SpecialistSettings.h"

#include <gtest/gtest.h>

using namespace Ravelin;

namespace {

SCOCSettings Generated(std::int32_t level, std::int32_t stage, std::int32_t& prefer)
{
    SCOCSettings settings;
    // The batches are among the standard tables: an earlier setting's do not survive.
    settings.match.ethBatch2.giant = 99;
    GenerateSpecialistSettings(settings, level, stage, prefer);
    return settings;
}

SCOCSettings StandardRecord()
{
    SCOCSettings settings;
    ResetSettings(settings);
    return settings;
}

} // namespace

// The level and stage set the trophy band and the defences a base may have, the preference what
// is hunted; one row per combination the generator tells apart.
TEST(SpecialistSettings, LevelStageAndPreferenceTable)
{
    struct Case {
        std::int32_t level, stage, prefer;
        std::int32_t preferAfter;
        std::int32_t cupsBelow, upperBound, maxBare, thLevelDefense, townHall;
        std::array<std::int32_t, 3> walls; // 6, 7, 8
        std::int32_t both, inactive, startForce;
        bool keepCups, perCollector, townHallOutside, matchResource;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 530, 350, 1, 1, 3, {6, 6, 6}, 30000, 60000, 0, true, false, false, true},
        {1, 1, 1, 0, 630, 350, 1, 1, 3, {3, 6, 6}, 80000, 260000, 0, true, false, false, true},
        {2, 2, 1, 1, 1130, 350, 4, 3, 3, {2, 5, 6}, 130000, 260000, 0, true, false, false, true},
        {3, 2, 0, 0, 830, 350, 5, 3, 2, {1, 4, 6}, 130000, 260000, 0, true, true, false, true},
        {3, 1, 0, 0, 830, 350, 4, 3, 3, {1, 4, 6}, 130000, 260000, 0, true, true, false, true},
        {4, 2, 1, 1, 2050, 350, 9, 5, 1, {0, 2, 4}, 150000, 320000, 2, true, true, true, true},
        {4, 0, 0, 0, 1330, 350, 5, 5, 2, {0, 2, 4}, 150000, 320000, 0, true, true, false, true},
        {5, 1, 1, 1, 2250, 350, 10, 8, 1, {0, 1, 4}, 180000, 320000, 2, true, true, true, true},
        {5, 2, 2, 2, 1530, 450, 12, 8, 0, {0, 1, 4}, 180000, 320000, 2, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " stage " << c.stage << " prefer " << c.prefer);
        std::int32_t prefer = c.prefer;
        const SCOCSettings s = Generated(c.level, c.stage, prefer);
        EXPECT_EQ(prefer, c.preferAfter);
        EXPECT_EQ(s.match.cupsBelow, c.cupsBelow);
        EXPECT_EQ(s.match.cupsBelowUpperBound, c.upperBound);
        EXPECT_EQ(s.match.skipDefense.maxBareValue, c.maxBare);
        EXPECT_EQ(s.match.skipDefenseValueTHLevel, c.thLevelDefense);
        EXPECT_EQ(s.match.townHallLevel, c.townHall);
        EXPECT_EQ(s.match.skipDefense.wall6, c.walls[0]);
        EXPECT_EQ(s.match.skipDefense.wall7, c.walls[1]);
        EXPECT_EQ(s.match.skipDefense.wall8, c.walls[2]);
        EXPECT_EQ(s.match.bothGoldAndElixirMatch, c.both);
        EXPECT_EQ(s.match.goldAndElixirMatchInActive, c.inactive);
        EXPECT_EQ(s.training.startMatchForce, c.startForce);
        EXPECT_EQ(s.match.keepCupsBelow, c.keepCups);
        EXPECT_EQ(s.combat.usePerCollector, c.perCollector);
        EXPECT_EQ(s.match.matchTownHallOutside, c.townHallOutside);
        EXPECT_EQ(s.match.matchResource, c.matchResource);
        EXPECT_EQ(s.match.ethBatch2, StandardRecord().match.ethBatch2);
    }
}

TEST(SpecialistSettings, LevelNineFullTechDarkElixirHuntsTownHallsOutside)
{
    std::int32_t prefer = ePreferGoldElixirDark;
    const SCOCSettings s = Generated(eLevel9, eStageFullAttackTech, prefer);
    EXPECT_EQ(s.match.ethTrophiesLow, 1950);
    // No training table of its own: the standard one stays.
    EXPECT_EQ(s.training.trainingInfoes, StandardRecord().training.trainingInfoes);
}

TEST(SpecialistSettings, TheTrainingTableOfTheLootSettings)
{
    std::int32_t prefer = ePreferGoldElixir;
    const SCOCSettings s = Generated(eLevel8, eStageBeginner, prefer);
    ASSERT_EQ(s.training.trainingInfoes.size(), StandardRecord().training.trainingInfoes.size());
    const std::array<std::array<std::int32_t, 3>, 4> barracks = {{{6, 5, 1}, {5, 3, 1}, {5, 3, 2}, {0, 0, 2}}};
    for (std::int32_t key = 0; key <= 10; ++key) {
        SCOPED_TRACE(key);
        const SMillitryTrainingInfo& info = s.training.trainingInfoes.at(key);
        const std::array<std::int32_t, 3> expected = key < 4 ? barracks[key] : std::array<std::int32_t, 3>{0, 0, 0};
        EXPECT_EQ(info.mType, static_cast<EBuildingType>(key));
        EXPECT_EQ(info.specialCount, expected[0]);
        EXPECT_EQ(info.specialUnit, expected[1]);
        EXPECT_EQ(info.restUnit, expected[2]);
        EXPECT_EQ(info.specCount2, 0);
        EXPECT_EQ(info.specUnit2, 0);
    }
    // Level 10 with Prefer trophies leaves no trophy band and loots nothing.
    prefer = ePreferTrophies;
    const SCOCSettings trophies = Generated(eLevel10, eStageBeginner, prefer);
    EXPECT_TRUE(trophies.combat.leaveCombatOnlyUnderWin);
    EXPECT_TRUE(trophies.match.discountConditions);
    EXPECT_EQ(trophies.match.resConditionType, 1);
    EXPECT_EQ(trophies.match.goldAndElixirMatch, 450000);
}
