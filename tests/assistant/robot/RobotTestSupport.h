#pragma once

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/hook/FakeHookEmulator.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "tests/platform/HookTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the states saw, in order: "enter eX", "leave eX", "step eX <ms>".
class Journal {
public:
    void Add(const std::string& line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }
    std::atomic<bool> recordSteps{true};

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A state that writes down what the robot asks of it, and runs a test's step when asked.
class RecordingState : public IState {
public:
    RecordingState(EGameState id, Journal& journal) : m_id(id), m_journal(journal) {}

    EGameState GetStateId() const override { return m_id; }
    void OnEnter(Robot&) override { m_journal.Add(std::string("enter ") + EGameStateToString(m_id)); }
    void OnLeave(Robot& robot) override
    {
        m_journal.Add(std::string("leave ") + EGameStateToString(m_id));
        if (onLeave)
            onLeave(robot);
    }
    void DoState(std::int32_t elapsedMs, Robot& robot) override
    {
        if (m_journal.recordSteps)
            m_journal.Add(std::string("step ") + EGameStateToString(m_id) + " " + std::to_string(elapsedMs));
        if (onStep)
            onStep(robot);
    }

    void OnFrame(Robot& robot) override
    {
        if (onFrame)
            onFrame(robot);
    }

    std::function<void(Robot&)> onStep;
    std::function<void(Robot&)> onLeave;
    std::function<void(Robot&)> onFrame;

private:
    EGameState m_id;
    Journal& m_journal;
};

// The application as the robot sees it, with a network that only counts its updates.
class TestApplication : public ApplicationServices {
public:
    void UpdateNetwork() override
    {
        ++networkUpdates;
        if (onUpdateNetwork)
            onUpdateNetwork();
    }
    std::atomic<int> networkUpdates{0};
    std::function<void()> onUpdateNetwork;
};

// The main window as the robot reaches it: every packet posted, read back on demand.
class RecordingWindow : public IAIPresent, public ProtocolUILogic_Client::ICallbackReceiver {
public:
    void OnScreenshot(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t) override {}
    void OnScreenshot(HBITMAP) override {}
    void PostPacket(const Tamsel::PacketPtr& packet) override { queue.Push(packet); }

    // Dispatches what was posted and returns the stats records and notices seen.
    void Drain()
    {
        Tamsel::PacketPtr packet;
        while (queue.Pop(packet))
            DispatchUIMessage(*packet, *this);
    }

    void On_RobotRunningChanged(bool running) override { notices.push_back(running ? "running" : "stopped"); }
    void On_BSVisibleChanged(bool shown) override { notices.push_back(shown ? "shown" : "hidden"); }
    void On_RobotPausedChanged(bool paused) override { notices.push_back(paused ? "paused" : "resumed"); }
    void On_LogMessage(const Tamsel::String&, std::int32_t, const Tamsel::String&) override {}
    void On_StatsUpdated(const UIStatsRecord& record) override { stats.push_back(record); }
    void On_OperationResult(std::int32_t, bool, const Tamsel::String&) override {}
    void On_AccountInfoChanged() override {}
    void On_ResponseOperationHistory(Tamsel::Packet&) override {}
    void On_ClearPickedBuilding(std::int32_t) override {}
    void On_BulletinMsg(const Tamsel::String&, std::int32_t) override {}
    void On_MarketListsChanged(std::int32_t, std::int32_t) override {}
    void On_InventoryOperationResult(std::int32_t, std::int32_t) override {}
    void On_InventoryDataDownloaded(Tamsel::Packet&) override {}
    void On_ShowAlert(const Tamsel::String& caption, const Tamsel::String& text, std::int32_t severity) override
    {
        alerts.push_back(std::string(caption) + ": " + std::string(text) + " (" + std::to_string(severity) + ")");
    }

    UIPacketQueue queue;
    std::vector<std::string> notices;
    std::vector<UIStatsRecord> stats;
    std::vector<std::string> alerts;
};

// A robot with recording states and the in-process hook, run pass by pass on the test's thread in
// the time of a manual clock (each pass sleeps 10 ms of it).
class RobotTest : public ::testing::Test {
protected:
    ~RobotTest() override
    {
        robot.reset();
        sg_Shared.SetInjector(nullptr);
    }

    SRobotSetup MakeSetup()
    {
        SRobotSetup setup;
        setup.hookName = UniqueHookName("RobotTest").c_str();
        setup.createState = [this](EGameState id) -> IState* {
            return registered(id) ? new RecordingState(id, journal) : nullptr;
        };
        setup.makeHookTransport = [this] {
            auto fake = std::make_unique<FakeHookEmulator>();
            hook = fake.get();
            return fake;
        };
        setup.randomSeed = 1;
        setup.startThread = false;
        return setup;
    }

    void CreateRobot() { CreateRobot(MakeSetup()); }
    void CreateRobot(SRobotSetup setup)
    {
        robot = std::make_unique<Robot>(std::move(setup));
        ASSERT_TRUE(robot->Create());
        sg_Shared.SetInjector(hook);
        robot->present.Set(&window);
    }

    RecordingState& State(EGameState id) { return static_cast<RecordingState&>(*robot->states.at(id)); }

    void Pass(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            robot->RunPass();
    }
    // Passes until the clock has moved on by the time.
    void PassFor(std::chrono::milliseconds span)
    {
        const auto until = clock.Monotonic() + span;
        while (clock.Monotonic() < until)
            robot->RunPass();
    }
    // Makes the state current, as a request in a pass would.
    void SwitchTo(EGameState state)
    {
        ASSERT_TRUE(robot->RequestChangeState(state));
        Pass();
        ASSERT_EQ(robot->currentState, state);
    }
    // Installs the hook through the fake emulator, which connects, and delivers the notice.
    void Hook()
    {
        ASSERT_TRUE(sg_Shared.HookCBT_Install(nullptr, 1, 2, true));
        Pass();
        ASSERT_TRUE(robot->hooked);
    }

    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock{clock};
    Tamsel::ScopedLogCapture log;
    TestApplication app;
    Journal journal;
    RecordingWindow window;
    // Every id but eUnderAttack has a state, so one registered id stays free.
    std::function<bool(EGameState)> registered = [](EGameState id) { return id != eUnderAttack; };
    FakeHookEmulator* hook = nullptr;
    std::unique_ptr<Robot> robot;
};
