#include "tests/assistant/robot/RobotTestSupport.h"

namespace {

class RobotHeartBeatTest : public RobotTest {
protected:
    void SetUp() override
    {
        CreateRobot();
        journal.recordSteps = false;
        Hook();
        robot->StartThinking();
        Pass();
        hook->answerHeartBeats = false;
    }
    // Passes up to the next heartbeat request, which comes every two minutes.
    void PassUntilHeartBeatRequest()
    {
        const int before = hook->heartBeatRequests;
        for (int pass = 0; pass < 12100 && hook->heartBeatRequests == before; ++pass)
            Pass();
        ASSERT_EQ(hook->heartBeatRequests, before + 1);
    }
    // A request, then the five seconds its answer has.
    void SilentRound()
    {
        PassUntilHeartBeatRequest();
        PassFor(std::chrono::seconds(5));
    }
};

TEST_F(RobotHeartBeatTest, FiveMissesAreToleratedAndTheSixthRestartsTheEmulator)
{
    for (int round = 1; round <= 5; ++round)
        SilentRound();
    EXPECT_EQ(robot->heartBeatMisses, 5);
    EXPECT_EQ(robot->currentState, eUnknown);
    EXPECT_FALSE(log.Contains("Heart Beat timeout!"));

    SilentRound();
    EXPECT_TRUE(log.Contains("Heart Beat timeout! Restart BlueStacks..."));
    EXPECT_EQ(robot->currentState, eBSRestarting);

    // Still silent: every further miss asks again.
    log.Clear();
    SilentRound();
    EXPECT_TRUE(log.Contains("Heart Beat timeout! Restart BlueStacks..."));
}

TEST_F(RobotHeartBeatTest, AnAnswerOrAScreenshotResetsTheCount)
{
    for (int round = 1; round <= 5; ++round)
        SilentRound();

    // A frame between a request and its time-out: that time-out then counts 1.
    PassUntilHeartBeatRequest();
    ASSERT_TRUE(robot->screenshotPending);
    hook->AnswerScreenshot(true);
    PassFor(std::chrono::seconds(5));
    EXPECT_EQ(robot->heartBeatMisses, 1);

    hook->answerHeartBeats = true;
    PassUntilHeartBeatRequest();
    Pass();
    EXPECT_EQ(robot->heartBeatMisses, 0);
    EXPECT_FALSE(robot->heartBeatTimeout.enabled);
    EXPECT_FALSE(log.Contains("Heart Beat timeout!"));
}

TEST_F(RobotHeartBeatTest, HeartBeatsAreAskedOnlyWhileHookedAndStarted)
{
    robot->StopThinking();
    Pass();
    PassFor(std::chrono::seconds(130));
    EXPECT_EQ(hook->heartBeatRequests, 0);
    EXPECT_FALSE(robot->heartBeatTimeout.enabled);
}

TEST_F(RobotHeartBeatTest, ALostEmulatorIsRestartedOnlyWhileStartedAndNotRestartingAlready)
{
    hook->Disconnect();
    Pass();
    EXPECT_FALSE(robot->hooked);
    EXPECT_FALSE(sg_Shared.IsHookCBTInstalled());
    EXPECT_TRUE(log.Contains("BlueStacks has gone, try to start it."));
    EXPECT_EQ(robot->currentState, eBSRestarting);

    log.Clear();
    Hook();
    hook->Disconnect();
    Pass();
    EXPECT_FALSE(log.Contains("BlueStacks has gone"));

    robot->StopThinking();
    Pass();
    Hook();
    hook->Disconnect();
    Pass();
    EXPECT_EQ(robot->currentState, eIdle);
    EXPECT_FALSE(log.Contains("BlueStacks has gone"));
}

} // namespace
