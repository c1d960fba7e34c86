#include "tests/assistant/robot/RobotSensesSupport.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/crash/ThreadOverflow.h"
#include "tests/platform/SilentConnections.h"
#include "tests/platform/TempFolder.h"

#include "platform/window/HostedWindow.h"
#include "platform/window/SocketWindowSystem.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace {

using Datagen::Backdrop;
using Datagen::Screen;
using Platform::WindowOp;

constexpr std::uint32_t kDown = 0x0201;
constexpr std::uint32_t kUp = 0x0202;

class RobotInputTest : public RobotSensesTest {
protected:
    void SetUp() override
    {
        RobotSensesTest::SetUp();
        robot->thinking = true; // waits then pass their time
    }

    // The warnings of input that did not reach the window.
    std::vector<std::string> Undelivered() const
    {
        std::vector<std::string> warnings;
        for (const auto& line : log.Lines()) {
            if (line.level == Tamsel::LOG_LEVEL_WARNING && line.message.find("not delivered") != std::string::npos)
                warnings.emplace_back(line.message);
        }
        return warnings;
    }

    std::vector<Platform::RecordingWindowSystem::RecordedCall> Posts(std::uint32_t message) const
    {
        std::vector<Platform::RecordingWindowSystem::RecordedCall> posts;
        for (const auto& call : windows.Calls(WindowOp::ePost)) {
            if (call.request.message == message)
                posts.push_back(call);
        }
        return posts;
    }
};

TEST_F(RobotInputTest, ClicksArePostedAsButtonPairsWithTheirPauses)
{
    robot->Click({10, 20}, 0, 50);
    EXPECT_TRUE(Posted().empty());

    robot->Click({700, 470}, 3, 50);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"513 1 700,470", "514 0 700,470", "513 1 700,470",
                                                  "514 0 700,470", "513 1 700,470", "514 0 700,470"}));
    const auto downs = Posts(kDown);
    const auto ups = Posts(kUp);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ups[i].atMilliseconds - downs[i].atMilliseconds, 3u);
        // A short pause becomes 40 to 89 ms, which the waits take in 30 ms slices.
        if (i > 0) {
            const auto gap = downs[i].atMilliseconds - ups[i - 1].atMilliseconds;
            EXPECT_TRUE(gap == 60 || gap == 90) << gap;
        }
    }

    windows.ClearCalls();
    robot->Click({700, 470}, 2, 100);
    const auto slow = Posts(kDown);
    EXPECT_EQ(slow[1].atMilliseconds - slow[0].atMilliseconds, 3u + 120u) << "100 ms, in four slices";
}

// The emulator's window as the program reaches a real one: over its socket, with peers ahead of the
// tap that connect and send nothing, as a busy machine leaves them.
TEST_F(RobotInputTest, ATapReachesAWindowHeldUpByConnectionsThatSendNothing)
{
    TempFolder folder;
    std::string error;
    const auto hosted = Platform::HostedWindow::Open(EmulatorWindowInfo(), &error, folder.Path().string());
    ASSERT_TRUE(hosted) << error;
    Platform::SocketWindowSystem sockets{folder.Path().string()};
    Platform::ScopedWindowSystem useSockets{sockets};
    robot->bsWindow = hosted->GetHandle();
    const SilentConnections silent(folder.Path().string(), hosted->GetHandle(), 2);
    ASSERT_EQ(silent.Connected(), 2u);

    robot->Click({700, 470}, 1, 100);
    std::vector<Platform::WindowMessage> received(2);
    for (auto& message : received)
        ASSERT_TRUE(hosted->GetMessage(message, std::chrono::seconds(10)));
    const Platform::LPARAM point = Platform::MakePointLParam(700, 470);
    EXPECT_EQ(received, (std::vector<Platform::WindowMessage>{{kDown, Platform::MK_LBUTTON, point}, {kUp, 0, point}}));
    EXPECT_TRUE(Undelivered().empty());
}

// A tap is tried again within its pause; one that never goes through is said once for the run of
// input lost with it, and the end of the run is said with how much was lost.
TEST_F(RobotInputTest, InputThatDoesNotReachTheWindowIsTriedAgainAndSaidOnceForARunOfFailures)
{
    const auto reopen = [&] {
        emulator.window = windows.AddWindow(EmulatorWindowInfo());
        robot->bsWindow = emulator.window;
    };
    // The emulator's window closes and its new one is found during the tap's pause.
    windows.RemoveWindow(emulator.window);
    app.onUpdateNetwork = [&] {
        reopen();
        app.onUpdateNetwork = nullptr;
    };
    robot->Click({700, 470}, 1, 100);
    EXPECT_EQ(windows.Messages(emulator.window).size(), 2u);
    EXPECT_TRUE(Undelivered().empty());

    windows.RemoveWindow(emulator.window);
    robot->Click({700, 470}, 3, 100);
    robot->Press({350, 224}, 1000);
    robot->ClickRect(SRect(10, 10, 20, 20), 1, 300);
    robot->settings.sys.timeShrinkGameScene = 3;
    robot->ShrinkGameScene(false);
    EXPECT_EQ(Undelivered(), (std::vector<std::string>{
                                 "Tap at 700,470 not delivered: no BlueStacks window. Inputs lost after it are "
                                 "counted until one goes through."}));

    reopen();
    robot->Click({400, 633}, 1, 100);
    EXPECT_EQ(windows.Messages(emulator.window).size(), 2u);
    // Three taps, the press, the rectangle's tap and nine presses and releases of the Down key.
    EXPECT_TRUE(log.Contains("Input reaches the BlueStacks window again, 23 lost before."));
    windows.RemoveWindow(emulator.window);
    robot->Click({400, 633}, 1, 100);
    EXPECT_EQ(Undelivered().size(), 2u) << "a new run";
}

TEST_F(RobotInputTest, TheVillageTopBarButtonsAreNeverClickedInTheVillage)
{
    struct Case {
        cv::Point point;
        bool postedInVillage;
    };
    const Case cases[] = {{{345, 10}, false}, {{386, 46}, false}, {{530, 30}, false},
                          {{387, 10}, true},  {{344, 10}, true},  {{345, 47}, true}};
    for (const EGameState state : {eGameMain, eGameMatching}) {
        robot->currentState = state;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + " in " +
                         EGameStateToString(state));
            windows.ClearCalls();
            robot->Click(c.point, 1, 100);
            EXPECT_EQ(Posted().size(), state == eGameMain && !c.postedInVillage ? 0u : 2u);
        }
    }
}

TEST_F(RobotInputTest, ASubSceneIsClickedAtTheCentreOfItsSearchAreaWithEitherButton)
{
    robot->ClickMatchSubScene("start_match", false);
    EXPECT_TRUE(Posted().empty()) << "no screenshot yet";

    Show(Screen(Backdrop::eDesktop));
    robot->ClickMatchSubScene("start_match", false);
    robot->ClickMatchSubScene("show_bs_desktop", true);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"516 2 72,532", "517 0 72,532", "513 1 400,633", "514 0 400,633"}));

    robot->ClickMatchSubScene("nowhere", true);
    EXPECT_TRUE(log.Contains("MatchSubScene NOT exist: nowhere"));
}

TEST_F(RobotInputTest, ZoomingOutUsesTheDownKeyAtLeastNineTimesOrTheWheelTenTimes)
{
    for (const auto& [setting, presses] : {std::pair{0, 9}, {1, 9}, {2, 9}, {3, 9}, {5, 15}}) {
        SCOPED_TRACE(setting);
        windows.ClearCalls();
        robot->settings.sys.timeShrinkGameScene = setting;
        robot->ShrinkGameScene(false);
        EXPECT_EQ(Posts(0x0100).size(), static_cast<std::size_t>(presses));
        EXPECT_EQ(Posts(0x0101).size(), static_cast<std::size_t>(presses));
        EXPECT_EQ(Posts(0x0100).front().request.wParam, 0x28u);
    }

    emulator.rightVersion = false;
    windows.ClearCalls();
    robot->ShrinkGameScene(true);
    const auto wheel = Posts(0x020A);
    ASSERT_EQ(wheel.size(), 10u);
    EXPECT_EQ(wheel.front().request.wParam, 0xFF880008u);
    EXPECT_EQ(Posts(kDown).size(), 2u) << "the blank point before and after";
}

TEST_F(RobotInputTest, TheZoomCheckZoomsUntilTheProbeSeesTheDarkTopRow)
{
    robot->settings.sys.timeShrinkGameScene = 3;
    Show(Screen(Backdrop::eVillage));
    EXPECT_TRUE(robot->CheckZoomedOK(3));
    EXPECT_TRUE(Posted().empty()) << "already zoomed out";

    // Zoomed in until the third round of nine Down presses.
    Show(Screen(Backdrop::eVillageZoomedIn));
    AnswerScreenshots(0, [this] {
        return Screen(Posts(0x0100).size() >= 27 ? Backdrop::eVillage : Backdrop::eVillageZoomedIn);
    });
    robot->zoomCheckNeeded = true;
    EXPECT_TRUE(robot->CheckZoomedOK(3));
    EXPECT_FALSE(robot->zoomCheckNeeded);
    EXPECT_EQ(Posts(0x0100).size(), 27u);

    AnswerScreenshots(0, [] { return Screen(Backdrop::eVillageZoomedIn); });
    Show(Screen(Backdrop::eVillageZoomedIn));
    robot->settings.sys.screenshotAbnormal = false;
    EXPECT_FALSE(robot->CheckZoomedOK(2));
    EXPECT_TRUE(log.Contains("Game screen is zoomed out failed by the Down Arrow Key."));
    EXPECT_TRUE(log.Contains("Have you selected the right COC client type?"));
    EXPECT_EQ(emulator.keyMappingCopies, 1);
}

TEST_F(RobotInputTest, RestartingTheGameRemovesItsTaskAndTheThirdTryRestartsTheEmulator)
{
    robot->currentState = eGameMain;
    Show(Screen(Backdrop::eTaskList).Draw("coc_logo_task").Draw("task_remove_eng"));
    AnswerScreenshots(0, [] { return Screen(Backdrop::eTaskList).Draw("coc_logo_task").Draw("task_remove_eng"); });
    robot->_RestartCOC(false);
    EXPECT_EQ(Posted(), (std::vector<std::string>{
                            "513 1 400,633", "514 0 400,633", // home
                            "513 1 500,633", "514 0 500,633", // task list
                            "513 1 350,224", "514 0 350,224", // press on the game's task
                            "513 1 408,418", "514 0 408,418", // remove
                            "513 1 400,633", "514 0 400,633", // home
                        }));
    EXPECT_TRUE(log.Contains("COC task removed"));
    EXPECT_EQ(robot->pendingState, eBSReady);
    EXPECT_EQ(robot->abnormalCount, 1);
    EXPECT_EQ(robot->restartGameCount, 1);

    robot->pendingState = eStateMax;
    robot->_RestartCOC(false);
    robot->pendingState = eStateMax;
    windows.ClearCalls();
    robot->_RestartCOC(false);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(log.Contains("Can NOT enter game after restart COC task 3 times, restart BlueStacks..."));
    EXPECT_EQ(robot->pendingState, eBSRestarting);
    EXPECT_EQ(robot->restartGameCount, 0);
}

TEST_F(RobotInputTest, RestartingTheGameStopsEarlyWhenTheEmulatorIsNotAsExpected)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* message;
        EGameState requested;
        std::int32_t countAfter;
    };
    const Case cases[] = {
        {"no screenshot", [&] { robot->scene.reset(); }, "Either BS window or GameScene is invalid!", eStateMax, 1},
        {"no home button",
         [&] { robot->scene = std::make_shared<GameScene>(cv::Mat(666, 800, CV_8UC3, cv::Scalar::all(255))); },
         "BlueStacks abnormal, restart it...", eBSRestarting, 0},
        {"on the desktop", [&] { Show(Screen(Backdrop::eDesktop).Draw("COCLogo")); }, "Already in BlueStacks desktop",
         eBSReady, 1},
        {"no task", [&] { Show(Screen(Backdrop::eTaskList)); }, "No COC task", eBSRestarting, 1},
    };
    AnswerScreenshots(0, [] { return Screen(Backdrop::eTaskList); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        robot->pendingState = eStateMax;
        robot->restartGameCount = 0;
        log.Clear();
        c.setUp();
        robot->_RestartCOC(false);
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(robot->pendingState, c.requested);
        EXPECT_EQ(robot->restartGameCount, c.countAfter);
    }
}

// On a loaded machine a screenshot comes seconds after it was asked for, and the emulator may take a
// tap seconds after it came: the screenshot a routine holds when its pause is over, even one asked for
// after its tap, may show the screen before it. The routine looks at the screenshots asked for after
// its tap until one shows what the tap brought, rather than take the screen before the tap for what
// the tap brought.
TEST_F(RobotInputTest, TheGameRestartAndTheZoomCheckJudgeTheScreenshotsAfterTheirTap)
{
    struct Routine {
        const char* name;
        Screen before;
        // The emulator's screen, from the input it has taken.
        std::function<Screen(const std::vector<std::string>& taken)> emulator;
        std::function<bool()> run;
        const char* failure;
    };
    const auto tapped = [](const std::vector<std::string>& taken, const std::string& at) {
        return std::find(taken.begin(), taken.end(), "513 1 " + at) != taken.end();
    };
    const Routine routines[] = {
        {"the game restarted", Screen(Backdrop::eDesktop),
         [&](const std::vector<std::string>& taken) {
             if (tapped(taken, "408,418"))
                 return Screen(Backdrop::eTaskList);
             if (tapped(taken, "350,224"))
                 return Screen(Backdrop::eTaskList).Draw("coc_logo_task").Draw("task_remove_eng");
             if (tapped(taken, "500,633"))
                 return Screen(Backdrop::eTaskList).Draw("coc_logo_task");
             return Screen(Backdrop::eDesktop);
         },
         [&] {
             robot->_RestartCOC(false);
             return log.Contains("COC task removed") && robot->pendingState == eBSReady;
         },
         "No COC task"},
        {"the village zoomed out", Screen(Backdrop::eVillageZoomedIn),
         [](const std::vector<std::string>& taken) {
             const auto downs = std::count_if(taken.begin(), taken.end(),
                                              [](const std::string& m) { return m.starts_with("256 "); });
             return Screen(downs >= 9 ? Backdrop::eVillage : Backdrop::eVillageZoomedIn);
         },
         [&] { return robot->CheckZoomedOK(1); }, "Game screen is zoomed out failed"},
    };
    struct Delay {
        const char* name;
        std::int64_t answerLagMs;
        std::int64_t inputLagMs;
    };
    const Delay delays[] = {{"screenshots answered late", 2000, 0}, {"taps taken late", 0, 2500}};
    robot->currentState = eGameMain;
    robot->settings.sys.timeShrinkGameScene = 3;
    clock.Advance(std::chrono::seconds(10)); // every input lag reaches back into the test's time
    for (const Delay& d : delays) {
        for (const Routine& r : routines) {
            SCOPED_TRACE(std::string(r.name) + ", " + d.name);
            robot->pendingState = eStateMax;
            windows.ClearCalls();
            log.Clear();
            Show(r.before);
            AnswerScreenshots(d.answerLagMs, [&] {
                return r.emulator(Posted(Tamsel::MonotonicMilliseconds() - d.inputLagMs));
            });
            EXPECT_TRUE(r.run());
            EXPECT_FALSE(log.Contains(r.failure));
        }
    }
    EXPECT_EQ(emulator.keyMappingCopies, 0);
}

TEST_F(RobotInputTest, AStopDuringTheZoomCheckOrAGameRestartEndsItThere)
{
    // The player stops the robot while the first wait runs: the frame after it is stale.
    robot->settings.sys.timeShrinkGameScene = 3;
    app.onUpdateNetwork = [&] { robot->thinking = false; };

    Show(Screen(Backdrop::eVillageZoomedIn));
    EXPECT_FALSE(robot->CheckZoomedOK(3));
    EXPECT_EQ(Posts(0x0100).size(), 9u) << "one round of Down presses, then nothing";
    EXPECT_FALSE(log.Contains("Game screen abnormal!"));
    EXPECT_EQ(emulator.keyMappingCopies, 0);

    robot->thinking = true;
    robot->currentState = eGameMain;
    windows.ClearCalls();
    Show(Screen(Backdrop::eTaskList).Draw("coc_logo_task").Draw("task_remove_eng"));
    robot->_RestartCOC(false);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"513 1 400,633", "514 0 400,633"})) << "home, then nothing";
    EXPECT_EQ(robot->abnormalCount, 0);
    EXPECT_EQ(robot->pendingState, eStateMax);
}

// A window whose owner does not answer the style's read is busy, not styleless: its style stays.
TEST_F(RobotInputTest, AStyleThatCouldNotBeReadIsNotWrittenBack)
{
    const std::uint32_t style = windows.GetInfo(emulator.window)->style | Platform::WS_THICKFRAME;
    windows.Call({.op = WindowOp::eSetStyle, .window = emulator.window, .args = {static_cast<std::int32_t>(style)}},
                 nullptr);
    windows.LeaveUnanswered(WindowOp::eDescribe, true);
    EXPECT_EQ(robot->FindBSWindow(), emulator.window);
    windows.LeaveUnanswered(WindowOp::eDescribe, false);
    EXPECT_EQ(windows.GetInfo(emulator.window)->style, style);
}

// A window whose owner did not answer keeps what it had: nothing the robot could not read is
// written back to it, and no window is said to be shown or hidden that was not. The log says that
// the window did not answer. A show or hide that got no answer may yet be made by the owner: the
// window is read again, and the log, the main window and, for the player's Show/Hide, the robot's
// visibility say what it is (here the owner made nothing).
TEST_F(RobotInputTest, WhatAWindowDidNotAnswerIsNeitherWrittenBackNorClaimed)
{
    constexpr const char* kLeftAsItIs = "The BlueStacks window does not answer: it is left as it is.";
    constexpr const char* kNeitherShownNorHidden =
        "The BlueStacks window does not answer: it is neither shown nor hidden.";
    const auto stop = [](std::unique_ptr<Robot>& robot) { robot->StopThinking(); };
    const auto toggle = [](std::unique_ptr<Robot>& robot) { robot->ToggleShowBS(); };
    const auto hookBack = [](std::unique_ptr<Robot>& robot) { robot->OnClientConnected(); };
    struct Case {
        const char* name;
        bool startHidden;
        bool movedAside; // the emulator that is moved out of sight rather than hidden
        WindowOp unanswered;
        std::size_t answeredFirst; // calls of that kind answered before the owner hangs
        std::function<void(std::unique_ptr<Robot>&)> act;
        std::vector<std::string> said;
        const char* told;        // what the main window is told once the window is read again
        std::int32_t visibility; // the robot's afterwards
    };
    // The robot goes in the last one.
    const Case cases[] = {
        {"stop, the state unread", true, false, WindowOp::eDescribe, 0, stop, {kLeftAsItIs}, nullptr, 2},
        {"stop, the show unanswered", true, false, WindowOp::eShow, 0, stop,
         {"The BlueStacks window does not answer: it may yet be shown.", "The BlueStacks window stays hidden."},
         "hidden", 2},
        {"stop, the place unread", false, false, WindowOp::eDescribe, 1, stop, {kLeftAsItIs}, nullptr, 2},
        {"show/hide, the state unread", false, false, WindowOp::eDescribe, 0, toggle, {kNeitherShownNorHidden},
         nullptr, 2},
        {"show/hide, the hide unanswered", false, false, WindowOp::eShow, 0, toggle,
         {"The BlueStacks window does not answer: it may yet be hidden.", "The BlueStacks window stays shown."},
         "shown", 1},
        {"hidden again once hooked", false, false, WindowOp::eShow, 0, hookBack, {}, nullptr, 2},
        {"moved aside again once hooked, the place unread", false, true, WindowOp::eDescribe, 1, hookBack, {},
         nullptr, 2},
        {"the end gives the window back", false, false, WindowOp::eDescribe, 0,
         [](std::unique_ptr<Robot>& robot) { robot.reset(); },
         {"The BlueStacks window does not answer: its minimise and maximise boxes are not given back."}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ShowWindow(emulator.window, c.startHidden ? Platform::SW_HIDE : Platform::SW_SHOWNORMAL);
        emulator.newerThan09 = c.movedAside;
        // The player hid the window: the hook's return hides it again.
        robot->bsVisibility = 2;
        window.Drain();
        window.notices.clear();
        windows.ClearCalls();
        const std::size_t linesBefore = log.Lines().size();
        const Platform::WindowInfo before = *windows.GetInfo(emulator.window);

        windows.LeaveUnanswered(c.unanswered, true, c.answeredFirst);
        c.act(robot);
        windows.LeaveUnanswered(c.unanswered, false);

        // A look again takes its own time.
        std::vector<std::string> said;
        std::vector<std::string> told;
        const auto lookedAgain = [&] {
            said.clear();
            const auto lines = log.Lines();
            for (std::size_t i = linesBefore; i < lines.size(); ++i) {
                if (lines[i].message.find("BlueStacks window") != std::string::npos)
                    said.push_back(lines[i].message);
            }
            window.Drain();
            for (const std::string& notice : std::exchange(window.notices, {})) {
                if (notice == "shown" || notice == "hidden")
                    told.push_back(notice);
            }
            return said.size() >= c.said.size() && told.size() >= (c.told ? 1u : 0u);
        };
        EXPECT_TRUE(Eventually(lookedAgain));
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        for (const WindowOp change : {WindowOp::eSetStyle, WindowOp::eMove, WindowOp::eBringToTop})
            EXPECT_TRUE(windows.Calls(change).empty()) << static_cast<int>(change);
        const Platform::WindowInfo after = *windows.GetInfo(emulator.window);
        EXPECT_EQ(after.style, before.style);
        EXPECT_EQ(after.rect, before.rect);
        if (robot) {
            EXPECT_EQ(robot->bsVisibility, c.visibility);
        }
    }
}

TEST_F(RobotInputTest, TheWindowIsShownHiddenFoundAndRestartedAsAsked)
{
    robot->ToggleShowBS();
    EXPECT_FALSE(windows.GetInfo(emulator.window)->IsVisible());
    EXPECT_EQ(robot->bsVisibility, 2);
    robot->ToggleShowBS();
    EXPECT_TRUE(windows.GetInfo(emulator.window)->IsVisible());
    EXPECT_EQ(robot->bsVisibility, 1);
    window.Drain();
    EXPECT_EQ(window.notices, (std::vector<std::string>{"hidden", "shown"}));

    // The resize frame and the minimise and maximise boxes go while the robot holds the window.
    EXPECT_EQ(windows.GetInfo(emulator.window)->style &
                  (Platform::WS_THICKFRAME | Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX),
              0u);

    Platform::POINT edge{900, 750};
    EXPECT_TRUE(robot->ScreenToBSClient(edge));
    EXPECT_EQ(edge, (Platform::POINT{800, 666}));
    Platform::POINT beyond{901, 700};
    EXPECT_FALSE(robot->ScreenToBSClient(beyond));

    EXPECT_TRUE(robot->RestartBS(true, 0));
    EXPECT_TRUE(robot->RestartBS(false, -5));
    EXPECT_TRUE(robot->RestartBS(true, 9000));
    EXPECT_EQ(emulator.restarts,
              (std::vector<std::pair<bool, std::int32_t>>{{true, 3000}, {false, 3000}, {true, 9000}}));

    windows.RemoveWindow(emulator.window);
    emulator.window = nullptr;
    EXPECT_EQ(robot->FindBSWindow(), nullptr) << "a stale handle is dropped";
    robot->ToggleShowBS();
    EXPECT_TRUE(log.Contains("BlueStacks window is not exist!"));
    robot->Click({10, 10}, 1, 100);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(RobotInputTest, TheRobotGivesTheWindowBackWhenItGoes)
{
    robot->ToggleShowBS();
    ASSERT_FALSE(windows.GetInfo(emulator.window)->IsVisible());
    robot.reset();
    const Platform::WindowInfo info = *windows.GetInfo(emulator.window);
    EXPECT_TRUE(info.IsVisible());
    EXPECT_EQ(info.style & (Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX),
              Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX);
}

TEST_F(RobotInputTest, StoppingShowsAHiddenWindowAndBringsOneParkedOffScreenBackIntoSight)
{
    robot->ToggleShowBS();
    ASSERT_TRUE(Platform::MoveWindow(emulator.window, -795, -670, 800, 700, false));
    window.Drain();
    window.notices.clear();
    windows.ClearCalls();

    robot->StopThinking();
    const Platform::WindowInfo info = *windows.GetInfo(emulator.window);
    EXPECT_TRUE(info.IsVisible());
    EXPECT_EQ(info.rect, (Platform::RECT{50, 20, 850, 720}));
    EXPECT_EQ(windows.Calls(WindowOp::eBringToTop).size(), 1u);
    EXPECT_EQ(robot->bsVisibility, 2) << "the player's own choice stays";
    window.Drain();
    EXPECT_EQ(window.notices, (std::vector<std::string>{"shown", "stopped"}));

    // A window in sight is left where it is.
    windows.ClearCalls();
    window.notices.clear();
    robot->StopThinking();
    EXPECT_TRUE(windows.Calls(WindowOp::eMove).empty());
    EXPECT_TRUE(windows.Calls(WindowOp::eShow).empty());
    window.Drain();
    EXPECT_EQ(window.notices, (std::vector<std::string>{"stopped"}));
}

TEST_F(RobotInputTest, AnAlertReachesTheMainWindowAsAMessageAndTheLog)
{
    robot->RaiseAlert("Error", "BlueStacks hooked failed!", 2);
    robot->RaiseAlert("Note", "Nothing to do.", 0);
    window.Drain();
    EXPECT_EQ(window.alerts,
              (std::vector<std::string>{"Error: BlueStacks hooked failed! (2)", "Note: Nothing to do. (0)"}));
    std::vector<std::pair<std::int32_t, std::string>> logic;
    for (const auto& line : log.Lines()) {
        if (line.logName == "Logic")
            logic.emplace_back(line.level, line.message);
    }
    EXPECT_EQ(logic, (std::vector<std::pair<std::int32_t, std::string>>{
                         {Tamsel::LOG_LEVEL_ERROR, "Error: BlueStacks hooked failed!"},
                         {Tamsel::LOG_LEVEL_INFO, "Note: Nothing to do."}}));
}

TEST_F(RobotInputTest, EmulatorRestartsDoNotRunIntoEachOther)
{
    struct SlowEmulator : FakeEmulator {
        bool RestartBS(bool, std::int32_t, std::stop_token) override
        {
            const int running = ++inside;
            overlapped = overlapped || running > 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --inside;
            return true;
        }
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
    } slow;
    robot.reset();
    SRobotSetup setup = MakeSetup();
    setup.emulator = &slow;
    CreateRobot(std::move(setup));
    std::thread other([&] { robot->RestartBS(true, 0); });
    robot->RestartBS(true, 0);
    other.join();
    EXPECT_FALSE(slow.overlapped);
}

TEST_F(RobotInputTest, AMarketBuildsPopUpIsClosedWhereItsButtonIs)
{
    struct Case {
        std::int32_t client;
        const char* popUp;
        const char* click; // null: nothing
    };
    const Case cases[] = {
        {1, "GuoPanAds_Close", "513 1 716,76"},  {5, "Lenovo_Close", "513 1 736,56"},
        {8, "Anzhi_Adv", "513 1 734,316"},       {4, "Baidu_Adv", "513 1 470,520"},
        {4, "Baidu_Login", "513 1 400,385"},     {0, "GuoPanAds_Close", nullptr},
        {1, "Lenovo_Close", nullptr},
    };
    robot->currentState = eUnknown;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.client) + " " + c.popUp);
        app.gameClient = c.client;
        Show(Screen(Backdrop::eVillage).Draw(c.popUp));
        windows.ClearCalls();
        robot->_ClosePopupAds();
        const std::vector<std::string> posted = Posted();
        if (!c.click) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted.front(), c.click);
    }
}

} // namespace

TEST_F(RobotInputTest, AnOverflowDuringARestartInTheBackgroundLeavesACrashReport)
{
    if (!ThreadOverflow::kReportsVisible)
        GTEST_SKIP() << ThreadOverflow::kReportsHidden;
    emulator.onRestart = [] { ThreadOverflow::RecurseForever(0); };
    const std::string report = ThreadOverflow::ReportOfChild([this] {
        robot->RestartBSInBackground(false, 0);
        for (;;)
            ::pause();
    });
    EXPECT_NE(report.find("STACK_OVERFLOW"), std::string::npos) << report;
}
