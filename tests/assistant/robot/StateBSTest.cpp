#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"

#include "tests/assistant/robot/RobotSensesSupport.h"

#include <filesystem>

namespace {

using Datagen::Backdrop;
using Datagen::Screen;

// The two start-up states, driven tick by tick on the test's thread against the fake emulator.
class StateBSTest : public RobotSensesTest {
protected:
    StateBSTest()
    {
        registered = [](EGameState) { return true; };
    }

    void SetUp() override
    {
        RobotSensesTest::SetUp();
        robot->thinking = true; // the sleeps and waits pass their time
    }
    // A game restart saves its abnormal screenshot below the current directory.
    void TearDown() override
    {
        RobotSensesTest::TearDown();
        std::filesystem::remove_all(std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) /
                                    "screenshots");
    }

    void Configure(std::int32_t delayTimeHook, std::int32_t delayTimeEnterGame)
    {
        robot->settings.sys.delayTimeHook = delayTimeHook;
        robot->settings.sys.delayTimeEnterGame = delayTimeEnterGame;
    }

    std::vector<std::string> Messages(std::string_view prefix) const
    {
        std::vector<std::string> found;
        for (const auto& line : log.Lines()) {
            if (line.message.starts_with(prefix))
                found.push_back(line.message);
        }
        return found;
    }

    static std::int64_t NowMs() { return static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds()); }
};

TEST_F(StateBSTest, AFoundWindowIsHookedAfterTheDelayInRoundsOfFiveSeconds)
{
    struct Case {
        std::int32_t delayTimeHook;
        std::vector<std::string> rounds;
    };
    const Case cases[] = {
        {7, {"Wait 20 seconds to hook it.", "Wait 15 seconds to hook it.", "Wait 10 seconds to hook it.",
             "Wait 5 seconds to hook it."}},
        {23, {"Wait 23 seconds to hook it.", "Wait 18 seconds to hook it.", "Wait 13 seconds to hook it.",
              "Wait 8 seconds to hook it.", "Wait 3 seconds to hook it."}},
    };
    // The emulator started anew opens a window of its own.
    emulator.onRestart = [this] { emulator.window = windows.AddWindow(EmulatorWindowInfo()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayTimeHook);
        StateBSRestarting state;
        Configure(c.delayTimeHook, 60);
        emulator.restarts.clear();
        robot->pendingState = eStateMax;
        const std::int32_t abnormal = robot->abnormalCount;
        state.OnEnter(*robot);
        EXPECT_EQ(robot->abnormalCount, abnormal + 1);
        EXPECT_EQ(emulator.restarts, (std::vector<std::pair<bool, std::int32_t>>{{true, 3000}}));
        EXPECT_TRUE(robot->zoomCheckNeeded);

        log.Clear();
        state.DoState(2999, *robot);
        EXPECT_TRUE(log.Lines().empty()) << "the timer has not fired yet";
        const std::int64_t before = NowMs();
        state.DoState(1, *robot);
        EXPECT_EQ(Messages("Wait "), c.rounds);
        EXPECT_GE(NowMs() - before, static_cast<std::int64_t>(c.rounds.size()) * 5000);
        EXPECT_EQ(robot->pendingState, eUnknown);
    }
}

TEST_F(StateBSTest, ThirtyChecksWithoutAWindowStartTheEmulatorAloneAndCountAgain)
{
    emulator.window = nullptr;
    robot->bsWindow = nullptr;
    StateBSRestarting state;
    state.OnEnter(*robot);
    emulator.restarts.clear();
    for (int check = 1; check <= 29; ++check)
        state.DoState(3000, *robot);
    EXPECT_EQ(state.waitCount, 29);
    EXPECT_TRUE(emulator.restarts.empty());
    EXPECT_TRUE(log.Contains("Waiting BS starts...29", "Logic"));

    state.DoState(3000, *robot);
    EXPECT_EQ(state.waitCount, 0);
    EXPECT_EQ(emulator.restarts, (std::vector<std::pair<bool, std::int32_t>>{{false, 3000}}));
    EXPECT_TRUE(log.Contains("Can not start BlueStacks with COC, try start BS only...", "Logic"));
    EXPECT_TRUE(log.Contains("And make sure you have selected the right COC client type.", "Logic"));
    EXPECT_EQ(robot->pendingState, eStateMax);
}

TEST_F(StateBSTest, TheGameIconIsClickedAtItsCentreWhenTheEmulatorShowsItsDesktop)
{
    Show(Screen(Backdrop::eDesktop).Draw("COCLogo"));
    SRectList hits;
    ASSERT_TRUE(robot->_IsSubSceneMatched("COCLogo", hits));
    const cv::Point centre = hits.front().Center();
    robot->currentState = eBSReady;
    StateBSReady state;
    state.OnEnter(*robot);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    const std::string at = std::to_string(centre.x) + "," + std::to_string(centre.y);
    EXPECT_EQ(posted[0], "513 1 " + at);
    EXPECT_EQ(posted[1], "514 0 " + at);

    windows.ClearCalls();
    Show(Screen(Backdrop::eDesktop));
    state.OnEnter(*robot);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StateBSTest, TheGameGetsHalfItsSecondsInChecksButNeverFewerThanThirty)
{
    // The game restart's look at the emulator's task list needs a screenshot taken after its taps.
    AnswerScreenshots(0, [] { return Screen(Backdrop::eResult); });
    for (const auto& [delay, limit] : {std::pair{100, 50}, std::pair{41, 30}, std::pair{61, 30}}) {
        SCOPED_TRACE(delay);
        Configure(30, delay);
        StateBSReady state;
        robot->currentState = eBSReady;
        Show(Screen(Backdrop::eResult));
        state.OnEnter(*robot);
        EXPECT_EQ(state.waitLimit, limit);

        log.Clear();
        state.DoState(1000, *robot);
        EXPECT_EQ(state.waitCount, 0) << "a fresh entry does not check at once";
        for (int check = 1; check < limit; ++check)
            state.DoState(2000, *robot);
        EXPECT_EQ(state.waitCount, limit - 1);
        EXPECT_FALSE(log.Contains("Can not enter game, try to restart COC task..."));
        state.DoState(2000, *robot);
        EXPECT_EQ(state.waitCount, 0);
        EXPECT_TRUE(log.Contains("Can not enter game, try to restart COC task...", "Logic"));
        EXPECT_EQ(Messages("Waiting enter game...").size(), static_cast<std::size_t>(limit));
    }
}

TEST_F(StateBSTest, TheVillageLeadsToTheGameOrBackToAnInterruptedSearch)
{
    struct Case {
        const char* name;
        std::function<Screen()> screen;
        bool matchingInterrupted;
        EGameState next;
    };
    const Case cases[] = {
        {"village", [] { return Screen(Backdrop::eVillage).DrawScreen("village"); }, false, eGameMain},
        {"village after a broken search", [] { return Screen(Backdrop::eVillage).DrawScreen("village"); }, true,
         eGameMatching},
        {"under attack", [] { return Screen(Backdrop::eVillage).Draw("under_attack"); }, true, eUnderAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateBSReady state;
        robot->currentState = eBSReady;
        robot->pendingState = eStateMax;
        robot->matchingInterrupted = c.matchingInterrupted;
        state.OnEnter(*robot);
        Show(c.screen());
        state.DoState(2000, *robot);
        EXPECT_EQ(robot->pendingState, c.next);
        EXPECT_EQ(state.waitCount, 0);
    }
}

} // namespace
