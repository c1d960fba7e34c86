#pragma once

#include "platform/window/WindowSystem.h"
#include "tools/standin-emulator/game/GameModel.h"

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
//     "events": {"need-rest": "needrest"},       screens that faults of the same name call up
//     "screens": {
//       "desktop": {
//         "backdrop": "desktop",                 see kBackdrops in Scenario.cpp
//         "screens": ["village"],                every template of these catalogue screens at its place
//         "layers": ["village"],                 parts the game draws from its model (game/GameLayers.h)
//         "draw": ["COCLogo",                    templates at their places ...
//                  {"key": "chat_button", "if": "requestsWaiting"},   ... while a condition holds
//                  {"key": "COCLogo", "at": [10, 20]}],               ... or elsewhere
//         "drawAt": [{"key": "COCLogo", "at": [10, 20]}],
//         "numbers": {"my_gold": "1 234 567",    numbers in their areas, with the digit glyphs,
//                     "my_elixr": "$elixir",     or the game's value of that name,
//                     "available_loot_cups": {"text": "$lootTrophies", "if": "baseHasDarkElixir"},
//                     "loot_darkelixir": [{"text": "$wonDarkElixir", "if": "baseHasDarkElixir"},
//                                         {"text": "$wonTrophies"}]},   the first that holds
//         "on": [                                transitions, tried in this order
//           {"click": "COCLogo", "game": "start", "to": "loading"},
//           {"click": [376, 613, 48, 40], "to": "desktop"},        x, y, width, height
//           {"longPress": "coc_logo_task", "ms": 800, "to": "..."},
//           {"key": "Down", "needsKeyMapping": true, "to": "..."}, Down, Up, Left, Right or a number
//           {"wheel": "out", "to": "..."},                         out (towards the user) or in
//           {"after": 4000, "to": "..."},                          milliseconds on this screen
//           {"after": "opponentSearchMs", "to": "..."},            as many as the game's value
//           {"event": "building", "to": "..."},                    a layer's tap raised it
//           {"click": "find_a_match", "if": "gold >= searchCost", "do": ["search"], "to": "..."}
//         ]
//       }
//     }
//   }
//
// A click or long press is a button (either one) pressed and released inside the rectangle, which is
// given directly or as a catalogue template's place; a click of any length matches "click", a press
// held at least "ms" matches "longPress". "game" starts the scenario's package or stops the game.
// A condition is a value's name (true when not 0), "!" and a name, or "name op value" with op one of
// < <= == != >= > and a number or another value's name. "do" lists actions of the game
// (GameModel::Act) taken before the move.
namespace Standin {

struct Condition {
    enum class EOp { eTrue, eFalse, eLess, eLessOrEqual, eEqual, eNotEqual, eGreaterOrEqual, eGreater };
    std::string value;
    EOp op = EOp::eTrue;
    std::optional<std::string> otherValue; // the right side, when a name
    std::int64_t number = 0;               // the right side, when a number

    bool Holds(const Game::GameModel& model) const;
};

struct Transition {
    enum class EKind { eClick, eLongPress, eKey, eWheel, eAfter, eEvent };
    EKind kind = EKind::eClick;
    cv::Rect rect;
    std::int64_t ms = 0;       // long presses: the least hold; after: time on the screen
    std::string msValue;       // after: the game's value that gives the time instead, when named
    std::uint64_t key = 0;     // the virtual key
    int wheelSign = 0;         // -1 out, +1 in
    bool needsKeyMapping = false;
    std::string event;
    enum class EGame { eKeep, eStart, eStop };
    EGame game = EGame::eKeep;
    std::optional<Condition> when;
    std::vector<std::string> actions;
    std::string to;

    // The time a timed move waits on its screen, as the game's model has it now.
    std::int64_t AfterMs(const Game::GameModel& model) const;
};

struct Drawing {
    std::string key;
    std::optional<cv::Point> at;  // none: the template's place
    std::optional<Condition> when;
};

struct NumberDrawing {
    std::string area;
    std::string text;      // as it stands, or the name of the game's value
    bool fromGame = false;
    std::optional<Condition> when;
};

struct ScreenDescription {
    std::string backdrop;
    std::vector<std::string> screens;
    std::vector<std::string> layers;
    std::vector<Drawing> draw;
    std::vector<NumberDrawing> numbers;
    std::vector<Transition> on;
};

struct Scenario {
    std::string package;
    std::string desktop;
    std::string game;
    std::map<std::string, std::string> events;
    std::map<std::string, ScreenDescription> screens;

    // Null with the reason in `error` when the text is not a scenario: bad JSON, a value of the
    // wrong type, an unknown backdrop, template, number area, key, layer, value, action or event, a
    // number too wide for its area, a transition to a screen that does not exist.
    static std::optional<Scenario> Parse(const std::string& json, std::string& error);
    static std::optional<Scenario> Load(const std::string& path, std::string& error);
};

// Plays a scenario and its game: the current screen, the game that runs, and the frame shown. Not
// thread-safe; the emulator calls it under its own lock.
class ScenarioPlayer {
public:
    // `keyMappingExists` answers whether the key-mapping file of a package is in place.
    ScenarioPlayer(Scenario scenario, std::function<bool(const std::string& package)> keyMappingExists,
                   std::uint32_t seed = 1);

    // The launcher's screen, no game running.
    void ShowDesktop(std::int64_t nowMs);
    // The game's first screen with the package running.
    void StartGame(const std::string& package, std::int64_t nowMs);
    // A message posted to the window; true when it moved the scenario to another screen.
    bool OnMessage(const Platform::WindowMessage& message, std::int64_t nowMs);
    // Time passing; true when a timed transition was taken.
    bool OnTime(std::int64_t nowMs);
    // The screen that the scenario's events give for the name, shown now; false when there is none.
    bool Raise(const std::string& event, std::int64_t nowMs);
    // The screen shown now, whatever the current one; false for a screen the scenario lacks.
    bool Show(const std::string& screen, std::int64_t nowMs);

    const std::string& CurrentScreen() const { return m_current; }
    const std::string& RunningPackage() const { return m_package; }
    // The current screen as the hook hands it over: 800 x 666, BGRA. Composed when the screen or
    // the game changed since the last call, over the pixels of the last frame: a caller that keeps
    // them past its next call takes a copy.
    const cv::Mat& Frame();

    Game::GameModel& Model() { return m_model; }

private:
    bool _Take(const Transition& transition, std::int64_t nowMs);
    void _Enter(const std::string& screen, std::int64_t nowMs);
    bool _Tap(cv::Point down, cv::Point up, std::int64_t heldMs, std::int64_t nowMs);

    Scenario m_scenario;
    std::function<bool(const std::string&)> m_keyMappingExists;
    Game::GameModel m_model;
    std::string m_current;
    std::string m_package;
    std::int64_t m_enteredMs = 0;
    // The button held down: where and since when.
    std::optional<std::pair<cv::Point, std::int64_t>> m_pressed;
    cv::Mat m_frame;
    // The storage the frames are drawn on, kept from one to the next: a frame's worth of fresh
    // pages for every screenshot costs more than drawing it.
    cv::Mat m_canvas;
    std::string m_frameScreen;
    std::uint64_t m_frameRevision = 0;
};

// The frame of a screen of the scenario for the game as it stands (ScenarioPlayer::Frame), BGRA.
// Throws std::invalid_argument for a number that does not fit its area.
cv::Mat ComposeScreen(const ScreenDescription& screen, const Game::GameModel& model);
// The same, drawn on the canvas's storage and written into the frame's, each reused when it
// already holds a frame; the frame is left as it was when composing throws.
void ComposeScreen(const ScreenDescription& screen, const Game::GameModel& model, cv::Mat& canvas, cv::Mat& frame);

} // namespace Standin
