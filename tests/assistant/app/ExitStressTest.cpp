#include "assistant/app/QuillfernServices.h"
#include "assistant/session/SessionManager.h"
#include "tests/platform/HookTestSupport.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A robot state that uses the network from the robot's thread without pause, as a state waiting
// for a server reply does in every slice of its wait: the update and a send, until the thread is
// told to end.
class NetworkHammer : public IState {
public:
    explicit NetworkHammer(std::atomic<int>& rounds) : m_rounds(rounds) {}
    EGameState GetStateId() const override { return eIdle; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        const Tamsel::PacketPtr request(new Tamsel::Packet(64, true));
        while (robot.running) {
            ApplicationServices::getSingleton().UpdateNetwork();
            robot.SendToGameServer(request);
            ++m_rounds;
        }
    }

private:
    std::atomic<int>& m_rounds;
};

} // namespace

// The exit takes the network away while the robot thread is inside it. Run under Thread- and
// AddressSanitizer: a session manager or engine used after its deletion would be reported.
TEST(QuillfernServices, ExitWhileTheRobotThreadUsesTheNetwork)
{
    TempFolder runtime;
    ScopedEnvironment useRuntime("XDG_RUNTIME_DIR", runtime.Path().string());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QuillfernServices services;
        ASSERT_TRUE(services.network._InitNetwork(nullptr));
        std::atomic<int> rounds{0};
        SRobotSetup setup;
        setup.hookName = UniqueHookName("ExitStress").c_str();
        setup.sendToGameServer = SendToGameServer;
        setup.createState = [&rounds](EGameState id) -> IState* {
            return id == eIdle ? new NetworkHammer(rounds) : nullptr;
        };
        services.robot = std::make_unique<Robot>(std::move(setup));
        ASSERT_TRUE(services.robot->Create());
        ASSERT_TRUE(Eventually([&] { return rounds > 50; }));

        services.Release();
        EXPECT_TRUE(services.exiting);
        EXPECT_EQ(services.robot, nullptr);
        EXPECT_EQ(services.network.GetEngine(), nullptr);
        EXPECT_EQ(SessionManager::getSingletonPtr(), nullptr);
        // Calls that come after the exit began do nothing.
        services.UpdateNetwork();
        EXPECT_FALSE(services.ConnectGameServer(0));
    }
}
