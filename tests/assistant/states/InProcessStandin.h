#pragma once

#include "tools/standin-emulator/Scenario.h"

#include "engine/core/Clock.h"
#include "engine/system/SharedMemory.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/hook/HookTransport.h"
#include "platform/window/RecordingWindowSystem.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The stand-in game's scenario (tools/standin-emulator/scenarios/game.json) with what a test changes
// before the game starts: the screen it starts on, the values of the game's model, and the odd
// screen that the game itself never shows.
//
//   ScenarioFile().StartOn("training").With([](Standin::Game::GameModel& m) { m.army.troops.clear(); })
class ScenarioFile {
public:
    using ModelChange = std::function<void(Standin::Game::GameModel&)>;

    // The game starts on its village (zoomed out, as the robot keeps it).
    ScenarioFile();

    // The game starts on this screen instead.
    ScenarioFile& StartOn(const std::string& screen);
    // Changes the game's model before its first frame (stores, builders, army, chat, bases ...); the
    // changes are made in this order, with the model's clock at the start.
    ScenarioFile& With(ModelChange change);
    // The number area of the screen shows the text instead of the game's value: a game that draws
    // something else there.
    ScenarioFile& Number(const std::string& screen, const std::string& area, const std::string& text);
    // The screen without a template or number area it shows: a game that fails to draw it.
    ScenarioFile& Without(const std::string& screen, const std::string& keyOrArea);
    // The screen lets a tap on the template go unanswered, as a game that lags loses it.
    ScenarioFile& Unanswered(const std::string& screen, const std::string& key);
    // The game hangs on the screen: its timed moves (a loading that ends, an attack that ends) never
    // come.
    ScenarioFile& Frozen(const std::string& screen);
    // The game leaves the screen on its own for the other one that long after showing it, as a
    // dialog that comes up over it does.
    ScenarioFile& Leaves(const std::string& screen, std::int64_t afterMs, const std::string& to);

    // The scenario as the stand-in emulator reads it; throws when it does not parse.
    Standin::Scenario Build() const;
    void ChangeModel(Standin::Game::GameModel& model) const;

private:
    Json::Value& _Screen(const std::string& screen);
    void _DropTransitions(const std::string& screen, const std::function<bool(const Json::Value&)>& drop);

    Json::Value m_root;
    std::vector<ModelChange> m_changes;
};

// The stand-in emulator's scenario player in the test's own process: it shows the screens of a
// scenario, moves between them on the input that the robot posts to the emulator window of the
// recording window system, and answers the robot's hook as the stand-in emulator does, writing its
// current frame into the shared block. Everything happens on the robot's thread, in the time of the
// engine clock, so a test that runs the robot pass by pass sees the same game every time.
class InProcessStandin final : public IHookInjector {
public:
    InProcessStandin(Standin::Scenario scenario, Platform::RecordingWindowSystem& windows, HWND window);
    ~InProcessStandin() override;
    InProcessStandin(const InProcessStandin&) = delete;
    InProcessStandin& operator=(const InProcessStandin&) = delete;

    // The robot's end of the hook's link; the robot's hook server owns it.
    std::unique_ptr<IHookTransport> MakeTransport();

    // Takes the robot's input posted since the last call and lets the scenario's time pass.
    void Update();
    const std::string& CurrentScreen() const { return m_player.CurrentScreen(); }
    // The game moves to the screen, as it does on its own (a loading screen ends, an attack ends);
    // its model stays as it is.
    void Show(const std::string& screen);
    // The emulator runs anew under this window, its game on the screen: the input posted to that
    // window is the game's from now on. The link of the emulator before, while it stays up, is that
    // one's: it takes no request any more, and only the answers it still owes come, as they fall due.
    void Relaunch(HWND window, const std::string& screen);
    // The emulator ends: its link closes, with the answers it still owed.
    void Quit();

    // The game's model: what a test sets up and what the game recorded of the robot's input. A change
    // a test makes shows from the robot's next screenshot on.
    Standin::Game::GameModel& Model() { return m_player.Model(); }
    // A value of the model by name ("gold", "camp" ...); throws for an unknown name.
    std::int64_t Value(const std::string& name);

    // Where the left button was released, in order, since the start or the last ForgetInput.
    std::vector<cv::Point> Clicks() const;
    // The left button's presses since the start or the last ForgetInput: where and when each was
    // released and how long the button was held down (a click a few milliseconds, a long press its time).
    struct STap {
        cv::Point at;
        std::int64_t heldMs = 0;
        std::int64_t releasedAtMs = 0; // engine clock
    };
    std::vector<STap> Taps() const;
    // The keys pressed down, in order, since the start or the last ForgetInput.
    std::vector<std::uint64_t> Keys() const;
    void ForgetInput();

    // Whether installing the hook works and its emulator side then connects, and how often the hook
    // was installed and taken away.
    bool installWorks = true;
    bool connectsOnInstall = true;
    // Whether the emulator has the game's key mapping, without which the arrow keys do nothing.
    bool keyMappingInstalled = true;
    int installs = 0;
    int uninstalls = 0;
    SHookInstallRequest lastInstall;
    int screenshotsAnswered = 0;
    // Lagging frames: a screenshot is answered this long after it was asked for, with the frame the
    // game showed when it was asked for. 0: at once.
    std::int64_t frameLagMs = 0;
    // Lagging input: the game acts on a message this long after it was posted, as a busy game or
    // emulator does; the frames captured meanwhile still show the screen the tap was meant for. 0: at once.
    std::int64_t inputLagMs = 0;
    // Answers the lagging screenshots whose time has come; the engine clock calls it as time passes.
    void AnswerDueScreenshots();

    bool Install(const SHookInstallRequest& request) override;
    void Uninstall(std::uint32_t processId) override;

private:
    class Link;
    friend class Link;

    struct SPosted {
        Platform::WindowMessage message;
        std::int64_t atMs = 0;
    };
    // The messages posted to the emulator's window, from the one with that number on.
    std::vector<SPosted> _Posted(std::size_t from) const;
    bool _AnswerScreenshot();
    void _Deliver(const cv::Mat& frame);
    void _Connect();
    void _Disconnect();

    std::string m_package;
    Standin::ScenarioPlayer m_player;
    Platform::RecordingWindowSystem& m_windows;
    HWND m_window;
    std::size_t m_postsTaken = 0;
    std::size_t m_inputFrom = 0;
    Tamsel::String m_serverName;
    Tamsel::SharedMemory m_block;
    IHookLinkEvents* m_events = nullptr;
    bool m_connected = false;
    // The link up is that of the emulator before the last relaunch.
    bool m_linkOfOldEmulator = false;
    struct SLagging {
        cv::Mat frame;
        std::int64_t dueMs = 0;
    };
    std::vector<SLagging> m_lagging;
};

// The engine clock of a test over the in-process game: a manual clock whose sleeps let the game
// answer the screenshots that came due meanwhile.
class GameTimeClock final : public Tamsel::IClock {
public:
    GameTimeClock(Tamsel::IClock& clock, std::function<InProcessStandin*()> game)
        : m_clock(clock), m_game(std::move(game))
    {
    }
    Duration Monotonic() const override { return m_clock.Monotonic(); }
    WallTime Wall() const override { return m_clock.Wall(); }
    void Sleep(Duration span) override
    {
        m_clock.Sleep(span);
        if (InProcessStandin* game = m_game())
            game->AnswerDueScreenshots();
    }
    Duration ToRealDuration(Duration span) const override { return m_clock.ToRealDuration(span); }
    Duration ProcessorWait() const override { return m_clock.ProcessorWait(); }

private:
    Tamsel::IClock& m_clock;
    std::function<InProcessStandin*()> m_game;
};
