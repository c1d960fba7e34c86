#pragma once

#include "assistant/states/NewScreenshots.h"
#include "assistant/states/StateWithTimer.h"

#include <cstdint>

// The village is being attacked: waits for the attack to end, leaves its report and goes home;
// restarts the game when the attack seems never to end.
class StateUnderAttack : public StateWithTimer {
public:
    EGameState GetStateId() const override { return eUnderAttack; }
    void OnEnter(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

private:
    // Checks while the attack goes on, each on a screenshot of its own.
    std::int32_t _ticks = 0;
    NewScreenshots _screenshots;
};
