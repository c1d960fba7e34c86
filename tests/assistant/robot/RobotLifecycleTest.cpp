#include "tests/assistant/robot/RobotTestSupport.h"

#include "engine/config/FileConfig.h"
#include "engine/core/RandomSource.h"
#include "tests/engine/ScratchFolder.h"

namespace {

// A link to an emulator that can not be had.
class RefusingTransport : public IHookTransport {
public:
    bool Start(const char*, IHookLinkEvents&) override { return false; }
    void Stop() override {}
    bool RequestScreenshot(std::int32_t, bool) override { return false; }
    bool RequestHeartBeat() override { return false; }
    void CloseLink() override {}
};

TEST_F(RobotTest, CreateReadsTheConfigurationAndKeepsTheClientKeyOutOfTheLog)
{
    ScratchFolder folder;
    const std::string key = "0123456789abcdef0123456789abcdef";
    folder.Write("Quillfern.ini", "[Main]\r\nScreenshotPassed = true\r\nClientKey = " + key + "\r\n");
    Tamsel::FileConfig config;
    ASSERT_TRUE(config.Load((folder / "Quillfern.ini").c_str()));
    app.config = &config;
    CreateRobot();
    EXPECT_TRUE(robot->screenshotPassed);
    EXPECT_EQ(robot->clientKey, key.c_str());
    for (const Tamsel::SCapturedLogLine& line : log.Lines())
        EXPECT_EQ(line.message.find(key), std::string::npos) << line.message;

    // Without the keys the defaults hold.
    robot.reset();
    app.config = nullptr;
    CreateRobot();
    EXPECT_FALSE(robot->screenshotPassed);
    EXPECT_EQ(robot->clientKey, kDefaultClientKey);
}

TEST_F(RobotTest, CreateSetsUpOnce)
{
    CreateRobot();
    EXPECT_EQ(robot->states.size(), 10u);
    EXPECT_EQ(robot->currentState, eIdle);
    EXPECT_TRUE(robot->screenshotTimer.enabled && robot->screenshotTimer.repeat);
    EXPECT_EQ(robot->screenshotTimer.period, 300);
    EXPECT_EQ(robot->crashCheckTimer.period, 30000);
    EXPECT_EQ(robot->heartBeatTimer.period, 120000);
    EXPECT_EQ(robot->statsTimer.period, 60000);
    EXPECT_FALSE(robot->heartBeatTimeout.enabled);
    EXPECT_TRUE(robot->running);

    EXPECT_FALSE(robot->Create());
    EXPECT_TRUE(log.Contains("Already created!"));
    EXPECT_EQ(robot->states.size(), 10u);
}

TEST_F(RobotTest, CreateFailsWithoutTheSharedBlockOrTheHookServer)
{
    SRobotSetup badName = MakeSetup();
    badName.hookName = "no/such/block";
    Robot withoutBlock(std::move(badName));
    EXPECT_FALSE(withoutBlock.Create());
    EXPECT_TRUE(log.Contains("ShareMem create failed! "));

    SRobotSetup refused = MakeSetup();
    refused.makeHookTransport = [] { return std::make_unique<RefusingTransport>(); };
    Robot withoutServer(std::move(refused));
    EXPECT_FALSE(withoutServer.Create());
    EXPECT_TRUE(log.Contains("COCHookServer create failed! "));
    EXPECT_TRUE(withoutServer.states.empty());
}

// The robot's random choices come from its own seedable generator: the same seed, the same server.
TEST_F(RobotTest, TheServerIsChosenFromTheSeededGenerator)
{
    int secondServer = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SRobotSetup setup = MakeSetup();
        setup.randomSeed = seed;
        Robot seeded(std::move(setup));
        Tamsel::RandomSource same(seed);
        EXPECT_EQ(seeded.serverIndex, same.Next() % 10 >= 4 ? 1 : 0);
        EXPECT_EQ(seeded.random.Next(), same.Next());
        secondServer += seeded.serverIndex;
    }
    EXPECT_GT(secondServer, 0);
    EXPECT_LT(secondServer, 20);
}

TEST_F(RobotTest, DestructionTakesTheHookAwayAndStopsTheServer)
{
    CreateRobot();
    Hook();
    ASSERT_TRUE(sg_Shared.IsHookCBTInstalled());
    robot.reset();
    EXPECT_FALSE(sg_Shared.IsHookCBTInstalled());
    EXPECT_TRUE(log.Contains("HookCBT_Uninstall"));
    EXPECT_EQ(HookServer::getSingletonPtr(), nullptr);
}

} // namespace
