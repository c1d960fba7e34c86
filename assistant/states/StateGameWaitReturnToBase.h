#pragma once

#include "assistant/states/NewScreenshots.h"
#include "assistant/states/StateWithTimer.h"

#include <cstdint>

// After a raid: waits for the village to show; restarts the game when it does not come.
class StateGameReturnToBase : public StateWithTimer {
public:
    EGameState GetStateId() const override { return eGameReturnToBase; }
    void OnEnter(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

private:
    // Checks without the village, each on a screenshot of its own.
    std::int32_t _ticks = 0;
    NewScreenshots _screenshots;
};
