#include "tests/assistant/robot/RobotTestSupport.h"

#include "platform/hook/HookFrame.h"

#include <vector>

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
        // The heartbeat is watched alone: screenshots that never come would fail in time and count
        // on their own (and their notices reset the heartbeat's count).
        robot->screenshotTimer.Stop();
    }
    // Passes until the count of failed screenshots in a row has reached the number.
    void PassUntilScreenshotFailures(std::int32_t failures)
    {
        for (int pass = 0; pass < 1100 && robot->screenshotFailures < failures; ++pass)
            Pass();
        ASSERT_EQ(robot->screenshotFailures, failures);
    }
    // What an emulator side puts into the shared block before it answers: a whole (black) frame.
    void WriteWholeFrame()
    {
        const std::vector<std::uint8_t> black(kHookFramePixelCapacity);
        ASSERT_EQ(robot->sharedMemory.Map(), 0);
        WriteHookFrame(robot->sharedMemory.GetData(), kHookBlockSize,
                       {kHookFrameWidth, kHookFrameHeight, 32, kHookFramePixelCapacity}, black.data(), black.size());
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
    ASSERT_TRUE(robot->TakeScreenshot());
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

// A client that answers heartbeats but never a screenshot: each request fails when its time is up
// and the next one follows; the sixth failure in a row restarts the emulator. Until then a frame
// starts the count afresh.
TEST_F(RobotHeartBeatTest, ScreenshotsThatNeverComeFailInTimeAndTheSixthFailureRestartsTheEmulator)
{
    hook->answerHeartBeats = true;
    robot->screenshotTimer.Start(300, true, false);
    PassUntilScreenshotFailures(1);
    EXPECT_TRUE(log.Contains("No answer to a screenshot request within 10000 ms"));
    EXPECT_TRUE(log.Contains("Screeshot failed!"));
    for (int pass = 0; pass < 40 && hook->screenshotRequests < 2; ++pass)
        Pass();
    EXPECT_EQ(hook->screenshotRequests, 2) << "the robot asks again";
    WriteWholeFrame();
    hook->AnswerScreenshot(true);
    Pass();
    EXPECT_EQ(robot->screenshotFailures, 0);

    for (std::int32_t failures = 1; failures <= 5; ++failures)
        PassUntilScreenshotFailures(failures);
    EXPECT_EQ(robot->currentState, eUnknown);
    EXPECT_FALSE(log.Contains("Restart BlueStacks"));
    PassUntilScreenshotFailures(6);
    Pass();
    EXPECT_TRUE(log.Contains("Screenshot failed 6 times in a row! Restart BlueStacks...", "Logic"));
    EXPECT_EQ(robot->currentState, eBSRestarting);

    // Failures that come without a client say nothing of it: the disconnect is dealt with itself.
    robot->hooked = false;
    robot->screenshotFailures = 0;
    for (int i = 0; i < 10; ++i)
        robot->OnScreenshotOK(false, nullptr, 0, 0, 0);
    EXPECT_EQ(robot->screenshotFailures, 0);
}

// A client that answers every screenshot after its time is up is busy, not gone: its answer comes
// after the failure, and the next request takes the frame, so the failures never add up to a
// restart. The frame counts as asked for when its own request was: a tap made while it was on its
// way is not shown by it.
TEST_F(RobotHeartBeatTest, ScreenshotsAnsweredAfterTheirTimeOutRestartNothing)
{
    hook->answerHeartBeats = true;
    robot->screenshotTimer.Start(300, true, false);
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        const std::uint64_t framesBefore = robot->frameStamp.sequence;
        PassUntilScreenshotFailures(1);
        robot->lastInputMs = static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
        WriteWholeFrame();
        hook->AnswerScreenshot(true);
        for (int pass = 0; pass < 40 && robot->screenshotFailures > 0; ++pass)
            Pass();
        ASSERT_EQ(robot->screenshotFailures, 0);
        EXPECT_EQ(robot->frameStamp.sequence, framesBefore + 1);
        EXPECT_FALSE(robot->IsFrameAfterInput());
    }
    EXPECT_FALSE(log.Contains("Restart BlueStacks"));
    EXPECT_EQ(robot->currentState, eUnknown);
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
