#include "tests/assistant/states/StateTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Platform::WindowOp;

// A search that found a base and a battle on it that took some gold.
void ABattleWon(GameModel& m)
{
    m.NextBase();
    m.battle.started = true;
    m.battle.ended = true;
    m.battle.takenGold = 123456;
}

class StateUnknownTest : public StateTest {
protected:
    StateUnknownTest() { real = {eUnknown}; }

    Platform::WindowInfo EmulatorWindow() const { return *windows.GetInfo(emulator.window); }
};

// What the entry finds of the emulator's window and the hook, and where that leads.
TEST_F(StateUnknownTest, TheEntryChecksTheWindowItsSizeAndTheHook)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        EGameState next;
        const char* logged;
    };
    const Case cases[] = {
        {"no window",
         [this] {
             windows.RemoveWindow(emulator.window);
             emulator.window = nullptr;
         },
         eBSRestarting, "BlueStacks window is not exist!"},
        {"minimised", [this] { Platform::ShowWindow(emulator.window, Platform::SW_MINIMIZE); },
         eGameMain, "HookCBT install OK"},
        {"maximised", [this] { Platform::ShowWindow(emulator.window, Platform::SW_SHOWMAXIMIZED); },
         eGameMain, "HookCBT install OK"},
        {"hidden", [this] { Platform::ShowWindow(emulator.window, Platform::SW_HIDE); }, eGameMain,
         "BlueStacks is invisible"},
        {"in the foreground already",
         [this] { Platform::SetForegroundWindow(emulator.window); }, eGameMain,
         "First time SetForegroundWindow failed!"},
        {"wrong size", [this] { Platform::MoveWindow(emulator.window, 0, 0, 640, 514, false); },
         eBSRestarting, "BlueStacks resolution is not right! Automatically adjust i"},
        {"hook refused", [this] { game->installWorks = false; }, eIdle, "HookCBT install failed!"},
        // Its size is never read, so nothing is adjusted for it: a hung emulator is restarted.
        {"not answering", [this] { windows.LeaveUnanswered(WindowOp::eDescribe, true); }, eBSRestarting,
         "The BlueStacks window does not answer: its size cannot be read. Restart BlueStacks..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile(), false);
        c.arrange();
        Enter(eUnknown);
        EXPECT_EQ(PassUntilLeaving(10s), c.next);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        if (emulator.window) {
            EXPECT_EQ(EmulatorWindow().showState, Platform::ShowState::eNormal);
        }
        const bool wrongSize = std::string(c.name) == "wrong size";
        EXPECT_EQ(emulator.frameBufferSizes.size(), wrongSize ? 1u : 0u);
        if (wrongSize) {
            EXPECT_EQ(emulator.frameBufferSizes.front(), (std::pair<std::int32_t, std::int32_t>{800, 666}));
        }
        window.Drain();
        if (c.next == eIdle) {
            EXPECT_FALSE(robot->thinking);
            EXPECT_EQ(window.alerts,
                      std::vector<std::string>{"Error: BlueStacks hooked failed! Please restart BlueStacks and restart "
                                               "Quillfern use administrator rights.\nAnd make sure it is not blocked by "
                                               "security softwrare. (2)"});
        } else {
            EXPECT_TRUE(window.alerts.empty());
        }
        window.alerts.clear();
        emulator.frameBufferSizes.clear();
        windows.LeaveUnanswered(WindowOp::eDescribe, false);
        StartOver();
    }
}

TEST_F(StateUnknownTest, AWindowAlreadyHookedIsNotHookedAgain)
{
    Start(ScenarioFile());
    ASSERT_EQ(game->installs, 1);
    Enter(eUnknown);
    EXPECT_EQ(PassUntilLeaving(10s), eGameMain);
    EXPECT_EQ(game->installs, 1);
}

// The screen is judged on every check; what the judgement leaves unknown is looked at more closely.
TEST_F(StateUnknownTest, EachScreenLeadsWhereItBelongs)
{
    struct Case {
        const char* screen;
        EGameState next;
        std::vector<cv::Point> clicks;
    };
    const Case cases[] = {
        {"village", eGameMain, {}},
        {"attacked", eUnderAttack, {}},
        {"desktop", eBSReady, {}},
        {"result", eGameReturnToBase, {CentreOf("combat_end")}},
        {"matching", eGameReturnToBase, {CentreOf("combat_abort")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Start(ScenarioFile().StartOn(c.screen).With(ABattleWon));
        Enter(eUnknown);
        EXPECT_EQ(FiringsUntilLeaving(2s, 5), 1);
        EXPECT_EQ(robot->currentState, c.next);
        EXPECT_EQ(Clicks(), c.clicks);
        StartOver();
    }
}

TEST_F(StateUnknownTest, TheLootOfARaidsEndScreenIsRecordedBeforeGoingHome)
{
    Start(ScenarioFile().StartOn("result").With(ABattleWon));
    Enter(eUnknown);
    ASSERT_EQ(PassUntilLeaving(10s), eGameReturnToBase);
    ASSERT_EQ(robot->combatResults.size(), 1u);
    EXPECT_EQ(robot->combatResults.front().lootGold, 123456);
    EXPECT_EQ(game->CurrentScreen(), "returning") << "the end screen was left";
}

TEST_F(StateUnknownTest, TwoMinutesOfAnUnknownScreenOrOfAHookThatNeverConnectsRestartTheEmulator)
{
    // The game's white screen: the clouds between two bases never clear.
    Start(ScenarioFile().StartOn("clouds").With([](GameModel& m) { m.whiteScreen = true; }));
    Enter(eUnknown);
    windows.ClearCalls();
    EXPECT_EQ(FiringsUntilLeaving(2s, 100), 60);
    EXPECT_EQ(robot->currentState, eBSRestarting);
    EXPECT_TRUE(Logged("Enter game failed! Try to restart BlueStacks..."));
    EXPECT_EQ(windows.Calls(WindowOp::eInvalidate).size(), 20u) << "repainted on every third check";
    StartOver();

    Start(ScenarioFile(), false);
    game->connectsOnInstall = false;
    Enter(eUnknown);
    ASSERT_TRUE(sg_Shared.IsHookCBTInstalled());
    EXPECT_EQ(FiringsUntilLeaving(2s, 100), 60);
    EXPECT_EQ(robot->currentState, eBSRestarting);
    EXPECT_TRUE(Logged("Hook BlueStacks failed, try to restart BlueStacks..."));
    EXPECT_FALSE(sg_Shared.IsHookCBTInstalled());
    EXPECT_EQ(game->uninstalls, 1);
}

} // namespace
