#pragma once

#include "assistant/robot/IState.h"
#include "engine/system/TickTimer.h"
#include "platform/Handles.h"

#include <cstdint>

// Lets go of the running emulator, restarts it with the game and waits for the new one's window;
// once the window is there and the emulator has had time to settle, hands over to eUnknown, which
// hooks it. The window told to quit is never taken for the new one, and a window that goes while
// it settles is looked for again. Never gives up: every 30 checks without a window the emulator is
// started again, without the game.
class StateBSRestarting : public IState {
public:
    EGameState GetStateId() const override { return eBSRestarting; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

    Tamsel::STickTimer timer;
    // Checks made without finding the window.
    std::int32_t waitCount = 0;
    // The window of the emulator told to quit; none when the robot had none.
    HWND quitWindow = nullptr;

private:
    // The new emulator's window, or none while only the one told to quit is there.
    HWND _NewWindow(Robot& robot);
    // Waits the time the player gives a new window before it is hooked; false when it went meanwhile.
    bool _Settle(Robot& robot, HWND window);

    bool m_quitWindowSeen = false;
};
