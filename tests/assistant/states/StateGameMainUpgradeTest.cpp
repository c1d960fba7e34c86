#include "tests/assistant/states/VillageTestSupport.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/states/StateGameMain.h"

#include <array>
#include <cstring>

namespace {

using Standin::Game::Building;
using Standin::Game::Selection;
using Standin::Game::Village;
using namespace std::chrono_literals;

// The village's buildings as the game starts: 0 the town hall (4 000 000 gold), 1 to 5 the training
// buildings (1 500 000 elixir), then the defences of the layout column at (41, 4), (41, 7) ...:
// 300 000 gold, 400 000 elixir, 20 000 dark elixir, 600 000 gold, 700 000 elixir.
constexpr std::size_t kBarracks = 1;
constexpr std::size_t kElixirDefence = 7;
constexpr std::size_t kDarkDefence = 8;

// The ten fields of a statistics report, as the server reads them.
struct SReport {
    std::array<std::int64_t, 10> fields{};
    bool operator==(const SReport&) const = default;
};

template <typename T>
T ReadLittleEndian(const std::uint8_t*& at)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
    at += sizeof(T);
    return value;
}

SReport Decoded(const Tamsel::PacketPtr& packet)
{
    const std::uint8_t* at = packet->GetBuffer();
    EXPECT_EQ(packet->GetSize(), 47u);
    EXPECT_EQ(ReadLittleEndian<std::uint32_t>(at), 41u) << "the length after the header";
    EXPECT_EQ(ReadLittleEndian<std::uint16_t>(at), 0u);
    EXPECT_EQ(ReadLittleEndian<std::uint32_t>(at), 0x4bc9ffacu);
    SReport report;
    for (std::size_t field = 0; field < 10; ++field)
        report.fields[field] = field == 3 ? ReadLittleEndian<std::uint8_t>(at)
                                          : static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(at));
    return report;
}

SReport WallReport(std::int64_t gold, std::int64_t elixir)
{
    return {{0, 0, 0, 0, 0, gold, elixir, 0, 0, 0}};
}

SReport BuildingReport(std::int64_t gold, std::int64_t elixir, std::int64_t darkElixir)
{
    return {{0, 0, 0, 0, 0, 0, 0, gold, elixir, darkElixir}};
}

class StateGameMainUpgradeTest : public StateTest {
protected:
    StateGameMainUpgradeTest()
    {
        real = {eGameMain};
        gameServer = [this](const Tamsel::PacketPtr& packet) {
            reports.push_back(Decoded(packet));
            return true;
        };
    }

    StateGameMain& Village() { return static_cast<StateGameMain&>(*robot->states.at(eGameMain)); }
    Building& BuildingAt(std::size_t index) { return game->Model().village.buildings[index]; }

    // Where the player picked the building, by the cell it stands on.
    Ravelin::SBuildingPos PickOf(std::size_t building)
    {
        const cv::Point point = GameGridToScreen(Village::Starting().buildings[building].cell);
        return {point.x, point.y};
    }
    void PickForUpgrade(std::map<std::int32_t, std::size_t> buildingsByKey)
    {
        for (const auto& [key, building] : buildingsByKey)
            Settings().pickBuildings[key] = PickOf(building);
    }

    // Buildings and walls upgraded, the walls with gold.
    void UpgradeBuildingsAndGoldWalls()
    {
        Settings().upgrade.autoUpgradeBuildings = true;
        Settings().upgrade.autoUpgradeWalls = true;
        Settings().upgrade.upgradeWallsUseGold = true;
    }

    int WallsOfLevel(int level)
    {
        const auto& walls = game->Model().village.walls;
        return static_cast<int>(std::count_if(walls.begin(), walls.end(), [&](const auto& w) { return w.level == level; }));
    }

    std::vector<SReport> reports;
};

// One building's upgrade dialog by its currency, the reserves and what the game does with the
// confirmation.
TEST_F(StateGameMainUpgradeTest, OneBuildingIsConfirmedOnlyWhenItsReadCostKeepsTheReserve)
{
    struct Case {
        const char* name;
        std::size_t building;
        std::function<void(Ravelin::SSetting_upgrade&)> reserves;
        // What the robot read before the stores drained; none: what the game has.
        void (*robotBelieves)(Robot&);
        bool costUnreadable;
        StateGameMain::EUpgradeResult result;
        std::array<std::int32_t, 3> spent;
    };
    const auto nothing = [](auto&) {};
    const Case cases[] = {
        {"gold", kGoldDefence, nothing, nullptr, false, StateGameMain::eUpgraded, {300000, 0, 0}},
        {"gold below the reserve", kGoldDefence, [](auto& u) { u.reserveGold = 1200001; }, nullptr, false,
         StateGameMain::eGoldBelowReserve, {}},
        {"gold down to the reserve", kGoldDefence, [](auto& u) { u.reserveGold = 1200000; }, nullptr, false,
         StateGameMain::eUpgraded, {300000, 0, 0}},
        {"gold the game does not have", kGoldDefence, nothing, [](Robot& r) { r.gold = 9000000; }, false,
         StateGameMain::eGoldNeedsGems, {}},
        {"elixir below the reserve", kElixirDefence, [](auto& u) { u.reserveElixir = 1000000; }, nullptr, false,
         StateGameMain::eElixirBelowReserve, {}},
        {"elixir the game does not have", kBarracks, nothing, [](Robot& r) { r.elixir = 9000000; }, false,
         StateGameMain::eElixirNeedsGems, {}},
        {"dark elixir", kDarkDefence, nothing, nullptr, false, StateGameMain::eUpgraded, {0, 0, 20000}},
        {"dark elixir below the reserve", kDarkDefence, [](auto& u) { u.reserveDarkElixir = 15000; }, nullptr, false,
         StateGameMain::eDarkElixirBelowReserve, {}},
        {"dark elixir the game does not have", kDarkDefence, nothing, [](Robot& r) { r.darkElixir = 900000; },
         false, StateGameMain::eDarkElixirNeedsGems, {}},
        {"a cost that cannot be read", kGoldDefence, nothing, nullptr, true, StateGameMain::eCostUnreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().upgrade = {};
        c.reserves(Settings().upgrade);
        Start(ScenarioFile().StartOn("menu").With([&](GameModel& m) {
            m.selection = {Selection::EKind::eBuilding, c.building};
            m.upgradeCostCovered = c.costUnreadable;
            m.village.stores[Currency::eGold] = 1500000;
            m.village.stores[Currency::eElixir] = 1200000;
            m.village.stores[Currency::eDarkElixir] = 30000;
            if (c.robotBelieves) {
                // The stores drained since the robot last read them.
                m.village.stores[Currency::eGold] = 100000;
                m.village.stores[Currency::eElixir] = 100000;
                m.village.stores[Currency::eDarkElixir] = 1000;
            }
        }));
        robot->gold = 1500000;
        robot->elixir = 1200000;
        robot->darkElixir = 30000;
        if (c.robotBelieves)
            c.robotBelieves(*robot);
        const int level = BuildingAt(c.building).level;
        std::array<std::int32_t, 3> spent{};
        std::int32_t builders = 5;
        const auto result = Village()._CheckAndUpgradeOneBuilding(*robot, CentreOf("upgrade_building"), spent[0],
                                                                 spent[1], spent[2], builders);
        Pass();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(spent, c.spent);
        const bool upgraded = c.result == StateGameMain::eUpgraded;
        EXPECT_EQ(builders, upgraded ? 4 : 5);
        EXPECT_EQ(BuildingAt(c.building).level, upgraded ? level + 1 : level);
        EXPECT_EQ(robot->buildingGold, spent[0]);
        EXPECT_EQ(robot->buildingDarkElixir, spent[2]);
        StartOver();
    }
}

TEST_F(StateGameMainUpgradeTest, PickedBuildingsAreUpgradedInTurnAndTheSpendingReported)
{
    Settings().upgrade.autoUpgradeBuildings = true;
    PickForUpgrade({{7, kGoldDefence}, {10, kElixirDefence}, {11, kDarkDefence}});
    Settings().pickBuildings[8] = {0, 0};
    Settings().pickBuildings[6] = PickOf(kTownHall); // a boost pick, not an upgrade one
    Start(ScenarioFile());
    Village()._HandleUpgradeBuildings(*robot);
    Pass();
    for (const std::size_t b : {kGoldDefence, kElixirDefence, kDarkDefence})
        EXPECT_EQ(BuildingAt(b).level, 7);
    EXPECT_EQ(BuildingAt(kTownHall).level, 9);
    EXPECT_EQ(game->Value("gold"), 1500000 - 300000);
    EXPECT_EQ(game->Value("elixir"), 1200000 - 400000);
    EXPECT_EQ(game->Value("darkElixir"), 30000 - 20000);
    EXPECT_EQ(reports, std::vector<SReport>{BuildingReport(300000, 400000, 20000)});
    EXPECT_EQ(robot->buildingElixir, 400000);
    EXPECT_EQ(robot->freeBuilders, 2);
    const std::vector<cv::Point> clicks = Clicks();
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), cv::Point(0, 0)), 0);
    EXPECT_EQ(game->CurrentScreen(), "village");
}

TEST_F(StateGameMainUpgradeTest, TheLayoutColumnIsUpgradedUntilACellHoldsNothing)
{
    Settings().upgrade.autoUpgradeBuildings = true;
    Settings().upgrade.enableLayoutUpgrade = true;
    Settings().upgrade.reserveIdleBuilder = 0;
    Start(ScenarioFile().With([](GameModel& m) {
        m.village.stores[Currency::eGold] = 5000000;
        m.village.stores[Currency::eElixir] = 5000000;
        // The column's fourth cell stands empty.
        m.village.buildings.erase(m.village.buildings.begin() + 9);
    }));
    Village()._HandleUpgradeBuildings(*robot);
    Pass();
    EXPECT_EQ(reports, std::vector<SReport>{BuildingReport(300000, 400000, 20000)});
    EXPECT_EQ(BuildingAt(9).level, 6) << "past the empty cell";
}

TEST_F(StateGameMainUpgradeTest, BuildersDecideWhetherAndHowFarBuildingsAreUpgraded)
{
    struct Case {
        const char* name;
        int builders;
        std::int32_t reserve;
        int upgraded;
        const char* line;
    };
    const Case cases[] = {
        {"six builders is a misreading", 6, 0, 0, nullptr},
        {"no idle builder", 0, 0, 0, "No idle Builder"},
        {"the builders kept in reserve", 2, 2, 0, "Reserve idle Builder: 2"},
        // The report of the one building upgraded goes out though the run ends at the next.
        {"one builder and none kept", 1, 0, 1, "Reserve idle Builder: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().upgrade.autoUpgradeBuildings = true;
        Settings().upgrade.reserveIdleBuilder = c.reserve;
        PickForUpgrade({{7, kGoldDefence}, {8, kElixirDefence}});
        Start(ScenarioFile().With([&](GameModel& m) { m.village.builders = c.builders; }));
        Village()._HandleUpgradeBuildings(*robot);
        Pass();
        EXPECT_EQ(BuildingAt(kGoldDefence).level, 6 + c.upgraded);
        EXPECT_EQ(BuildingAt(kElixirDefence).level, 6);
        EXPECT_EQ(reports, c.upgraded ? std::vector<SReport>{BuildingReport(300000, 0, 0)} : std::vector<SReport>{});
        if (!c.upgraded) {
            EXPECT_TRUE(Clicks().empty());
        }
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        }
        reports.clear();
        StartOver();
    }
}

TEST_F(StateGameMainUpgradeTest, TheRunTakesBuildingsOrWallsFirstAsThePlayerChose)
{
    for (const bool buildingsFirst : {true, false}) {
        SCOPED_TRACE(buildingsFirst ? "buildings first" : "walls first");
        Settings().upgrade.buildingsFirst = buildingsFirst;
        UpgradeBuildingsAndGoldWalls();
        Settings().upgrade.upgradeWallLevel = 0;
        Settings().upgrade.reserveGold = 0;
        PickForUpgrade({{7, kGoldDefence}});
        Start(ScenarioFile().With([](GameModel& m) { m.village.stores[Currency::eGold] = 700000; }));
        Village()._HandleUpgradeWallBuildings(*robot);
        Pass();
        const auto info = LogLines("Logic", Tamsel::LOG_LEVEL_INFO);
        const auto buildings = std::find(info.begin(), info.end(), "Upgrade Building...");
        const auto walls = std::find(info.begin(), info.end(), "Auto Upgrade Walls...");
        ASSERT_NE(buildings, info.end());
        ASSERT_NE(walls, info.end());
        EXPECT_EQ(buildings < walls, buildingsFirst);
        // What comes first takes the gold: 300 000 for the building, or both walls of level 6.
        const std::vector<SReport> expected =
            buildingsFirst ? std::vector<SReport>{BuildingReport(300000, 0, 0), WallReport(400000, 0)}
                           : std::vector<SReport>{WallReport(400000, 0), BuildingReport(300000, 0, 0)};
        EXPECT_EQ(reports, expected);
        reports.clear();
        StartOver();
    }
}

// A building that found a currency short leaves it out of the walls of the same run.
TEST_F(StateGameMainUpgradeTest, ACurrencyShortForABuildingIsNotSpentOnWallsAfterwards)
{
    for (const bool elixirShortToo : {false, true}) {
        SCOPED_TRACE(elixirShortToo ? "gold and elixir short" : "gold short");
        UpgradeBuildingsAndGoldWalls();
        Settings().upgrade.upgradeWallsUseElixir = true;
        Settings().upgrade.reserveGold = 1000000;
        Settings().upgrade.reserveElixir = 100000;
        PickForUpgrade({{7, kTownHall}});
        if (elixirShortToo)
            PickForUpgrade({{8, kBarracks}});
        Start(ScenarioFile().With([](GameModel& m) { m.village.stores[Currency::eGold] = 2500000; }));
        Village()._HandleUpgradeWallBuildings(*robot);
        Pass();
        EXPECT_TRUE(Logged("Check Upgrade: Not enough Gold..."));
        EXPECT_EQ(Logged("Check Upgrade: Not enough Elixir..."), elixirShortToo);
        EXPECT_EQ(Logged("Auto Upgrade Walls..."), !elixirShortToo);
        EXPECT_EQ(reports, elixirShortToo ? std::vector<SReport>{} : std::vector<SReport>{WallReport(0, 1000000)});
        EXPECT_EQ(game->Value("gold"), 2500000);
        reports.clear();
        StartOver();
    }
}

// The walls of the chosen level with gold, while the gold keeps the reserve after one more.
TEST_F(StateGameMainUpgradeTest, WallsAreRaisedWhileTheGoldKeepsTheReserve)
{
    struct Case {
        std::int32_t level;
        std::int64_t gold;
        int raised;
    };
    const Case cases[] = {
        {2, 1200000, 1}, {2, 2199999, 1}, {2, 2200000, 2}, {2, 1199999, 0}, {5, 9000000, 0}, {-1, 9000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", gold " + std::to_string(c.gold));
        Settings().upgrade.autoUpgradeWalls = true;
        Settings().upgrade.upgradeWallsUseGold = true;
        Settings().upgrade.upgradeWallLevel = c.level;
        Settings().upgrade.reserveGold = 200000;
        Start(ScenarioFile().With([&](GameModel& m) { m.village.stores[Currency::eGold] = c.gold; }));
        const int eights = WallsOfLevel(8);
        Village()._HandleUpgradeWall(*robot);
        Pass();
        EXPECT_EQ(WallsOfLevel(8), eights - c.raised);
        EXPECT_EQ(game->Value("gold"), c.gold - 1000000 * c.raised);
        EXPECT_EQ(robot->wallGold, 1000000 * c.raised);
        EXPECT_EQ(reports, c.raised ? std::vector<SReport>{WallReport(1000000 * c.raised, 0)} : std::vector<SReport>{});
        if (!c.raised) {
            EXPECT_TRUE(Clicks().empty());
        }
        reports.clear();
        StartOver();
    }
}

TEST_F(StateGameMainUpgradeTest, AWallWhoseDialogAsksAnotherCostIsLeftAsItIs)
{
    Settings().upgrade.autoUpgradeWalls = true;
    Settings().upgrade.upgradeWallsUseElixir = true;
    Settings().upgrade.upgradeWallLevelElixir = 1;
    Settings().upgrade.reserveElixir = 0;
    Start(ScenarioFile().With([](GameModel& m) {
        m.village.stores[Currency::eElixir] = 5000000;
        m.village.wallPriceChange = 50000;
    }));
    Village()._HandleUpgradeWall(*robot);
    Pass();
    EXPECT_TRUE(Logged("Require cost: 3000000, but real cost is 3050000", "Default"));
    EXPECT_EQ(WallsOfLevel(9), 1);
    EXPECT_EQ(game->Value("elixir"), 5000000);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(game->CurrentScreen(), "village");
}

// The game asks for gems instead of raising the wall: nothing was spent, and no further wall is
// tried with that currency.
TEST_F(StateGameMainUpgradeTest, AWallIsCountedOnlyWhenTheGameRaisedIt)
{
    Settings().upgrade.autoUpgradeWalls = true;
    Settings().upgrade.upgradeWallsUseGold = true;
    Settings().upgrade.upgradeWallLevel = 0;
    Settings().upgrade.reserveGold = 0;
    Start(ScenarioFile());
    app.onUpdateNetwork = [this] {
        // The player spends the gold elsewhere while the robot taps the first wall.
        if (Clicks().size() == 1)
            game->Model().village.stores[Currency::eGold] = 100000;
    };
    Village()._HandleUpgradeWall(*robot);
    Pass();
    app.onUpdateNetwork = nullptr;
    EXPECT_EQ(WallsOfLevel(6), 2);
    EXPECT_EQ(robot->wallGold, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(Logged("Not enough resources"));
    EXPECT_EQ(game->CurrentScreen(), "village") << "the gem prompt dismissed";
    const std::vector<cv::Point> clicks = Clicks();
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), CentreOf("upgrade_wall_gold_6")), 1);
}

// A stop while the upgrade dialog shows: the purchase is not confirmed.
TEST_F(StateGameMainUpgradeTest, NoPurchaseIsConfirmedAfterAStop)
{
    UpgradeBuildingsAndGoldWalls();
    Settings().upgrade.upgradeWallLevel = 0;
    Settings().upgrade.reserveGold = 0;
    PickForUpgrade({{7, kGoldDefence}});
    for (const bool buildingsFirst : {true, false}) {
        SCOPED_TRACE(buildingsFirst ? "a building" : "a wall");
        Settings().upgrade.buildingsFirst = buildingsFirst;
        Start(ScenarioFile());
        app.onUpdateNetwork = [this] {
            if (robot->thinking && game->CurrentScreen() == "dialog")
                robot->StopThinking();
        };
        Village()._HandleUpgradeWallBuildings(*robot);
        Pass();
        app.onUpdateNetwork = nullptr;
        EXPECT_EQ(game->CurrentScreen(), "dialog");
        EXPECT_EQ(game->Value("gold"), 1500000);
        EXPECT_TRUE(reports.empty());
        StartOver();
    }
}

// Switching the wall upgrade on runs the upgrade at the village's next tick.
TEST_F(StateGameMainUpgradeTest, TheVillageUpgradesAtTheTickAfterTheFeatureIsSwitchedOn)
{
    Settings().matchCombat = false;
    Settings().trainningTroops = false;
    Settings().upgrade.autoUpgradeWalls = true;
    Settings().upgrade.upgradeWallsUseGold = true;
    Settings().upgrade.upgradeWallLevel = 0;
    Settings().upgrade.reserveGold = 0;
    Start(ScenarioFile());
    Enter(eGameMain);
    Pass();
    EXPECT_EQ(WallsOfLevel(6), 2);
    robot->featureBits |= 1u << 1;
    Pass();
    EXPECT_EQ(WallsOfLevel(6), 0);
    EXPECT_EQ(reports, std::vector<SReport>{WallReport(400000, 0)});
}

} // namespace
