#include "tests/assistant/robot/RobotTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(RobotTest, StateChangeRequestsFollowTheirRules)
{
    CreateRobot();
    struct Case {
        const char* name;
        std::vector<EGameState> requests;
        std::vector<bool> accepted;
        EGameState pending;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"current state", {eIdle}, {false}, eStateMax, "Already in this state! eIdle"},
        {"current state while a change is pending", {eGameMain, eIdle}, {true, false}, eGameMain,
         "Already in this state! eIdle"},
        {"lower id replaces", {eGameMain, eGameRestarting}, {true, true}, eGameRestarting, nullptr},
        {"higher id refused", {eGameRestarting, eGameMain}, {true, false}, eGameRestarting,
         "Already in higher priority state changing!"},
        {"same id twice", {eGameRestarting, eGameRestarting}, {true, false}, eGameRestarting,
         "Already in higher priority state changing!"},
        {"no such id", {eStateMax}, {false}, eStateMax, "No such state or state is NOT registered yet!"},
        {"id without a state", {eUnderAttack}, {false}, eStateMax, "No such state or state is NOT registered yet!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        robot->pendingState = eStateMax;
        log.Clear();
        std::vector<bool> accepted;
        for (EGameState request : c.requests)
            accepted.push_back(robot->RequestChangeState(request));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(robot->pendingState, c.pending);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(RobotTest, APassLeavesTheOldStateBeforeEnteringTheNewAndItsFirstStepGetsASecond)
{
    CreateRobot();
    Pass();
    EXPECT_EQ(journal.Take(), Lines{"step eIdle 0"});

    robot->StartThinking();
    Pass();
    EXPECT_EQ(journal.Take(), (Lines{"step eIdle 10", "leave eIdle", "enter eUnknown"}));
    EXPECT_TRUE(log.Contains("Change state to: eUnknown"));
    clock.Advance(std::chrono::seconds(5));
    Pass(2);
    EXPECT_EQ(journal.Take(), (Lines{"step eUnknown 1000", "step eUnknown 10"}));

    // A second start queues eUnknown again; the robot is already there.
    robot->StartThinking();
    Pass();
    EXPECT_TRUE(log.Contains("Already in this state! eUnknown"));
    robot->StopThinking();
    Pass();
    EXPECT_EQ(journal.Take(), (Lines{"step eUnknown 10", "step eUnknown 10", "leave eUnknown", "enter eIdle"}));
    robot->StopThinking();
    Pass();
    EXPECT_TRUE(log.Contains("Already in this state! eIdle"));
}

TEST_F(RobotTest, OnlyOneQueuedRequestIsTakenPerPass)
{
    CreateRobot();
    robot->stateQueue.Push(eGameMain);
    robot->stateQueue.Push(eGameCombat);
    Pass();
    EXPECT_EQ(robot->currentState, eGameMain);
    Pass();
    EXPECT_EQ(robot->currentState, eGameCombat);
}

TEST_F(RobotTest, WaitServesTheNetworkTheHookAndTheScreenshotTimerInSlices)
{
    CreateRobot();
    Hook();
    robot->thinking = true;
    hook->answerScreenshots = true;
    robot->screenshotTimer.elapsed = 0;
    const int updates = app.networkUpdates;
    const auto started = clock.Monotonic();
    robot->Wait(300);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(app.networkUpdates - updates, 10);
    EXPECT_EQ(hook->screenshotRequests, 1);
    EXPECT_TRUE(robot->screenshotPending); // the answer waits for the next update

    for (std::int32_t nothing : {0, -30}) {
        robot->Wait(nothing);
        EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(300));
    }
    robot->thinking = false;
    robot->Wait(1000);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(300));
}

// A notice delivered during a wait may request a change or stop the robot: the wait ends after the
// slice in which that happened.
TEST_F(RobotTest, WaitEndsWithinOneSliceOfAChangeRequestedFromAHookNotice)
{
    CreateRobot();
    Hook();
    robot->thinking = true;
    hook->Disconnect(); // the robot asks for the emulator to be restarted
    auto started = clock.Monotonic();
    robot->Wait(60000);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(30));
    EXPECT_EQ(robot->pendingState, eBSRestarting);

    // A server reply handled inside the network update stops the robot.
    robot->pendingState = eStateMax;
    app.onUpdateNetwork = [this] { robot->StopThinking(); };
    started = clock.Monotonic();
    robot->Wait(60000);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(30));
}

TEST_F(RobotTest, SleepWhileThinkingServesNothingAndEndsWhenStopped)
{
    CreateRobot();
    robot->thinking = true;
    const int updates = app.networkUpdates;
    auto started = clock.Monotonic();
    robot->SleepWhileThinking(1000);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(1000));
    EXPECT_EQ(app.networkUpdates, updates);

    robot->thinking = false;
    started = clock.Monotonic();
    robot->SleepWhileThinking(1000);
    EXPECT_EQ(clock.Monotonic() - started, std::chrono::milliseconds(0));
}

class ScriptedScreen : public IRobotScreen {
public:
    bool IsSubSceneMatched(const Tamsel::String& key) override
    {
        asked.push_back(std::string(key));
        return std::string(key) == shown;
    }
    void SaveAbnormalScreenshot(const Tamsel::String& name) override { saved.push_back(std::string(name)); }

    std::string shown;
    Lines asked;
    Lines saved;
};

TEST_F(RobotTest, AClosedGameIsNoticedEveryThirtySecondsOutsideIdleAndReady)
{
    ScriptedScreen screen;
    SRobotSetup setup = MakeSetup();
    setup.screen = &screen;
    CreateRobot(std::move(setup));
    journal.recordSteps = false;

    // Idle: never looked for.
    PassFor(std::chrono::seconds(31));
    EXPECT_TRUE(screen.asked.empty());

    SwitchTo(eGameMain);
    PassFor(std::chrono::milliseconds(29990));
    EXPECT_TRUE(screen.asked.empty());
    Pass();
    EXPECT_EQ(screen.asked, (Lines{"COCLogo_kpzs", "COCLogo", "coc_logo_bs0931"}));

    screen.shown = "COCLogo";
    screen.asked.clear();
    PassFor(std::chrono::seconds(30));
    EXPECT_EQ(screen.asked, (Lines{"COCLogo_kpzs", "COCLogo"}));
    EXPECT_EQ(screen.saved, Lines{"COCCrash"});
    EXPECT_EQ(robot->abnormalCount, 1);
    EXPECT_TRUE(log.Contains("Game screen abnormal!"));
    EXPECT_EQ(robot->currentState, eBSReady);

    // Ready: not looked for either.
    screen.asked.clear();
    PassFor(std::chrono::seconds(31));
    EXPECT_TRUE(screen.asked.empty());

    // In eUnknown the screen is handled without the warning.
    SwitchTo(eUnknown);
    log.Clear();
    PassFor(std::chrono::seconds(31));
    EXPECT_EQ(robot->abnormalCount, 2);
    EXPECT_FALSE(log.Contains("Game screen abnormal!"));
}

} // namespace
