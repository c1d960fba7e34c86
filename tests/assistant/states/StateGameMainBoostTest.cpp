#include "tests/assistant/states/VillageTestSupport.h"

#include "assistant/robot/GameGrid.h"

#include <ctime>

namespace {

using namespace std::chrono_literals;
using Standin::Game::BuildingKind;

// The barracks and the dark barracks stand on the layout cells (4, 41) ... (16, 41), the defences
// after them.
constexpr std::size_t kDarkBarracks = 5;
constexpr std::size_t kFirstDefence = 6;

class BoostTest : public VillageTest {
protected:
    BoostTest()
    {
        Settings().training.enableBoost = true;
        Settings().training.enableBoostAllSame = false;
    }

    // The engine clock's wall time at that local time of day (on a day without a clock change).
    void SetLocalTime(int hour, int minute, int second = 0)
    {
        std::tm day{};
        day.tm_year = 2026 - 1900;
        day.tm_mon = 5;
        day.tm_mday = 15;
        day.tm_hour = hour;
        day.tm_min = minute;
        day.tm_sec = second;
        day.tm_isdst = -1;
        clock.SetWall(std::chrono::system_clock::from_time_t(std::mktime(&day)));
    }

    const Standin::Game::Building& GameBuilding(std::size_t index) { return game->Model().village.buildings[index]; }
    bool Boosted(std::size_t index) { return GameBuilding(index).boostedUntilMs > game->Model().Now(); }
    // Where the building stands on the screen, as the player picks it.
    cv::Point ScreenPoint(std::size_t index) { return GameGridToScreen(GameBuilding(index).cell); }
    void Pick(std::int32_t key, cv::Point point) { Settings().pickBuildings[key] = {point.x, point.y}; }
};

Ravelin::SBoostPeriodInfo Period(std::int32_t start, std::int32_t end)
{
    return {start, end, true};
}

// Whether the routine boosts, by the two periods and the local time: the end hour counts to its
// first minute, an invalid first period is reported and passed over, an invalid second one only
// passed over.
TEST_F(BoostTest, BoostingHappensOnlyInsideAValidEnabledPeriod)
{
    struct Case {
        const char* name;
        Ravelin::SBoostPeriodInfo period0;
        Ravelin::SBoostPeriodInfo period1;
        int hour;
        int minute;
        bool boosted;
        std::vector<std::string> lines;
    };
    const Ravelin::SBoostPeriodInfo off;
    const Case cases[] = {
        {"8 to 12 at 12:00", Period(8, 12), off, 12, 0, true, {"Checking Boost...", "In Boost time..."}},
        {"8 to 12 at 12:01", Period(8, 12), off, 12, 1, false, {"Checking Boost...", "Not in Boost time..."}},
        {"8 to 12 at 7:59", Period(8, 12), off, 7, 59, false, {"Not in Boost time..."}},
        {"22 to 24 at 23:59", Period(22, 24), off, 23, 59, true, {"In Boost time..."}},
        {"the first invalid, the second current", Period(10, 10), Period(8, 12), 10, 30, true,
         {"Boost Period 0 settings wrong!", "In Boost time..."}},
        {"the first ending past midnight", Period(20, 25), off, 21, 0, false,
         {"Boost Period 0 settings wrong!", "Not in Boost time..."}},
        {"the second invalid", off, Period(-1, 12), 10, 0, false, {"Not in Boost time..."}},
        {"neither current", Period(8, 12), Period(14, 16), 13, 0, false, {"Not in Boost time..."}},
        {"both disabled", {8, 12, false}, {14, 16, false}, 10, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().training.boostPeriod0 = c.period0;
        Settings().training.boostPeriod1 = c.period1;
        Start(ScenarioFile());
        Pick(0, ScreenPoint(kFirstBarracks));
        CopySettings();
        SetLocalTime(c.hour, c.minute);
        const std::int64_t gems = game->Value("gems");

        Village()._HandleBoost(*robot);
        Pass();

        EXPECT_EQ(Boosted(kFirstBarracks), c.boosted);
        EXPECT_EQ(game->Value("gems"), c.boosted ? gems - 10 : gems);
        if (!c.boosted) {
            EXPECT_TRUE(Clicks().empty()) << "a tap on a building outside a period may spend gems";
        }
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Logged(line)) << line;
        EXPECT_EQ(Logged("Checking Boost..."), !c.lines.empty());
        EXPECT_EQ(Logged("Boost Period 0 settings wrong!", "Logic"),
                  std::find(c.lines.begin(), c.lines.end(), "Boost Period 0 settings wrong!") != c.lines.end());
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

// A run that reaches the end of its period leaves the buildings after it alone: every boost costs
// gems, and the player chose when to spend them.
TEST_F(BoostTest, ARunThatOutlastsItsPeriodStopsAtItsEnd)
{
    Settings().training.boostPeriod0 = Period(8, 12);
    Start(ScenarioFile());
    for (std::int32_t key = 0; key < 3; ++key)
        Pick(key, ScreenPoint(kFirstBarracks + key));
    CopySettings();
    // One building takes some seven seconds: the second comes after 12:01.
    SetLocalTime(12, 0, 55);

    Village()._HandleBoost(*robot);
    Pass();

    EXPECT_TRUE(Boosted(kFirstBarracks));
    EXPECT_FALSE(Boosted(kFirstBarracks + 1));
    EXPECT_FALSE(Boosted(kFirstBarracks + 2));
    const std::vector<cv::Point> clicks = Clicks();
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.front(), ScreenPoint(kFirstBarracks));
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), ScreenPoint(kFirstBarracks + 1)), 0);
    EXPECT_TRUE(Logged("Boost time is over..."));
}

// A change of state that comes while the village boosts ends the tick: the village, whose army is
// unused after a raid, goes back to the search only when nothing else has come up.
TEST_F(BoostTest, AStateChangeDuringTheBoostEndsTheTick)
{
    Settings().training.boostPeriod0 = Period(0, 24);
    Settings().matchCombat = true;
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted" : "left to run");
        Start(ScenarioFile());
        Pick(0, ScreenPoint(kFirstBarracks));
        Enter(eGameMain);
        robot->armyFlags.armyUsed = false;
        robot->featureBits = 0x1;
        if (interrupted) {
            app.onUpdateNetwork = [this, requested = false]() mutable {
                if (!requested && Clicks().size() == 1)
                    requested = robot->RequestChangeState(eUnderAttack);
            };
        }
        Pass(2);
        app.onUpdateNetwork = nullptr;
        EXPECT_EQ(robot->currentState, interrupted ? eUnderAttack : eGameMatching);
        EXPECT_EQ(Boosted(kFirstBarracks), !interrupted);
        StartOver();
    }
}

// What one building's boost comes to, by what stands at the point, the player's choice of boosting
// every building of the type, and the gems left.
TEST_F(BoostTest, OneBuildingIsBoostedOrSaysWhyNot)
{
    struct Case {
        const char* name;
        std::size_t building; // none: the grass beside the village
        bool layout;
        bool allOfItsType;
        std::int64_t gems;
        bool endsTheList;
        std::vector<std::size_t> boosted;
        const char* line;
    };
    constexpr std::size_t kGrass = 100;
    const Case cases[] = {
        {"a barracks", kFirstBarracks, false, false, 500, false, {kFirstBarracks}, "Success Boost a building..."},
        {"every barracks", kFirstBarracks + 1, false, true, 500, false,
         {kFirstBarracks, kFirstBarracks + 1, kFirstBarracks + 2, kFirstBarracks + 3},
         "Success Boost a type of buildings..."},
        {"the dark barracks, no gems", kDarkBarracks, false, false, 5, true, {}, "Not enough gems..."},
        {"a defence", kFirstDefence, false, false, 500, false, {}, "Can NOT boost this building..."},
        {"a defence on a layout point", kFirstDefence, true, false, 500, false, {}, "Can NOT boost this building..."},
        {"the grass on a layout point", kGrass, true, false, 500, true, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().training.enableBoostAllSame = c.allOfItsType;
        // The grass: the third layout cell without its barracks.
        Start(ScenarioFile().With([&c](GameModel& m) {
            m.village.gems = c.gems;
            if (c.building == kGrass)
                m.village.buildings.erase(m.village.buildings.begin() + kFirstBarracks + 2);
        }));
        const cv::Point point = c.building == kGrass ? GameGridToScreen({10, 41}) : ScreenPoint(c.building);

        EXPECT_EQ(Village()._CheckAndBoostOneBuilding(*robot, point, c.layout), c.endsTheList);
        PassFor(1s);

        std::vector<std::size_t> boosted;
        for (std::size_t b = 0; b < game->Model().village.buildings.size(); ++b) {
            if (Boosted(b))
                boosted.push_back(b);
        }
        EXPECT_EQ(boosted, c.boosted);
        EXPECT_EQ(game->Value("gems"), c.gems - 10 * static_cast<std::int64_t>(c.boosted.size()));
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.line;
        } else {
            EXPECT_FALSE(Logged("Can NOT boost this building..."));
        }
        StartOver();
    }
}

// The picked buildings come first, in the order of their keys; gems running out end that list but
// not the layout's, and a layout cell with nothing on it ends the layout's.
TEST_F(BoostTest, TheLayoutIsBoostedAfterThePickedBuildingsUpToAnEmptyCell)
{
    Settings().training.boostPeriod0 = Period(0, 24);
    Settings().training.enableLayoutBoost = true;
    struct Case {
        const char* name;
        std::int64_t gems;
        std::vector<std::size_t> boosted;
        std::vector<cv::Point> buildingsTapped;
    };
    // The third layout cell stands empty.
    const auto withoutTheThirdBarracks = [](GameModel& m) {
        m.village.buildings.erase(m.village.buildings.begin() + kFirstBarracks + 2);
    };
    const cv::Point layout[] = {GameGridToScreen({4, 41}), GameGridToScreen({7, 41}), GameGridToScreen({10, 41})};
    const cv::Point dark = GameGridToScreen({16, 41});
    const Case cases[] = {
        {"gems for all", 500, {kFirstBarracks, kFirstBarracks + 1, kDarkBarracks - 1},
         {dark, dark, layout[0], layout[1], layout[2]}},
        {"gems for one", 10, {kDarkBarracks - 1}, {dark, dark, layout[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile().With(withoutTheThirdBarracks).With([&c](GameModel& m) { m.village.gems = c.gems; }));
        // Keys out of order, a point not picked, and a key beyond the seven picks.
        Pick(3, {dark.x, 0});
        Pick(1, dark);
        Pick(5, dark);
        Pick(7, layout[0]);
        CopySettings();
        SetLocalTime(10, 0);

        Village()._HandleBoost(*robot);
        Pass();

        std::vector<std::size_t> boosted;
        for (std::size_t b = 0; b < game->Model().village.buildings.size(); ++b) {
            if (Boosted(b))
                boosted.push_back(b);
        }
        EXPECT_EQ(boosted, c.boosted);
        std::vector<cv::Point> buildingsTapped;
        for (const cv::Point& click : Clicks()) {
            if (click == dark || std::find(std::begin(layout), std::end(layout), click) != std::end(layout))
                buildingsTapped.push_back(click);
        }
        EXPECT_EQ(buildingsTapped, c.buildingsTapped);
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

using RepairTest = VillageTest;

// The town hall's level as the village shows it; levels 4 to 6 look alike and count as 6.
TEST_F(RepairTest, TheTownHallsLevelIsReadFromItsLook)
{
    Settings().upgrade.autoRearmReload = false;
    const std::pair<int, std::int32_t> levels[] = {{4, 6}, {5, 6}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {0, -1}};
    for (const auto& [level, read] : levels) {
        SCOPED_TRACE(level);
        Start(ScenarioFile().With([level](GameModel& m) {
            if (level == 0)
                m.village.buildings.erase(m.village.buildings.begin() + kTownHall);
            else
                m.village.townHallLevel = m.village.buildings[kTownHall].level = level;
        }));
        robot->townHallLevel = 3;
        Village()._HandleRepair(*robot);
        EXPECT_EQ(robot->townHallLevel, read);
        EXPECT_TRUE(Clicks().empty());
        EXPECT_FALSE(Logged("Checking Re-arm/Reload..."));
        StartOver();
    }
}

// From the town hall the traps are rearmed and the x-bows and inferno towers reloaded, each that
// needs it, confirming each dialog; the town hall is let go at the end.
TEST_F(RepairTest, WhatIsSpentIsRearmedAndReloadedFromTheTownHall)
{
    struct Case {
        const char* name;
        bool traps;
        bool xbows;
        bool infernos;
        std::vector<std::pair<std::string, std::string>> buttonsAndLines;
    };
    const Case cases[] = {
        {"everything",
         true,
         true,
         true,
         {{"reload_traps", "Re-arm all traps..."},
          {"reload_xbow", "Re-load all xbows..."},
          {"reload_infeno", "Re-load all inferno towers..."}}},
        {"the x-bows", false, true, false, {{"reload_xbow", "Re-load all xbows..."}}},
        {"nothing", false, false, false, {}},
    };
    // The town hall's menu: information, upgrade, then what needs rearming, each button gone once
    // it has done its work.
    const cv::Point firstReloadSlot(336, 520);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile().With([&c](GameModel& m) {
            m.village.trapsSpent = c.traps;
            m.village.xbowsEmpty = c.xbows;
            m.village.infernosEmpty = c.infernos;
        }));

        Village()._HandleRepair(*robot);
        PassFor(1s);

        EXPECT_EQ(robot->townHallLevel, 9);
        EXPECT_TRUE(Logged("Checking Re-arm/Reload..."));
        const auto& v = game->Model().village;
        std::vector<cv::Point> expected = {GameGridToScreen(v.buildings[kTownHall].cell)};
        for (const auto& [button, line] : c.buttonsAndLines) {
            expected.push_back(CentreAt(button, firstReloadSlot));
            expected.push_back(CentreOf("generic_dialog_confirm"));
            EXPECT_TRUE(Logged(line)) << line;
        }
        expected.push_back(kBlankPoint);
        EXPECT_EQ(Clicks(), expected);
        EXPECT_FALSE(v.trapsSpent || v.xbowsEmpty || v.infernosEmpty);
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

// Without a town hall on the screen nothing is tapped.
TEST_F(RepairTest, NoTownHallNoRearming)
{
    Start(ScenarioFile().With([](GameModel& m) { m.village.buildings.erase(m.village.buildings.begin() + kTownHall); }));
    Village()._HandleRepair(*robot);
    EXPECT_EQ(robot->townHallLevel, -1);
    EXPECT_TRUE(Logged("Can NOT find Town Hall..."));
    EXPECT_TRUE(Clicks().empty());
}

} // namespace
