#pragma once

#include "tests/assistant/robot/RobotSensesSupport.h"
#include "tests/assistant/states/InProcessStandin.h"

#include "assistant/states/GameStates.h"
#include "tools/datagen/SceneCatalog.h"

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Standin::Game::Currency;
using Standin::Game::GameModel;

// The real robot and real states over the stand-in game, run pass by pass on the test's thread in
// the time of a manual clock, with the seeded generator. A test picks the states that are real (the
// others record what the robot asks of them), starts the game on a screen of a scenario with the
// game's values and the settings it wants, enters a state, runs passes and asserts on the clicks and
// keys the emulator window received, what the game made of them (its model), the state the robot
// went to and the log.
//
//   real = {eGameReturnToBase};
//   Start(ScenarioFile().StartOn("loading").Frozen("loading"));
//   Enter(eGameReturnToBase);
//   game->Show("village");
//   PassFor(2s);
//   EXPECT_EQ(robot->currentState, eGameMain);
class StateTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kEmulatorThreadId = 7;
    static constexpr std::uint32_t kEmulatorProcessId = 4242;

    StateTest();
    ~StateTest() override;

    // Builds the robot over the scenario's game, with the scenario's changes to its model, and, with
    // `hooked`, installs the hook and runs passes until the first screenshot is the robot's scene.
    // The robot stays in eIdle, started.
    void Start(const ScenarioFile& scenario, bool hooked = true);
    // Ends the robot of the last Start, with its log, screenshots and combat history, and opens the
    // emulator's window anew, so that a table's next case starts afresh.
    void StartOver();
    // Requests the state and runs the pass that enters it.
    void Enter(EGameState state);

    void Pass(int count = 1);
    void PassFor(std::chrono::milliseconds span);
    // Passes until the condition holds; false when it did not within the span of engine time.
    bool PassUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds giveUp = std::chrono::minutes(10));
    // Passes until the robot has switched to another state; that state, or eStateMax.
    EGameState PassUntilLeaving(std::chrono::milliseconds giveUp = std::chrono::minutes(10));
    // Runs the state just entered firing by firing of its timer, each pass a little over one period
    // of engine time, until the robot leaves it: the number of firings, or -1 when it stayed for
    // `most`.
    int FiringsUntilLeaving(std::chrono::milliseconds period, int most);

    // The settings the robot copies at its next screenshot tick (and at Start).
    Ravelin::SCOCSettings& Settings() { return app.settings; }
    // Hands the settings to the robot now, as its next screenshot tick would.
    void CopySettings() { robot->settings = app.settings; }

    std::vector<cv::Point> Clicks() const { return game->Clicks(); }
    // Where the template is drawn, moved by the offset: what a state clicks "relative to" it.
    static cv::Point CentreOf(const std::string& key, cv::Point offset = {0, 0});
    // The centre of the template where a scenario draws it elsewhere ("drawAt").
    static cv::Point CentreAt(const std::string& key, cv::Point topLeft);
    // The names of the abnormal screenshots saved so far, sorted ("COCLanguage", "Trophy" ...).
    std::vector<std::string> AbnormalScreenshots() const;
    // The messages of the log's lines at the level, in order.
    std::vector<std::string> LogLines(const std::string& logName, std::int32_t level) const;
    // The last "Logic" line that starts with the text; empty when there is none.
    std::string LastLineStarting(const std::string& text) const;
    bool Logged(const std::string& text, const std::string& logName = "Logic") const
    {
        return log.Contains(text, logName);
    }

    // Ids whose real state the robot gets; every other id has a recording state.
    std::set<EGameState> real;
    // The current game session's send, as the robot reaches it; empty: no session (nothing sent).
    std::function<bool(const Tamsel::PacketPtr&)> gameServer;
    // Whether the robot of the next Start uses its wide search (SRobotSetup::wideSearch).
    bool wideSearch = true;
    // How long each pass of the robot is busy before it runs, as on a slow or loaded machine: its
    // timers fire late, and the game moves on meanwhile.
    std::chrono::milliseconds robotBusy{0};

    Tamsel::ManualClock clock;
    GameTimeClock gameClock{clock, [this] { return game.get(); }};
    Tamsel::ScopedClock useClock{gameClock};
    Tamsel::ScopedLogCapture log;
    TestApplication app;
    ScopedDataFolder dataFolder{QUILLFERN_DATA_DIR};
    Platform::RecordingWindowSystem windows;
    Platform::ScopedWindowSystem useWindows{windows};
    FakeEmulator emulator;
    RecordingWindow window;
    Journal journal;
    std::unique_ptr<InProcessStandin> game;
    std::unique_ptr<Robot> robot;

private:
    void _OpenEmulatorWindow();
};
