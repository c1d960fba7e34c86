#include "tests/assistant/states/StateTestSupport.h"

namespace {

using namespace std::chrono_literals;

class StateRecoveryTest : public StateTest {};

// How long each waiting state waits before it gives up, counted in firings of its timer on the
// injected clock, on a screen where what it waits for never comes.
TEST_F(StateRecoveryTest, EachWaitingStateGivesUpAfterItsNumberOfChecks)
{
    struct Case {
        const char* name;
        EGameState state;
        const char* screen; // the game hangs on it
        std::int32_t delayTimeEnterGame;
        std::chrono::milliseconds period;
        int firings;
        const char* lastWaitingLine;
        const char* giveUpLine;
    };
    const Case cases[] = {
        {"game start, short setting", eGameRestarting, "loading", 40, 2s, 30, "Waiting game starts...30",
         "Can not start game, try restart COC task..."},
        {"game start, long setting", eGameRestarting, "loading", 100, 2s, 50, "Waiting game starts...50",
         "Can not start game, try restart COC task..."},
        {"return home", eGameReturnToBase, "returning", 60, 2s, 45, "Waiting return to base...44", nullptr},
        {"attack", eUnderAttack, "attacked", 60, 5s, 45, "Waiting attack ends...45", "Timeout, try to restart COC task..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        real = {c.state};
        Settings().sys.delayTimeEnterGame = c.delayTimeEnterGame;
        Start(ScenarioFile().StartOn(c.screen).Frozen(c.screen));
        Enter(c.state);
        EXPECT_EQ(FiringsUntilLeaving(c.period, 100), c.firings);
        EXPECT_EQ(LastLineStarting("Waiting "), c.lastWaitingLine);
        if (c.giveUpLine) {
            EXPECT_TRUE(Logged(c.giveUpLine));
        }
        // The game's task is taken off the emulator's task list; the desktop starts it afresh.
        EXPECT_EQ(robot->currentState, eBSReady);
        EXPECT_TRUE(Logged("COC task removed"));
        EXPECT_EQ(game->CurrentScreen(), "desktop");
        EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"RestartCOC"});
        StartOver();
    }
}

TEST_F(StateRecoveryTest, TryingLaterWaitsTwoMinutesOrThePlayersDelayAfterAnotherDevicesLogin)
{
    struct Case {
        const char* name;
        bool anotherDevice;
        std::int32_t delayMinutes;
        int firings;
        std::int32_t abnormalEvents;
    };
    const Case cases[] = {
        {"need rest", false, 30, 60, 0},
        {"another device, ten minutes", true, 10, 300, 2},
        {"another device, no delay: two minutes", true, 0, 60, 2},
        {"another device, longer than a day: a day", true, 5000, 43200, 2},
    };
    const cv::Point dialogButton(400, 323);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        real = {eTryStartLater};
        Settings().sys.anotherDeviceDelayTime = c.delayMinutes;
        // No screenshot is needed to wait, and none is taken: the long waits run quickly.
        Start(ScenarioFile(), false);
        robot->anotherDevice = c.anotherDevice;
        robot->tryLaterPoint = dialogButton;
        Enter(eTryStartLater);
        EXPECT_TRUE(robot->repairNeeded) << "the village rearms after the pause";
        EXPECT_EQ(FiringsUntilLeaving(2s, 50000), c.firings);
        EXPECT_EQ(robot->currentState, eGameRestarting);
        EXPECT_EQ(Clicks(), std::vector<cv::Point>{dialogButton});
        EXPECT_EQ(robot->abnormalCount, c.abnormalEvents);
        EXPECT_EQ(Logged("Try later after: " + std::to_string(c.delayMinutes) + " minutes"), c.anotherDevice);
        StartOver();
    }
}

TEST_F(StateRecoveryTest, TheEndOfAnAttackOnTheVillageIsLeftByItsButton)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        cv::Point button;
    };
    const Case cases[] = {
        {"back home", ScenarioFile().StartOn("attackended"), CentreOf("under_attack_backhome")},
        {"the report alone", ScenarioFile().StartOn("attackended").Without("attackended", "under_attack_backhome"),
         CentreOf("under_attack_end_woman", {140, 120})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        real = {eUnderAttack};
        Start(c.scenario);
        Enter(eUnderAttack);
        EXPECT_TRUE(robot->repairNeeded);
        EXPECT_EQ(FiringsUntilLeaving(5s, 3), 1);
        EXPECT_EQ(robot->currentState, eGameReturnToBase);
        EXPECT_EQ(Clicks(), std::vector<cv::Point>{c.button});
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

// The village after a restart: back to the search that the restart cut short, else home.
TEST_F(StateRecoveryTest, TheVillageAfterARestartResumesAnInterruptedSearch)
{
    for (const EGameState state : {eGameRestarting, eUnderAttack, eUnknown}) {
        for (const bool interrupted : {false, true}) {
            SCOPED_TRACE(std::string(EGameStateToString(state)) + (interrupted ? ", search interrupted" : ""));
            real = {state};
            Start(ScenarioFile());
            robot->matchingInterrupted = interrupted;
            Enter(state);
            EXPECT_EQ(PassUntilLeaving(15s), interrupted ? eGameMatching : eGameMain);
            EXPECT_EQ(Logged("Abnormal occurred during matching, restore it..."), interrupted);
            StartOver();
        }
    }
}

TEST_F(StateRecoveryTest, RestartingTheGameForgetsTheLastScreenshotAndCopesWithoutOne)
{
    real = {eGameRestarting};
    Start(ScenarioFile().StartOn("loading"));
    Enter(eGameRestarting);
    EXPECT_EQ(robot->scene, nullptr);
    EXPECT_TRUE(robot->zoomCheckNeeded);
    // The hook answers no more: the checks wait for a screenshot, counting none of them.
    game->Show("village");
    sg_Shared.DestroyShared();
    EXPECT_EQ(FiringsUntilLeaving(2s, 40), -1);
    EXPECT_EQ(robot->scene, nullptr);
    EXPECT_EQ(LastLineStarting("Waiting game starts"), "Waiting game starts: no new screenshot, waiting for one");
}

// A loaded machine answers screenshots late: each waiting state gives up only after its checks looked at
// as many screenshots taken since it began as it may, however long those took to come.
TEST_F(StateRecoveryTest, EachWaitingStateGivesUpOnlyAfterItsChecksSawThatManyScreenshots)
{
    struct Case {
        const char* name;
        EGameState state;
        const char* screen; // the game hangs on it
        std::chrono::milliseconds period;
        // A screenshot every eight seconds: the firings that many checks on screenshots of their own
        // take at the least, where as many firings were enough before.
        int leastFirings;
        const char* lastWaitingLine;
    };
    const Case cases[] = {
        {"game start", eGameRestarting, "loading", 2s, 110, "Waiting game starts...30"},
        {"return home", eGameReturnToBase, "returning", 2s, 160, "Waiting return to base...44"},
        {"attack", eUnderAttack, "attacked", 5s, 65, "Waiting attack ends...45"},
    };
    constexpr std::int64_t kScreenshotLagMs = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        real = {c.state};
        Settings().sys.delayTimeEnterGame = 40;
        Start(ScenarioFile().StartOn(c.screen).Frozen(c.screen));
        game->frameLagMs = kScreenshotLagMs;
        Enter(c.state);
        EXPECT_GE(FiringsUntilLeaving(c.period, 400), c.leastFirings);
        const std::string lastWaitingLine = c.lastWaitingLine;
        EXPECT_EQ(LastLineStarting(lastWaitingLine.substr(0, lastWaitingLine.find("...") + 3)), lastWaitingLine);
        EXPECT_EQ(robot->currentState, eBSReady);
        StartOver();
    }
}

} // namespace
