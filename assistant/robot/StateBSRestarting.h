#pragma once

#include "assistant/robot/IState.h"
#include "engine/system/TickTimer.h"

#include <cstdint>

// Restarts the emulator with the game and waits for its window; once the window is there and the
// emulator has had time to settle, hands over to eUnknown, which hooks it. Never gives up: every
// 30 checks without a window the emulator is started again, without the game.
class StateBSRestarting : public IState {
public:
    EGameState GetStateId() const override { return eBSRestarting; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

    Tamsel::STickTimer timer;
    // Checks made without finding the window.
    std::int32_t waitCount = 0;
};
