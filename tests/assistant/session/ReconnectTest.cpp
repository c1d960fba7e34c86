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

// Two installations on one account: the notice and the server's close reach the client together,
// and the close must not log this one in again 10 s later (which would kick the other).
TEST_F(GameServerTest, ALoginElsewhereThatArrivesWithTheCloseIsNotFollowedByAReconnect)
{
    Start();
    LogIn();
    window.Clear();
    server->Command("another-place");
    const Tamsel::SessionPlayerPtr session = CloseWithMessagesQueued(1);
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 2 1") == 1; }));
    Update(0);
    EXPECT_FALSE(robot.account.IsKnown());
    EXPECT_FALSE(Manager().IsReconnectPending());
    Update(SessionManager::kReconnectDelayMs);
    Update(SessionManager::kReconnectDelayMs);
    EXPECT_EQ(Connects(), 1u);
    EXPECT_FALSE(log.Contains("Disconnected with the server, reconnect in 10 seconds...", "Logic"));
    EXPECT_EQ(window.Count("AccountInfoChanged"), 0u);
}

// A refusal followed at once by the server's close: the client ends up not connected whatever the
// refusal, so the next connect can start; and the reconnect follows the refusal, not the order in
// which the threads happened to see the two.
TEST_F(GameServerTest, ARefusalThatArrivesWithTheCloseLeavesTheClientNotConnected)
{
    struct SCase {
        const char* what;
        bool registration;
        const char* password;
        bool accountKnown;
        const char* scriptedRefusal; // nullptr: the server's own answer
        std::vector<std::string> notices;
        bool reconnects;
    };
    const SCase cases[] = {
        {"registration of a taken name", true, kPassword, false, nullptr,
         {"OperationResult 0 0 Account already exists!"}, false},
        {"first login, wrong password", false, "Wrong#1", false, nullptr,
         {"OperationResult 1 0 Login failed! Wrong account or password!"}, false},
        {"automatic login, final refusal", false, kPassword, true, "Account is frozen!",
         {"OperationResult 1 0 Account is frozen!"}, false},
        {"automatic login, passing refusal", false, kPassword, true, "Server is busy, try again later.",
         {"AccountInfoChanged"}, true},
    };
    Start();
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        robot.account.Set(test.accountKnown ? KnownAccount() : ProtocolGameServer::SAccountInfo{});
        if (test.registration)
            robot.account.StoreRegisterText(RegisterText(kAccount, test.password));
        else
            robot.account.StoreLoginText(LoginText(kAccount, test.password));
        if (test.scriptedRefusal)
            server->Command(std::string("refuse-login ") + test.scriptedRefusal);
        window.Clear();
        ASSERT_TRUE(network.ConnectGameServer(0));
        ASSERT_TRUE(WaitUntil([&] { return robot.serverState == 2; }));
        const Tamsel::SessionPlayerPtr session = CloseWithMessagesQueued(1);
        ASSERT_TRUE(UpdateUntil([&] { return session->GetWaitingCount() == 0; }));
        Update(0);
        EXPECT_EQ(robot.serverState, 4);
        EXPECT_EQ(window.Notices(), test.notices);
        EXPECT_EQ(Manager().IsReconnectPending(), test.reconnects);
    }
    // The last case reconnects: the new link logs in as usual.
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
}

// A login the server never answers: the link is given up after the time-out, and what follows is
// what follows any close: nothing for a first login, a reconnect for a known account.
TEST_F(GameServerTest, ALoginAnswerThatNeverComesEndsTheLinkAfterTheTimeOut)
{
    const auto stalledLoginTimesOut = [&] {
        ASSERT_TRUE(network.ConnectGameServer(0));
        ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 2; }));
        Update(SessionGame_Client::kLoginAnswerTimeoutMs - 1);
        Barrier();
        EXPECT_EQ(robot.serverState, 2);
        Update(1);
        ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4 && !Manager().GetCurrentSession(); }));
    };
    Start();
    server->Command("stall on");
    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    stalledLoginTimesOut();
    EXPECT_TRUE(log.Contains("No answer from the server in 30 seconds, disconnecting.", "Logic"));
    Update(0);
    EXPECT_FALSE(Manager().IsReconnectPending());

    robot.account.Set(KnownAccount());
    stalledLoginTimesOut();
    ASSERT_TRUE(UpdateUntil([&] { return Manager().IsReconnectPending(); }));
    server->Command("stall off");
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    EXPECT_EQ(Connects(), 3u);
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
