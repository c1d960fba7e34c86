#include "tests/assistant/robot/RobotTestSupport.h"

#include <thread>

namespace {

// The session replaces the account on the logic thread while windows read it on theirs: a reader
// always gets one whole record, never parts of two.
TEST_F(RobotTest, TheAccountIsReadAsAWholeCopyWhileItIsReplaced)
{
    CreateRobot();
    std::atomic<bool> done{false};
    std::thread session([&] {
        for (std::int32_t id = 1; id <= 2000; ++id) {
            ProtocolGameServer::SAccountInfo account;
            account.id = id;
            account.account = Tamsel::String("player-") + Tamsel::String(std::to_string(id));
            account.lootGold = id;
            robot->account.Set(account);
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const ProtocolGameServer::SAccountInfo copy = robot->account.Get();
        if (copy.id != 0 && (copy.lootGold != copy.id || std::string(copy.account) != "player-" + std::to_string(copy.id)))
            ++torn;
    }
    session.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(robot->account.Get().id, 2000);
}

} // namespace
