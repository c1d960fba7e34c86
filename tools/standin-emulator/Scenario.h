#pragma once

#include "platform/window/WindowSystem.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the stand-in emulator shows and how it moves from screen to screen, read from a JSON file:
//
//   {
//     "package": "com.supercell.clashofclans",   the game that the desktop icon starts
//     "desktop": "desktop",                      the screen of the emulator's launcher
//     "game": "loading",                         the first screen of a started game
//     "screens": {
//       "desktop": {
//         "backdrop": "desktop",                 desktop, tasklist, village, villageZoomedIn, result, white
//         "screens": ["village"],                every template of these catalogue screens at its place
//         "draw": ["COCLogo"],                   templates at their places
//         "drawAt": [{"key": "COCLogo", "at": [10, 20]}],
//         "numbers": {"my_gold": "1 234 567"},   numbers in their areas, with the digit glyphs
//         "on": [                                transitions, tried in this order
//           {"click": "COCLogo", "game": "start", "to": "loading"},
//           {"click": [376, 613, 48, 40], "to": "desktop"},        x, y, width, height
//           {"longPress": "coc_logo_task", "ms": 800, "to": "..."},
//           {"key": "Down", "needsKeyMapping": true, "to": "..."}, Down, Up, Left, Right or a number
//           {"wheel": "out", "to": "..."},                         out (towards the user) or in
//           {"after": 4000, "to": "..."}                           milliseconds on this screen
//         ]
//       }
//     }
//   }
//
// A click or long press is a button (either one) pressed and released inside the rectangle, which is
// given directly or as a catalogue template's place; a click of any length matches "click", a press
// held at least "ms" matches "longPress". "game" starts the scenario's package or stops the game.
namespace Standin {

struct Transition {
    enum class EKind { eClick, eLongPress, eKey, eWheel, eAfter };
    EKind kind = EKind::eClick;
    cv::Rect rect;
    std::int64_t ms = 0;       // long presses: the least hold; after: time on the screen
    std::uint64_t key = 0;     // the virtual key
    int wheelSign = 0;         // -1 out, +1 in
    bool needsKeyMapping = false;
    enum class EGame { eKeep, eStart, eStop };
    EGame game = EGame::eKeep;
    std::string to;
};

struct ScreenDescription {
    std::string backdrop;
    std::vector<std::string> screens;
    std::vector<std::string> draw;
    std::vector<std::pair<std::string, cv::Point>> drawAt;
    std::vector<std::pair<std::string, std::string>> numbers;
    std::vector<Transition> on;
};

struct Scenario {
    std::string package;
    std::string desktop;
    std::string game;
    std::map<std::string, ScreenDescription> screens;
    // Each screen composed from the catalogue as the hook hands it over: 800 x 666, BGRA.
    std::map<std::string, cv::Mat> frames;

    // Null with the reason in `error` when the text is not a scenario: bad JSON, an unknown backdrop,
    // template, number area or key, a number too wide for its area, a transition to a screen that
    // does not exist.
    static std::optional<Scenario> Parse(const std::string& json, std::string& error);
    static std::optional<Scenario> Load(const std::string& path, std::string& error);
};

// Plays a scenario: the current screen, the game that runs, and the frame shown. Not thread-safe;
// the emulator calls it under its own lock.
class ScenarioPlayer {
public:
    // `keyMappingExists` answers whether the key-mapping file of a package is in place.
    ScenarioPlayer(Scenario scenario, std::function<bool(const std::string& package)> keyMappingExists);

    // The launcher's screen, no game running.
    void ShowDesktop(std::int64_t nowMs);
    // The game's first screen with the package running.
    void StartGame(const std::string& package, std::int64_t nowMs);
    // A message posted to the window; true when it moved the scenario to another screen.
    bool OnMessage(const Platform::WindowMessage& message, std::int64_t nowMs);
    // Time passing; true when a timed transition was taken.
    bool OnTime(std::int64_t nowMs);

    const std::string& CurrentScreen() const { return m_current; }
    const std::string& RunningPackage() const { return m_package; }
    const cv::Mat& Frame() const { return m_scenario.frames.at(m_current); }

private:
    bool _Take(const Transition& transition, std::int64_t nowMs);
    void _Enter(const std::string& screen, std::int64_t nowMs);

    Scenario m_scenario;
    std::function<bool(const std::string&)> m_keyMappingExists;
    std::string m_current;
    std::string m_package;
    std::int64_t m_enteredMs = 0;
    // The button held down: where and since when.
    std::optional<std::pair<cv::Point, std::int64_t>> m_pressed;
};

} // namespace Standin
