// Closes, refusals and failed connects, and when the session manager connects again.

#include "GameServerTestSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the robot keeps after an earlier login of this run.
ProtocolGameServer::SAccountInfo KnownAccount()
{
    ProtocolGameServer::SAccountInfo known;
    known.account = "player01";
    return known;
}

// After a close with a known account the next link comes 10 000 ms of loop time later, not a
// millisecond earlier.
TEST_F(GameServerTest, ALostLinkIsConnectedAgainAfterExactlyTenSeconds)
{
    Start();
    LogIn();
    window.Clear();
    ServerCloses();
    ASSERT_TRUE(UpdateUntil([&] { return Manager().IsReconnectPending(); }));
    EXPECT_EQ(window.Notices(), std::vector<std::string>{"AccountInfoChanged"});
    EXPECT_TRUE(log.Contains("Disconnected with the server, reconnect in 10 seconds...", "Logic"));

    Update(9999);
    EXPECT_EQ(Connects(), 1u) << "no connect before the 10 s are up";
    Update(1);
    EXPECT_EQ(Connects(), 2u);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Login player01"), 2u);
}

TEST_F(GameServerTest, ASecondRequestBeforeTheTimerFiresStartsTheTenSecondsAgain)
{
    Start();
    Manager().ReconnectGameServer();
    Update(6000);
    Manager().ReconnectGameServer();
    Update(9999);
    EXPECT_EQ(Connects(), 0u);
    Update(1);
    EXPECT_EQ(Connects(), 1u);
}

// A known account refused with one of the final texts is forgotten: the window is told, and the
// close that follows neither notifies nor reconnects. Any other text is retried after 10 s and not
// shown.
TEST_F(GameServerTest, OnlyTheFinalRefusalsForgetTheAccount)
{
    const char* kFinal[] = {
        "Client and Server version mismatch! Please update your Quillfern to the latest version.",
        "Login failed! Wrong account or password!",
        "Account is frozen!",
    };
    Start();
    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    for (const char* text : kFinal) {
        SCOPED_TRACE(text);
        robot.account.Set(KnownAccount());
        window.Clear();
        server->Command(std::string("refuse-login ") + text);
        ASSERT_TRUE(network.ConnectGameServer(0));
        ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4 && !Manager().GetCurrentSession(); }));
        EXPECT_FALSE(robot.account.IsKnown());
        EXPECT_EQ(window.Notices(), std::vector<std::string>{"OperationResult 1 0 " + std::string(text)});
        EXPECT_FALSE(Manager().IsReconnectPending());
    }

    robot.account.Set(KnownAccount());
    window.Clear();
    server->Command("refuse-login Server is busy, try again later.");
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return Manager().IsReconnectPending(); }));
    EXPECT_TRUE(robot.account.IsKnown());
    EXPECT_EQ(window.Notices(), std::vector<std::string>{"AccountInfoChanged"});
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
}

TEST_F(GameServerTest, TheFirstLoginRefusedKeepsTheLinkOpenForTheNextTry)
{
    Start();
    robot.account.StoreLoginText(LoginText(kAccount, "Wrong#1"));
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 1 0") == 1; }));
    EXPECT_EQ(robot.serverState, 1);
    EXPECT_TRUE(Manager().GetCurrentSession());
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_Login(LoginText(kAccount, kPassword))));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
}

TEST_F(GameServerTest, ALoginElsewhereStopsTheRobotAndEndsTheLinkForGood)
{
    Start();
    LogIn();
    window.Clear();
    server->Command("another-place");
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4 && !Manager().GetCurrentSession(); }));
    const std::vector<std::string> notices = window.Notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(),
                        "OperationResult 2 1 Account has logined in at another place! Stop Robot."),
              notices.end());
    EXPECT_NE(std::find(notices.begin(), notices.end(), "RobotRunningChanged 0"), notices.end());
    EXPECT_FALSE(robot.account.IsKnown());
    EXPECT_FALSE(Manager().IsReconnectPending());
}

// A port nobody listens on.
std::uint16_t ClosedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

class ConnectFailureTest : public GameServerTest {
protected:
    void StartWithoutServer()
    {
        folder.Write("quillfern.ini", "[GameServer]\nGameServer_Shanghai = 127.0.0.1:" + std::to_string(ClosedPort()) + "\n");
        Tamsel::FileConfig config;
        ASSERT_TRUE(config.Load((folder / "quillfern.ini").c_str()));
        ASSERT_TRUE(network._InitNetwork(&config));
    }
};

TEST_F(ConnectFailureTest, WithoutAnAccountThePlayerIsToldOnceAndNothingIsRetried)
{
    StartWithoutServer();
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4; }));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult") == 1; }));
    EXPECT_EQ(window.Notices(), std::vector<std::string>{"OperationResult 7 0 Can NOT connect to Quillfern server!"});
    EXPECT_FALSE(Manager().IsReconnectPending());
}

TEST_F(ConnectFailureTest, WithAnAccountItIsRetriedSilentlyTenSecondsLater)
{
    StartWithoutServer();
    robot.account.Set(KnownAccount());
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return Manager().IsReconnectPending(); }));
    EXPECT_EQ(robot.serverState, 4);
    EXPECT_TRUE(window.Notices().empty());
    Update(9999);
    EXPECT_EQ(Connects(), 1u);
    Update(1);
    EXPECT_EQ(Connects(), 2u);
}

} // namespace
