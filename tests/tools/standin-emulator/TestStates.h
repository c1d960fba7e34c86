#pragma once

#include "assistant/robot/IEmulatorManager.h"
#include "assistant/robot/Robot.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/window/WindowApi.h"

// The states of the game are not part of the robot library; the tests stand in for the ones they pass
// through with their own, doing only what their walk needs.

// Hooks the emulator's window, or has the emulator started when there is none; then waits for the
// screen to show the village.
class TestStateUnknown : public IState {
public:
    explicit TestStateUnknown(IEmulatorManager& emulator) : m_emulator(emulator) {}
    EGameState GetStateId() const override { return eUnknown; }
    void OnEnter(Robot& robot) override
    {
        HWND window = robot.FindBSWindow();
        if (!window) {
            robot.RequestChangeState(eBSRestarting);
            return;
        }
        std::uint32_t processId = 0;
        const std::uint32_t threadId = Platform::GetWindowThreadProcessId(window, &processId);
        if (!sg_Shared.HookCBT_Install(window, threadId, processId, m_emulator.IsRightVersionInstalled()))
            robot.StopThinking();
    }
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        if (robot.hooked && robot.JudgeScreenState() == eGameMain)
            robot.RequestChangeState(eGameMain);
    }

private:
    IEmulatorManager& m_emulator;
};

class QuietState : public IState {
public:
    explicit QuietState(EGameState id) : m_id(id) {}
    EGameState GetStateId() const override { return m_id; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot&) override {}

private:
    EGameState m_id;
};

