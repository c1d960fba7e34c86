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

class StartupTest : public RobotOnStandinTest {
protected:
    TestStateGameMain* gameMain = nullptr;
};

TEST_F(StartupTest, TheRobotBringsTheGameUpThroughTheEmulatorsToolsAndZoomsTheVillageOut)
{
    Install({"--hook-delay-ms", "2000"});
    CreateRobot("StartupTest", [this](EGameState id) -> IState* {
        return id == eGameMain ? gameMain = new TestStateGameMain : nullptr;
    });
    ASSERT_TRUE(manager->IsRightVersionInstalled());

    // The player starts the robot with no emulator running.
    robot->StartThinking();
    ASSERT_TRUE(RunUntil([this] { return gameMain->zoomedOut.load(); }, std::chrono::minutes(4))) << LogicLog();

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
