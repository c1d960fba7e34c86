#include "tests/assistant/states/StateTestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST_F(StateTest, TheStandinGameAnswersTheRobotsClicksOnItsNextScreenshot)
{
    Start(ScenarioFile().With([](GameModel& m) { m.village.stores[Currency::eGold] = 1234567; }));
    EXPECT_TRUE(robot->IsSubSceneMatched("start_match"));
    EXPECT_EQ(robot->Recognition("my_gold", true), "1234567");

    robot->Click(CentreOf("chat_button"), 1, 300);
    PassFor(300ms);
    EXPECT_EQ(game->CurrentScreen(), "chat");
    EXPECT_TRUE(robot->IsSubSceneMatched("chat_button_collap"));
    EXPECT_EQ(Clicks(), std::vector<cv::Point>{CentreOf("chat_button")});
    EXPECT_FALSE(game->Model().chat.unseen) << "the game knows the chat was opened";
}

TEST_F(StateTest, LeavingIdleStartsARunWithItsFlagsReset)
{
    real = {eIdle};
    Start(ScenarioFile());
    robot->matchingInterrupted = true;
    robot->screenshotPending = true;
    robot->zoomCheckNeeded = false;
    robot->matchKind = 0x1001;
    robot->armyFlags = {false, false, true, false, false};
    robot->lastStatsTime = 0;
    clock.Advance(5min);

    const std::int64_t started = Robot::StatsNow();
    Enter(eUnknown);
    EXPECT_FALSE(robot->matchingInterrupted);
    EXPECT_FALSE(robot->screenshotPending);
    EXPECT_TRUE(robot->zoomCheckNeeded);
    EXPECT_EQ(robot->matchKind, 0u);
    EXPECT_GE(robot->lastStatsTime, started) << "run time counts from the start";
    EXPECT_TRUE(robot->armyFlags.armyUsed) << "the first visit to the village trains before it searches";
    EXPECT_TRUE(robot->armyFlags.specialUnitsWanted);
    EXPECT_FALSE(robot->armyFlags.queueSpecialOnEntry) << "the queue flags stay as the last run left them";
    EXPECT_TRUE(robot->armyFlags.restoreQueueOnEntry);
    EXPECT_FALSE(robot->armyFlags.specialUnitsQueued);
}

} // namespace
