#include "tests/tools/standin-emulator/StandinTestSupport.h"

#include "assistant/robot/BSManager.h"
#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"
#include "tests/assistant/robot/RobotSensesSupport.h"

#include "platform/hook/CTaksiShared.h"
#include "tests/tools/standin-emulator/TestStates.h"

namespace {

// Zooms the village out, once a second until it is.
class TestStateGameMain : public IState {
public:
    EGameState GetStateId() const override { return eGameMain; }
    void OnEnter(Robot&) override { m_sinceCheckMs = 1000; }
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t elapsedMs, Robot& robot) override
    {
        m_sinceCheckMs += elapsedMs;
        if (zoomedOut || m_sinceCheckMs < 1000)
            return;
        m_sinceCheckMs = 0;
        zoomedOut = robot.CheckZoomedOK(1);
    }

    std::atomic<bool> zoomedOut{false};

private:
    std::int32_t m_sinceCheckMs = 0;
};

class StartupTest : public StandinTest {
protected:
    ~StartupTest() override
    {
        robot.reset();
        std::filesystem::remove_all(std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) /
                                    "screenshots");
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
    TestStateGameMain* gameMain = nullptr;
    std::unique_ptr<Robot> robot;
};

TEST_F(StartupTest, TheRobotBringsTheGameUpThroughTheEmulatorsToolsAndZoomsTheVillageOut)
{
    Install({"--hook-delay-ms", "2000"});
    manager = std::make_unique<BSManager>(SBSManagerSetup{nullptr, {}, QUILLFERN_SOURCE_FOLDER});
    ASSERT_TRUE(manager->IsRightVersionInstalled());

    SRobotSetup setup;
    setup.hookName = UniqueHookName("StartupTest").c_str();
    setup.emulator = manager.get();
    setup.randomSeed = 1;
    setup.startThread = false;
    setup.createState = [this](EGameState id) -> IState* {
        switch (id) {
        case eBSRestarting: return new StateBSRestarting;
        case eBSReady: return new StateBSReady;
        case eUnknown: return new TestStateUnknown(*manager);
        case eGameMain: return gameMain = new TestStateGameMain;
        default: return new QuietState(id);
        }
    };
    robot = std::make_unique<Robot>(std::move(setup));
    ASSERT_TRUE(robot->Create());
    sg_Shared.SetInjector(nullptr);

    // The player starts the robot with no emulator running.
    robot->StartThinking();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (!gameMain->zoomedOut && std::chrono::steady_clock::now() < giveUp)
        robot->RunPass();
    ASSERT_TRUE(gameMain->zoomedOut) << LogicLog();

    EXPECT_EQ(robot->currentState, eGameMain);
    EXPECT_EQ(SendCommand("screen"), "village");
    EXPECT_TRUE(Logged("command app com.supercell.clashofclans com.supercell.clashofclans.GameApp"));
    EXPECT_TRUE(Logged("hook installed"));
    EXPECT_TRUE(Logged("key-down 40"));
    // The first zoom found no key mapping; the robot put the files in place and the next one worked.
    EXPECT_TRUE(log.Contains("Game screen is zoomed out failed by the Down Arrow Key.", "Logic")) << LogicLog();
    EXPECT_TRUE(std::filesystem::exists(emulator.InputMapperFolder() / "com.supercell.clashofclans.cfg"));
    EXPECT_TRUE(log.Contains("BS found, wait a while to hook it.", "Logic"));
    EXPECT_TRUE(log.Contains("Hook BlueStacks OK", "Logic"));
}

} // namespace
