#pragma once

#include "assistant/robot/BSManager.h"
#include "assistant/robot/IEmulatorManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/window/WindowApi.h"
#include "tests/assistant/robot/RobotSensesSupport.h"
#include "tests/tools/standin-emulator/StandinTestSupport.h"

#include <chrono>
#include <functional>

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


// The robot, run pass by pass on the test's thread, against an installed stand-in emulator: the
// emulator start-up states are the robot's own, the unknown state the test's, and the game states
// whatever the test gives.
class RobotOnStandinTest : public StandinTest {
protected:
    ~RobotOnStandinTest() override
    {
        robot.reset();
        std::filesystem::remove_all(std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) /
                                    "screenshots");
    }

    // `gameState` makes the states from the village on; none: a state that does nothing.
    void CreateRobot(const char* name, std::function<IState*(EGameState)> gameState)
    {
        manager = std::make_unique<BSManager>(SBSManagerSetup{nullptr, {}, QUILLFERN_SOURCE_FOLDER});
        SRobotSetup setup;
        setup.hookName = UniqueHookName(name).c_str();
        setup.emulator = manager.get();
        setup.randomSeed = 1;
        setup.startThread = false;
        setup.createState = [this, gameState](EGameState id) -> IState* {
            switch (id) {
            case eBSRestarting: return new StateBSRestarting;
            case eBSReady: return new StateBSReady;
            case eUnknown: return new TestStateUnknown(*manager);
            default: break;
            }
            IState* state = gameState(id);
            return state ? state : new QuietState(id);
        };
        robot = std::make_unique<Robot>(std::move(setup));
        ASSERT_TRUE(robot->Create());
        sg_Shared.SetInjector(nullptr);
    }

    // Runs passes until the condition holds or the real time is up; whether it holds.
    bool RunUntil(const std::function<bool()>& done, std::chrono::minutes limit)
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            robot->RunPass();
        return done();
    }

    std::string LogicLog() const
    {
        std::string text;
        for (const auto& line : log.Lines()) {
            if (line.logName == "Logic")
                text += line.message + "\n";
        }
        return text;
    }

    Tamsel::ScopedLogCapture log;
    ScopedDataFolder dataFolder{QUILLFERN_DATA_DIR};
    TestApplication app;
    std::unique_ptr<BSManager> manager;
    std::unique_ptr<Robot> robot;
};
