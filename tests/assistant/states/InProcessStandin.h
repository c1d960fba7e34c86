#pragma once

#include "tools/standin-emulator/Scenario.h"

#include "engine/system/SharedMemory.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/hook/HookTransport.h"
#include "platform/window/RecordingWindowSystem.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A scenario file of the state tests (tests/assistant/states/scenarios/), with what a test changes
// before the game starts: the screen it starts on and the numbers its screens show.
class ScenarioFile {
public:
    explicit ScenarioFile(const std::string& name);

    // The game starts on this screen.
    ScenarioFile& StartOn(const std::string& screen);
    // The number area of the screen shows this text ("1 234 567").
    ScenarioFile& Number(const std::string& screen, const std::string& area, const std::string& text);
    // Every screen that shows the area shows this text.
    ScenarioFile& NumberEverywhere(const std::string& area, const std::string& text);

    const std::string& Name() const { return m_name; }
    // The scenario as the stand-in emulator reads it; throws when it does not parse.
    Standin::Scenario Build() const;

private:
    Json::Value& _Screen(const std::string& screen);

    std::string m_name;
    Json::Value m_root;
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
    // The game moves to the screen, as it does on its own (a loading screen ends, an attack ends).
    void Show(const std::string& screen);

    // Where the left button was released, in order, since the start or the last ForgetInput.
    std::vector<cv::Point> Clicks() const;
    // The keys pressed down, in order, since the start or the last ForgetInput.
    std::vector<std::uint64_t> Keys() const;
    void ForgetInput();

    // Whether installing the hook works and its emulator side then connects, and how often the hook
    // was installed and taken away.
    bool installWorks = true;
    bool connectsOnInstall = true;
    int installs = 0;
    int uninstalls = 0;
    int screenshotsAnswered = 0;

    bool Install(const SHookInstallRequest& request) override;
    void Uninstall(std::uint32_t processId) override;

private:
    class Link;
    friend class Link;

    std::vector<Platform::WindowMessage> _Posted(std::size_t from) const;
    bool _AnswerScreenshot();
    void _Connect();

    Standin::Scenario m_scenario;
    Standin::ScenarioPlayer m_player;
    Platform::RecordingWindowSystem& m_windows;
    HWND m_window;
    std::size_t m_postsTaken = 0;
    std::size_t m_inputFrom = 0;
    Tamsel::String m_serverName;
    Tamsel::SharedMemory m_block;
    IHookLinkEvents* m_events = nullptr;
    bool m_connected = false;
};
