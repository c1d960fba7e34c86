// The encrypted service end to end: the key exchange with the server's pinned key, and a server
// whose key is not the pinned one.

#include "GameServerTestSupport.h"

namespace {

constexpr std::int32_t kSecureService = 3;

TEST_F(GameServerTest, TheEncryptedServiceLogsInWithThePinnedKey)
{
    Start();
    LogIn(kSecureService);
    EXPECT_TRUE(server->WaitFor("link 1 open secure"));
    EXPECT_TRUE(server->WaitFor("recv Login player01"));
    server->Command("bulletins 2");
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("BulletinMsg") == 2; }));
}

// The link closes during the key exchange, before the program has a session for it; the connect
// is given up as failed once its time is over.
TEST_F(GameServerTest, AServerKeyThatIsNotThePinnedOneGetsNoLogin)
{
    Start();
    server->Command("wrong-key on");
    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    ASSERT_TRUE(network.ConnectGameServer(kSecureService));
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("server key does not match the pinned fingerprint"); }));
    EXPECT_EQ(robot.serverState, 0);

    Update(SessionManager::kConnectGiveUpMs - 1);
    EXPECT_EQ(robot.serverState, 0);
    Update(1);
    EXPECT_EQ(robot.serverState, 4);
    EXPECT_EQ(window.Notices(), std::vector<std::string>{"OperationResult 7 0 Can NOT connect to Quillfern server!"});
    EXPECT_EQ(server->Count("recv Login"), 0u);
}

} // namespace
