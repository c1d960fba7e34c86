#pragma once

#include "assistant/states/NewScreenshots.h"
#include "assistant/states/StateWithTimer.h"

#include <cstdint>

// The game was (re)started: waits for the village, or for the screen of an attack on it, closing
// the market builds' pop-ups meanwhile; restarts the game when it takes too long.
class StateGameRestarting : public StateWithTimer {
public:
    EGameState GetStateId() const override { return eGameRestarting; }
    void OnEnter(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

private:
    // Checks without a known screen, and how many are allowed; each looks at a screenshot of its own.
    std::int32_t _ticks = 0;
    std::int32_t _limit = 0;
    NewScreenshots _screenshots;
};
