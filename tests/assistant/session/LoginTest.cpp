// Logging in and registering against the stand-in server, and what a new link sends.

#include "GameServerTestSupport.h"

#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

namespace {

TEST_F(GameServerTest, ALoginRoundTripLeavesTheAccountKnownAndNeverLogsTheDigest)
{
    Start();
    LogIn();

    EXPECT_TRUE(server->WaitFor("recv Login player01"));
    EXPECT_EQ(robot.account.AccountName(), "player01");
    EXPECT_EQ(robot.account.Get().password, Digest(kPassword));
    EXPECT_EQ(window.Count("AccountInfoChanged"), 1u);
    EXPECT_TRUE(log.Contains("Login successfully.", "Logic"));
    // The debug copy hides the second to fourth letters and the digest.
    EXPECT_TRUE(log.Contains("\"p...er01\""));
    EXPECT_FALSE(log.Contains(std::string(Digest(kPassword))));
}

TEST_F(GameServerTest, ALinkWithNothingStoredSendsNothingButStaysConnected)
{
    Start();
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 1; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Login"), 0u);
    EXPECT_EQ(server->Count("recv Register"), 0u);
}

TEST_F(GameServerTest, AfterARegistrationEveryReconnectLogsIn)
{
    Start();
    robot.account.StoreRegisterText(RegisterText("newbie", "Fresh#22"));
    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    robot.account.StoreRegisterText(RegisterText("newbie", "Fresh#22"));
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Register newbie"), 1u) << "with both texts kept the registration goes first";
    EXPECT_EQ(server->Count("recv Login"), 0u);
    EXPECT_TRUE(robot.account.RegisterText().empty());
    ProtocolGameServer::SLoginInfo login;
    ProtocolGameServer::FromBase64Text(robot.account.LoginText(), login);
    EXPECT_EQ(login.account, "newbie");
    EXPECT_EQ(login.password, Digest("Fresh#22"));
    EXPECT_EQ(login.version, robot.clientVersion);

    ServerCloses();
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Login newbie"), 1u);
    EXPECT_EQ(server->Count("recv Register"), 1u);
}

// A refused registration, then a login on the same link from the dialog: the next link must log
// in, not send the old registration again.
TEST_F(GameServerTest, ALoginAfterARefusedRegistrationIsWhatTheNextLinkSends)
{
    Start();
    robot.account.StoreRegisterText(RegisterText(kAccount, "Other#1"));
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 0 0 Account already exists!") == 1; }));
    EXPECT_EQ(robot.serverState, 1);

    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_Login(robot.account.LoginText())));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));

    ServerCloses();
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Register"), 1u);
    EXPECT_EQ(server->Count("recv Login player01"), 2u);
}

TEST_F(GameServerTest, ConnectStartsOnlyFromNotConnectedAndOnlyOnceWhenTwoThreadsTry)
{
    Start();
    robot.serverState = 1;
    EXPECT_FALSE(network.ConnectGameServer(0));
    EXPECT_TRUE(log.Contains("Connecting in progress or already connected! or logining in progress!"));
    EXPECT_EQ(robot.serverState, 1);

    robot.serverState = 4;
    std::atomic<int> started{0};
    std::thread dialog([&] { started += network.ConnectGameServer(0) ? 1 : 0; });
    started += network.ConnectGameServer(0) ? 1 : 0;
    dialog.join();
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 1; }));
    Barrier();
    EXPECT_EQ(server->Count("link 1 open"), 1u);
    EXPECT_EQ(server->Count("link 2"), 0u) << "one link only";
}

// The main window's login on a link that is already up: it is watched like the login a new link
// sends, so an answer that never comes does not leave "login sent" for good.
TEST_F(GameServerTest, ALoginSentOnALinkThatIsUpIsAnsweredOrTimedOut)
{
    Start();
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 1; }));
    ASSERT_TRUE(Manager().SendLogin(LoginText(kAccount, kPassword)));
    EXPECT_EQ(robot.serverState, 2);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    EXPECT_EQ(robot.account.AccountName(), kAccount);

    ServerCloses();
    robot.account.Set({});
    server->Command("stall on");
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 1; }));
    ASSERT_TRUE(Manager().SendLogin(LoginText(kAccount, kPassword)));
    Update(SessionGame_Client::kLoginAnswerTimeoutMs - 1);
    Barrier();
    EXPECT_EQ(robot.serverState, 2);
    Update(1);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4 && !Manager().GetCurrentSession(); }));

    EXPECT_FALSE(Manager().SendLogin(LoginText(kAccount, kPassword))) << "no session to send on";
}

// The player chose another server: the link is left at once, and its close, which comes later on
// a network thread, must neither undo the connect to the other server nor connect again.
TEST_F(GameServerTest, ALinkThePlayerLeftChangesNothingWhenItCloses)
{
    Start();
    LogIn();
    window.Clear();
    ASSERT_TRUE(Manager().DropCurrentSession());
    EXPECT_EQ(robot.serverState, 4);
    EXPECT_FALSE(Manager().GetCurrentSession());
    EXPECT_FALSE(Manager().DropCurrentSession()) << "nothing left to drop";

    // As the connect to the other server leaves it, before the old link has closed.
    robot.serverState = 0;
    ASSERT_TRUE(server->WaitFor("link 1 closed"));
    // The session goes once its close is handled and the group has let it go.
    ASSERT_TRUE(UpdateUntil([&] {
        for (const Tamsel::SCapturedLogLine& line : log.Lines())
            if (line.function.find("~SessionGame_Client") != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_EQ(robot.serverState, 0);
    EXPECT_FALSE(Manager().IsReconnectPending());
    EXPECT_EQ(window.Count("AccountInfoChanged"), 0u);
    EXPECT_FALSE(log.Contains("Disconnected with the server, reconnect in 10 seconds...", "Logic"));
}

} // namespace
