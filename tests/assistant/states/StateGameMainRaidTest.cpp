#include "tests/assistant/states/VillageTestSupport.h"

#include "assistant/robot/GameGrid.h"

#include <functional>

namespace {

using namespace std::chrono_literals;

// What the village's counters reach before the step: one more failure would restart the emulator.
constexpr int kTrainingFailuresBefore = 4;
constexpr int kEqualStorageReadingsBefore = 4;

// The village, real, with every routine a row runs switched on.
class StateGameMainRaidTest : public VillageTest {
protected:
    StateGameMainRaidTest()
    {
        Ravelin::SCOCSettings& s = Settings();
        s.trainningTroops = true;
        s.autoRequireReinforce = false;
        Ravelin::SDonateInfo archers;
        archers.troop = Ravelin::eArcher;
        archers.provide = true;
        s.donate.donateSetting = {archers};
        s.training.enableBoostAllSame = false;
        s.upgrade.autoUpgradeBuildings = true;
        s.pickBuildings[7] = Pick(kGoldDefence);
        s.upgrade.autoUpgradeWalls = true;
        s.upgrade.upgradeWallsUseGold = true;
        s.upgrade.upgradeWallLevel = 2;
        s.upgrade.reserveGold = 0;
        s.upgrade.autoRearmReload = true;
    }

    static cv::Point Where(std::size_t building)
    {
        return GameGridToScreen(Standin::Game::Village::Starting().buildings[building].cell);
    }
    static Ravelin::SBuildingPos Pick(std::size_t building) { return {Where(building).x, Where(building).y}; }
    void CountTrainingFailures()
    {
        for (int failure = 0; failure < kTrainingFailuresBefore; ++failure)
            Village()._HandleTrainAbnormal(*robot);
    }
    void CountEqualStorageReadings()
    {
        // The first reading differs from the none before it.
        for (int reading = 0; reading <= kEqualStorageReadingsBefore; ++reading)
            Village()._CheckBSDead(*robot);
    }
    // The game raided at once, and a screenshot of the raid taken.
    void Raid()
    {
        game->Show("attacked");
        PassFor(1s);
    }
};

// A village step that does not find what its tap should bring, on a screenshot taken after the tap,
// judges the screen first: the raid (or another state's screen) takes the robot to its state with a
// warning naming it, counts nothing toward a restart and taps nothing on it. Only a village that shows
// and did not do what a tap asked counts as a failure of the game.
TEST_F(StateGameMainRaidTest, AStepThatMeetsAnotherStatesScreenGoesToItsStateCountingNothing)
{
    const auto wallGold = [](GameModel& m) { m.village.stores[Currency::eGold] = 1500000; };
    // The fifth failure of the training panel would restart the emulator.
    const auto lookAtTheCamp = [&] {
        CountTrainingFailures();
        game->ForgetInput();
        Village()._HandleTraining(*robot, true, true);
    };
    const auto raidedAfter = [](const std::string& screen) { return ScenarioFile().Leaves(screen, 0, "attacked"); };
    struct Case {
        const char* name;
        ScenarioFile scenario;
        std::function<void()> step;
        // What the step missed, as the warning names it; none: no warning.
        const char* absent;
        const char* shown;
        EGameState next;
        std::size_t taps;
        std::vector<std::string> screenshots;
    };
    const char* raid = "an attack on the village";
    const Case cases[] = {
        {"the training button, the village raided before the step", ScenarioFile(),
         [&] {
             CountTrainingFailures();
             Raid();
             game->ForgetInput();
             Village()._HandleTraining(*robot, true, true);
         },
         "The training button", raid, eUnderAttack, 0, {}},
        {"the training panel", raidedAfter("training"), lookAtTheCamp, "The training panel", raid, eUnderAttack, 1, {}},
        {"the training panel, the game gone to the emulator's desktop", ScenarioFile().Leaves("training", 0, "desktop"),
         lookAtTheCamp, "The training panel", "the emulator's launcher", eBSReady, 1, {}},
        {"the chat", raidedAfter("chat").With(ArcherRequest), [&] { Village()._HandleDonate(*robot); }, "The chat",
         raid, eUnderAttack, 1, {}},
        {"a building's boost", raidedAfter("menu"),
         [&] { Village()._CheckAndBoostOneBuilding(*robot, Where(kFirstBarracks), false); }, "The boost button", raid,
         eUnderAttack, 1, {}},
        {"the boost's gem dialog", raidedAfter("dialog"),
         [&] { Village()._CheckAndBoostOneBuilding(*robot, Where(kFirstBarracks), false); },
         "The boost's gem dialog", raid, eUnderAttack, 2, {}},
        {"a building's upgrade button", raidedAfter("menu"), [&] { Village()._HandleUpgradeBuildings(*robot); },
         "The upgrade button", raid, eUnderAttack, 1, {}},
        {"a building's upgrade dialog", raidedAfter("dialog"), [&] { Village()._HandleUpgradeBuildings(*robot); },
         "The upgrade dialog", raid, eUnderAttack, 2, {}},
        {"a wall's upgrade button", raidedAfter("menu").With(wallGold), [&] { Village()._HandleUpgradeWall(*robot); },
         "The wall's upgrade button", raid, eUnderAttack, 1, {}},
        {"a wall's upgrade dialog", raidedAfter("dialog").With(wallGold), [&] { Village()._HandleUpgradeWall(*robot); },
         "The wall's upgrade dialog", raid, eUnderAttack, 2, {}},
        {"the town hall's menu", raidedAfter("menu"), [&] { Village()._HandleRepair(*robot); },
         "The town hall's menu", raid, eUnderAttack, 1, {}},
        {"the storages' check, four equal readings counted before", ScenarioFile(),
         [&] {
             CountEqualStorageReadings();
             Raid();
             Village()._CheckBSDead(*robot);
         },
         "The village", raid, eUnderAttack, 0, {}},
        {"the entry", ScenarioFile(),
         [&] {
             Raid();
             Enter(eGameMain);
         },
         "The village", raid, eUnderAttack, 0, {}},
        {"a village that does not take the tap on the training button",
         ScenarioFile().Unanswered("village", "train_ui_button"), lookAtTheCamp, nullptr, nullptr, eBSRestarting, 1,
         {"TrainAbnormal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.scenario);
        c.step();
        Pass();
        EXPECT_EQ(robot->currentState, c.next);
        if (c.absent) {
            EXPECT_EQ(LastLineStarting(c.absent),
                      std::string(c.absent) + " does not show but " + c.shown + " does, leave the village.");
        } else {
            EXPECT_FALSE(Logged(" does not show but "));
        }
        EXPECT_EQ(Logged("BlueStacks abnormal, restart it..."), c.next == eBSRestarting);
        EXPECT_EQ(AbnormalScreenshots(), c.screenshots);
        EXPECT_EQ(Clicks().size(), c.taps) << "no tap on the screen of another state";
        StartOver();
    }
}

} // namespace
