#pragma once

#include "assistant/robot/IState.h"
#include "engine/system/TickTimer.h"

#include <cstdint>

// Starts the game from the emulator's home screen and waits until it shows the village (or the
// screen of an attack on it); when the game takes too long its task is restarted.
class StateBSReady : public IState {
public:
    EGameState GetStateId() const override { return eBSReady; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

    Tamsel::STickTimer timer;
    // Checks made without seeing the game, and how many are allowed before its task is restarted.
    std::int32_t waitCount = 0;
    std::int32_t waitLimit = 0;
};
