#pragma once

#include "assistant/states/StateWithTimer.h"
#include "platform/Handles.h"

#include <cstdint>

// The robot was started, or nothing recognises the screen: checks the emulator's window, its size
// and the hook, then finds out where the game is. Has the emulator restarted when the window is
// missing or of the wrong size, when the hook never connects or when nothing is recognised for two
// minutes; stops the robot, telling the player, when the hook cannot be installed.
class StateUnknown : public StateWithTimer {
public:
    EGameState GetStateId() const override { return eUnknown; }
    void OnEnter(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

private:
    // False when the entry ended with the robot going elsewhere (or stopping).
    bool _CheckWindow(Robot& robot, HWND window);
    bool _InstallHook(Robot& robot, HWND window);
    void _JudgeScreen(Robot& robot);

    // Checks since entry (or since the last give-up).
    std::int32_t _ticks = 0;
};
