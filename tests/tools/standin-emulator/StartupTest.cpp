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

// The emulator leaves screenshots unanswered for a while and keeps answering heartbeats: each
// request fails when its time is up and the robot asks again, so frames come again as soon as the
// emulator answers, without a restart.
TEST_F(StartupTest, FramesComeAgainAfterTheEmulatorLeftScreenshotsUnansweredForAWhile)
{
    Install({"--hook-delay-ms", "200"});
    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    CreateRobot("StartupTest", [](EGameState) -> IState* { return nullptr; });
    robot->StartThinking();
    ASSERT_TRUE(RunUntil([this] { return robot->hooked && robot->scene; }, std::chrono::minutes(1))) << LogicLog();

    ASSERT_EQ(SendCommand("fault no-answer on"), "ok");
    const auto silentUntil = Tamsel::GetClock().Monotonic() + std::chrono::seconds(20);
    RunUntil([&] { return Tamsel::GetClock().Monotonic() >= silentUntil; }, std::chrono::minutes(1));
    ASSERT_EQ(SendCommand("fault no-answer off"), "ok");
    const std::shared_ptr<GameScene> last = robot->scene;
    EXPECT_TRUE(RunUntil([&] { return robot->scene != last; }, std::chrono::minutes(1))) << "no frame came";
    EXPECT_TRUE(log.Contains("No answer to a screenshot request within 10000 ms"));
    EXPECT_TRUE(log.Contains("Screeshot failed!"));
    EXPECT_TRUE(robot->hooked);
    EXPECT_FALSE(log.Contains("Restart BlueStacks", "Logic"));
}

} // namespace
