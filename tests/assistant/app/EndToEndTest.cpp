#include "tests/assistant/app/StandinRun.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The program as ./scripts/run.sh starts it, every clock ten times faster than real time.
class EndToEndTest : public ::testing::Test {
protected:
    TempFolder folder;
    StandinRun game{folder / "run", 10.0};
};

} // namespace

TEST_F(EndToEndTest, StartMakesTheRobotPlayTheStandinGame)
{
    ASSERT_TRUE(game.StartStandins());
    // The player presses Start on the ribbon.
    ASSERT_TRUE(game.StartProgram());
    Robot& robot = game.TheRobot();

    // The robot hooks the emulator, brings the game up and reaches the village.
    const bool inVillage = StandinRun::PlayUntil([&] { return robot.currentState == eGameMain; }, 3min);
    ASSERT_TRUE(inVillage) << game.ScreensShown();
    EXPECT_NE(game.EmulatorLog().find("hook installed"), std::string::npos);

    // It searches for a target and attacks one: the game enters the battle only when the first
    // troop lands on the field, and shows the result when the battle is over. The limits keep a
    // failing run inside the test's time-out, so that the stand-ins are still stopped.
    const bool attacked = StandinRun::PlayUntil([&] { return game.ShowedInTurn({"village", "matching", "battle"}); }, 5min);
    GuiTest::SaveWindowPng(StandinRun::App().GetMainFrame(), "EndToEnd_Attacking");
    ASSERT_TRUE(attacked) << game.ScreensShown();
    EXPECT_TRUE(StandinRun::PlayUntil(
        [&] { return game.ShowedInTurn({"village", "matching", "battle", "result", "returning", "village"}); }, 3min))
        << game.ScreensShown();
}
