#pragma once

#include "assistant/states/StateWithTimer.h"

#include <cstdint>

// The game asked for a rest, or another device took the account over: waits, then answers the
// game's dialog and has the game restarted.
class StateTryStartLater : public StateWithTimer {
public:
    EGameState GetStateId() const override { return eTryStartLater; }
    void OnEnter(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

private:
    // Milliseconds waited so far, counted in whole checks.
    std::int32_t _waited = 0;
};
