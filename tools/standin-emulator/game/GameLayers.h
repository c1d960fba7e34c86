#pragma once

#include "tools/datagen/ScreenComposer.h"
#include "tools/standin-emulator/game/GameModel.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parts of a screen that the game draws from its model (the village, the chat, the training
// panel, a base, the troop bar ...), each with the taps on it. A scenario's screen names the
// layers it shows, from the bottom up; a tap that no transition of the screen takes goes to its
// layers, from the top down, and the first that takes it may change the game and raise an event,
// which the screen's transitions can answer ({"event": "building", "to": "menu"}).
namespace Standin::Game {

struct TapResult {
    bool taken = false;
    std::string event; // empty: none
};

class GameLayer {
public:
    virtual ~GameLayer() = default;
    virtual void Draw(const GameModel& model, Datagen::Screen& screen) const = 0;
    // A tap at a point (button down and up there), the button held for the time.
    virtual TapResult Tap(GameModel& model, cv::Point at, std::int64_t heldMs) const = 0;
    // The events its taps may raise, for the scenario's checks.
    virtual std::vector<std::string> Events() const = 0;
};

// Null for a name no layer has.
const GameLayer* FindLayer(std::string_view name);

// The screen point of a cell of the village's grid.
cv::Point CellPoint(cv::Point cell);
// The rectangle of the size centred on the point.
cv::Rect Around(cv::Point centre, cv::Size size);

} // namespace Standin::Game
