// The Account page's commands against the stand-in game server on loopback: the dialogs are
// answered as the player would, the requests travel through the application's network, and the
// server's answers come back through the robot's notices to the window.

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/dialogs/GUIDialogAccountStats.h"
#include "assistant/gui/dialogs/GUIDialogLogin.h"
#include "assistant/gui/dialogs/GUIDialogModifyPassword.h"
#include "assistant/gui/dialogs/GUIDialogRegister.h"
#include "assistant/gui/dialogs/GUIDialogUpdateAccountInfo.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/session/GameNetwork.h"
#include "engine/codec/Digest.h"
#include "engine/config/FileConfig.h"
#include "engine/core/Clock.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/server/ProtocolGameServer.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/assistant/session/StandinProcess.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using GuiTest::AnswerDialog;
using GuiTest::ExpectBox;
using GuiTest::Hint;
using GuiTest::WindowPtr;

namespace {

constexpr const char* kAccount = "player01";
constexpr const char* kPassword = "Secret#1";
constexpr const char* kWrongPassword = "Login failed! Wrong account or password!";

Tamsel::String Digest(const char* password)
{
    return Tamsel::GetMD5Hex(std::string_view(password));
}

// The application's services with the network the program would have.
class NetworkedServices : public ApplicationServices {
public:
    bool ConnectGameServer(std::int32_t serverIndex) override { return network.ConnectGameServer(serverIndex); }

    GameNetwork network;
};

ExpectBox NotLoggedIn()
{
    return ExpectBox("Error", "Not login yet!", wxOK, wxICON_ERROR, wxID_OK);
}

// The login dialog answered with an account, a password and a server; checks the server it was
// offered first.
AnswerDialog<GUIDialogLogin> LogInAs(const char* account, const char* password, int serverIndex, int offered = 0)
{
    return AnswerDialog<GUIDialogLogin>([=](GUIDialogLogin& dialog) {
        EXPECT_EQ(dialog._serverIndex, offered);
        dialog._account = account;
        dialog._password = password;
        dialog._serverIndex = serverIndex;
        return static_cast<int>(ID_DIALOG_LOGIN);
    });
}

AnswerDialog<GUIDialogModifyPassword> ChangePassword(const char* oldPassword, const char* newPassword)
{
    return AnswerDialog<GUIDialogModifyPassword>([=](GUIDialogModifyPassword& dialog) {
        dialog._oldPassword = oldPassword;
        dialog._newPassword = newPassword;
        dialog._newPasswordRetype = newPassword;
        return static_cast<int>(ID_DIALOG_MODIFY_PASSWORD);
    });
}

class MainWindowAccount : public ::testing::Test {
protected:
    MainWindowAccount() : world("0.9.1.4053", "3.02", std::make_unique<NetworkedServices>())
    {
        world.robot.clientKey = kDefaultClientKey;
        world.robot.serverIndex = 0;
        window.reset(new MainWindowProbe(nullptr));
    }
    ~MainWindowAccount() override
    {
        if (g_frameMarket)
            GuiTest::DestroyWindow{}(g_frameMarket);
        Network().OnExit();
    }

    GameNetwork& Network() { return static_cast<NetworkedServices&>(world.app).network; }

    // A clock a test moves by hand. While it is installed the network's threads sleep on it too, so
    // it lives until the destructor has stopped them.
    Tamsel::ManualClock clock;
    Robot& TheRobot() { return world.robot; }

    // The stand-in server with the player's account; the plain services point at its plain port,
    // the encrypted one at its encrypted port with its key pinned.
    void StartServer()
    {
        folder.Write("accounts.txt", std::string(kAccount) + "\t" + std::string(Digest(kPassword)) + "\t0\n");
        server = std::make_unique<StandinProcess>(std::vector<std::string>{"--accounts", folder / "accounts.txt"});
        ASSERT_TRUE(server->Started());
        folder.Write("quillfern.ini", server->GameServerSection());
        Tamsel::FileConfig config;
        ASSERT_TRUE(config.Load((folder / "quillfern.ini").c_str()));
        ASSERT_TRUE(Network()._InitNetwork(&config));
    }

    // Robot passes of no length until the condition holds; false after the guard.
    bool UpdateUntil(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + StandinProcess::kHangGuard;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            Network().GetSessionManager()->OnUpdate(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Everything the client sent before has reached the server once this returns.
    void Barrier()
    {
        const std::size_t before = server->Count("recv ReportCombatStats");
        ASSERT_TRUE(SendToGameServer(ProtocolGameServer::MakePacket_ReportCombatStats(0, 0, 0, false, 1, 0, 0, 0, 0, 0)));
        ASSERT_TRUE(server->WaitFor("recv ReportCombatStats", before + 1));
    }

    void Click(wxWindow* button) { GuiTest::RaiseFrom(button, wxEVT_BUTTON); }

    // Logs in from the Account page and waits for the server's answer.
    void LogIn()
    {
        wxTEST_DIALOG(Click(window->Account().m_buttonLogin), LogInAs("Player01", kPassword, 0));
        ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 3; }));
    }

    // Robot passes until a notice of the kind waits in the window's queue.
    bool UpdateUntilNotice(std::uint32_t messageId)
    {
        return UpdateUntil([&] {
            bool found = false;
            window->uiPacketQueue.Visit([&](const GUIFrameMain::SPostedMessage& message) {
                found = message.packet->GetMessageId() == messageId;
                return !found;
            });
            return found;
        });
    }

    // The server's answer to an operation, shown as the window shows it.
    void ExpectOperationResult(const char* caption, const char* text, long icon)
    {
        ASSERT_TRUE(UpdateUntilNotice(ProtocolUILogic_Client::eOperationResult));
        wxTEST_DIALOG(window->DrainQueue(), ExpectBox(caption, text, wxOK, icon, wxID_OK));
    }

    // A login with the wrong password on server 0: refused, the link stays up.
    void RefusedLogin()
    {
        wxTEST_DIALOG(Click(window->Account().m_buttonLogin), LogInAs(kAccount, "wrong", 0));
        ExpectOperationResult("Failed: Login", kWrongPassword, wxICON_ERROR);
        ASSERT_EQ(TheRobot().serverState, 1);
    }

    std::string AccountsFile() const
    {
        std::ifstream file(folder / "accounts.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // No log line holds the text.
    ::testing::AssertionResult NeverLogged(const std::string& text)
    {
        for (const Tamsel::SCapturedLogLine& line : world.logs.Lines())
            if (std::string(line.message).find(text) != std::string::npos)
                return ::testing::AssertionFailure() << "logged: " << line.message;
        return ::testing::AssertionSuccess();
    }

    MainWindowWorld world;
    ScratchFolder folder;
    std::unique_ptr<StandinProcess> server;
    WindowPtr<MainWindowProbe> window;
};

} // namespace

TEST_F(MainWindowAccount, ALoginFromTheAccountPageConnectsAndLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    LogIn();
    ASSERT_TRUE(server->WaitFor("recv Login player01"));
    EXPECT_EQ(TheRobot().account.Get().password, Digest(kPassword));
    window->DrainQueue();
    EXPECT_EQ(window->Account().m_textAccount->GetValue(), kAccount);
    EXPECT_TRUE(NeverLogged(kPassword));
    EXPECT_TRUE(NeverLogged(std::string(Digest(kPassword))));
    EXPECT_TRUE(NeverLogged(std::string(TheRobot().account.LoginText())));

    wxTEST_DIALOG(Click(window->Account().m_buttonLogin), Hint("Already login!"));
    wxTEST_DIALOG(Click(window->Account().m_buttonRegister), Hint("Already login!"));

    // With the link down the session brings the account back by itself.
    server->Command("close");
    ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 4; }));
    wxTEST_DIALOG(Click(window->Account().m_buttonLogin), Hint("Robot will reconnect automatically!"));
}

TEST_F(MainWindowAccount, ARegistrationFromTheAccountPageCreatesTheAccountAndLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    wxTEST_DIALOG(Click(window->Account().m_buttonRegister), AnswerDialog<GUIDialogRegister>([](auto& dialog) {
                      dialog._account = "NewBie";
                      dialog._password = "Fresh#22";
                      dialog._passwordRetype = "Fresh#22";
                      dialog._email = "newbie@example.com";
                      dialog._qq = "12345";
                      return static_cast<int>(ID_DIALOG_REGISTER);
                  }));
    ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 3; }));
    ASSERT_TRUE(server->WaitFor("recv Register newbie"));
    EXPECT_NE(AccountsFile().find("newbie\t" + std::string(Digest("Fresh#22"))), std::string::npos) << AccountsFile();
    EXPECT_EQ(AccountsFile().find("Fresh#22"), std::string::npos);
    EXPECT_EQ(TheRobot().account.Get().email, "newbie@example.com");
    EXPECT_TRUE(NeverLogged("Fresh#22"));
}

// A refused login leaves the link up. Trying again on the same server uses that link; choosing
// another server leaves it and connects there.
TEST_F(MainWindowAccount, ASecondTryOnTheSameServerUsesTheLinkThatIsUp)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    RefusedLogin();
    wxTEST_DIALOG(Click(window->Account().m_buttonLogin), LogInAs(kAccount, kPassword, 0));
    ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 3; }));
    Barrier();
    EXPECT_EQ(server->Count("recv Login player01"), 2u);
    EXPECT_EQ(server->Count("link 1 closed"), 0u);
    EXPECT_EQ(server->Count("link 2 open"), 0u);
}

TEST_F(MainWindowAccount, ChoosingAnotherServerLeavesTheLinkAndConnectsThere)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    RefusedLogin();
    wxTEST_DIALOG(Click(window->Account().m_buttonLogin), LogInAs(kAccount, kPassword, 3));
    ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 3; }));
    EXPECT_EQ(TheRobot().serverIndex, 3);
    EXPECT_TRUE(server->WaitFor("link 1 closed"));
    EXPECT_EQ(server->Count("link 2 open secure"), 1u);
    EXPECT_EQ(server->Count("recv Login player01"), 2u);
    // The link that was left does not come back.
    EXPECT_FALSE(Network().GetSessionManager()->IsReconnectPending());
    Network().GetSessionManager()->OnUpdate(SessionManager::kReconnectDelayMs);
    Barrier();
    EXPECT_EQ(TheRobot().serverState, 3);
    EXPECT_EQ(server->Count("link 3"), 0u);
}

TEST_F(MainWindowAccount, RequestsThatNeedALoginSaySoWithoutOne)
{
    FrameMainAccountPage& page = window->Account();
    for (const std::int32_t state : {4, 1, 2}) {
        TheRobot().serverState = state;
        for (wxButton* button : {page.m_buttonModifyPassword, page.m_buttonUpdateAccountInfo,
                                 page.m_buttonAccountStats, page.m_buttonQuery})
            wxTEST_DIALOG(Click(button), NotLoggedIn());
    }
}

TEST_F(MainWindowAccount, PasswordAndContactChangesGoOutAsDigests)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    LogIn();
    window->DrainQueue();
    wxTEST_DIALOG(Click(window->Account().m_buttonModifyPassword), ChangePassword(kPassword, "Newer#22"));
    ExpectOperationResult("Success: Change Password", "Password changed.", wxICON_INFORMATION);
    EXPECT_NE(AccountsFile().find(std::string(kAccount) + "\t" + std::string(Digest("Newer#22"))), std::string::npos)
        << AccountsFile();

    wxTEST_DIALOG(Click(window->Account().m_buttonUpdateAccountInfo),
                  AnswerDialog<GUIDialogUpdateAccountInfo>([](auto& dialog) {
                      dialog._currentPassword = "Newer#22";
                      dialog._email = "new@example.com";
                      dialog._qq = "67890";
                      return static_cast<int>(ID_DIALOG_UPDATE_ACCOUNT_INFO);
                  }));
    ASSERT_TRUE(UpdateUntil([&] { return TheRobot().account.Get().email == "new@example.com"; }));
    EXPECT_EQ(TheRobot().account.Get().QQ, "67890");
    EXPECT_EQ(AccountsFile().find("Newer#22"), std::string::npos);
    EXPECT_TRUE(NeverLogged("Newer#22"));
    EXPECT_TRUE(NeverLogged(std::string(Digest("Newer#22"))));

    wxTEST_DIALOG(Click(window->Account().m_buttonAccountStats), AnswerDialog<GUIDialogAccountStats>([](auto&) { return wxID_CANCEL; }));
}

// The session logs in again by itself after the server drops the link, with the stored login
// text: it must carry the password the server holds after each answer to a change.
TEST_F(MainWindowAccount, TheLoginAfterALostLinkCarriesThePasswordTheServerHolds)
{
    struct SChange {
        const char* typedOld;
        const char* caption;
        const char* answer;
        long icon;
        const char* passwordInForce;
    };
    const SChange changes[] = {
        {"Wrong#9", "Failed: Change Password", "Wrong password!", wxICON_ERROR, kPassword},
        {kPassword, "Success: Change Password", "Password changed.", wxICON_INFORMATION, "Newer#22"},
    };
    ASSERT_NO_FATAL_FAILURE(StartServer());
    LogIn();
    SessionManager& sessions = *Network().GetSessionManager();
    std::size_t logins = 1;
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.caption);
        window->DrainQueue();
        wxTEST_DIALOG(Click(window->Account().m_buttonModifyPassword), ChangePassword(change.typedOld, "Newer#22"));
        ExpectOperationResult(change.caption, change.answer, change.icon);
        EXPECT_EQ(TheRobot().account.Get().password, Digest(change.passwordInForce));

        server->Command("close");
        ASSERT_TRUE(UpdateUntil([&] { return sessions.IsReconnectPending(); }));
        sessions.OnUpdate(SessionManager::kReconnectDelayMs);
        ASSERT_TRUE(server->WaitFor("recv Login player01", ++logins));
        ASSERT_TRUE(UpdateUntil([&] { return TheRobot().serverState == 3 || !TheRobot().account.IsKnown(); }));
        EXPECT_EQ(TheRobot().serverState, 3);
        EXPECT_TRUE(TheRobot().account.IsKnown());
    }
}

// The quota counts on the engine's clock, which the test moves by hand around each click.
TEST_F(MainWindowAccount, TheHistoryQueryGoesOutAtMostOnceInTwoMinutes)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const auto clickQuery = [&] {
        const Tamsel::ScopedClock useClock(clock);
        Click(window->Account().m_buttonQuery);
    };
    // Logged in as far as the window can tell, but without a link: nothing goes out, and so the
    // quota is still there for the query that does.
    TheRobot().serverState = 3;
    clickQuery();
    TheRobot().serverState = 4;
    LogIn();
    clickQuery();
    ASSERT_TRUE(server->WaitFor("recv QueryOperationHistory"));
    ASSERT_TRUE(UpdateUntilNotice(ProtocolUILogic_Client::eResponseOperationHistory));
    window->DrainQueue();
    EXPECT_EQ(window->Account().m_listActivities->GetItemCount(), 1);

    clock.Advance(std::chrono::milliseconds(QueryQuota::kPeriodMs - 1));
    clickQuery();
    clock.Advance(std::chrono::milliseconds(1));
    clickQuery();
    ASSERT_TRUE(server->WaitFor("recv QueryOperationHistory", 2));
    Barrier();
    EXPECT_EQ(server->Count("recv QueryOperationHistory"), 2u);
}

TEST_F(MainWindowAccount, TheMarketAsksTheServerWhenItOpensAndIsOnlyBroughtForwardAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    LogIn();
    Click(window->Overview().m_buttonMarket);
    ASSERT_NE(g_frameMarket, nullptr);
    GUIFrameMarket* const opened = g_frameMarket;
    EXPECT_TRUE(opened->IsShown());
    ASSERT_TRUE(server->WaitFor("recv OpenMarket"));
    Click(window->Overview().m_buttonMarket);
    EXPECT_EQ(g_frameMarket, opened);
    Barrier();
    EXPECT_EQ(server->Count("recv OpenMarket"), 1u);
}
