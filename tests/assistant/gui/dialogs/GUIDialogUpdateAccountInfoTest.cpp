#include "assistant/gui/dialogs/GUIDialogUpdateAccountInfo.h"

#include "assistant/robot/Robot.h"
#include "engine/codec/Digest.h"
#include "engine/core/TimeStampText.h"
#include "tests/assistant/gui/dialogs/AccountTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace AccountTest;

namespace {

// The dialog with its controls open to the test.
class AccountInfoProbe : public GUIDialogUpdateAccountInfo {
public:
    AccountInfoProbe() : GUIDialogUpdateAccountInfo(nullptr) {}
    using DialogUpdateAccountInfo::m_buttonUpdate;
    using DialogUpdateAccountInfo::m_textCurrentPassword;
    using DialogUpdateAccountInfo::m_textEmail;
    using DialogUpdateAccountInfo::m_textLastLoginDate;
    using DialogUpdateAccountInfo::m_textLastLoginIP;
    using DialogUpdateAccountInfo::m_textQQ;
    using DialogUpdateAccountInfo::m_textRegisterDate;
};

// 2015-11-28 12:34:56 UTC.
constexpr std::int64_t kSample = 136680068960000000;

ProtocolGameServer::SAccountInfo Account(const char* qq, const char* email, std::int64_t created,
                                         std::int64_t lastLogin, const char* address)
{
    ProtocolGameServer::SAccountInfo account;
    account.account = "player01";
    account.password = Tamsel::GetMD5Hex("Secret#1");
    account.QQ = qq;
    account.email = email;
    account.createTime = created;
    account.lastLoginTime = lastLogin;
    account.lastLoginIP = address;
    return account;
}

GuiTest::WindowPtr<AccountInfoProbe> ShowAccountInfo()
{
    GuiTest::WindowPtr<AccountInfoProbe> dialog(new AccountInfoProbe);
    dialog->Show();
    GuiTest::Flush();
    return dialog;
}

void Click(AccountInfoProbe& dialog)
{
    GuiTest::RaiseFrom(dialog.m_buttonUpdate, wxEVT_BUTTON);
}

} // namespace

TEST(GUIDialogUpdateAccountInfo, ShowsTheRecordButNeverItsPassword)
{
    Robot robot;
    const wxString registered = Tamsel::TimeStampToText(kSample).c_str();
    ASSERT_NE(registered, "N/A");
    struct Case {
        std::int64_t created;
        std::int64_t lastLogin;
        wxString registerDate;
        wxString lastLoginDate;
    };
    const Case cases[] = {
        {kSample, 0, registered, "N/A"}, // a new account has not logged in yet
        {0, kSample, "N/A", registered},
        {-5, -5, "N/A", "N/A"},
    };
    for (const Case& c : cases) {
        robot.account.Set(Account("12345678", "\xE7\x8E\xA9@example.com", c.created, c.lastLogin,
                                  "203.0.113.7"));
        auto dialog = ShowAccountInfo();
        EXPECT_EQ(dialog->GetTitle(), "Account Info");
        EXPECT_EQ(dialog->m_textQQ->GetValue(), "12345678");
        EXPECT_EQ(dialog->m_textEmail->GetValue(), wxString::FromUTF8("\xE7\x8E\xA9@example.com"));
        EXPECT_EQ(dialog->m_textRegisterDate->GetValue(), c.registerDate);
        EXPECT_EQ(dialog->m_textLastLoginDate->GetValue(), c.lastLoginDate);
        EXPECT_EQ(dialog->m_textLastLoginIP->GetValue(), "203.0.113.7");
        for (const wxTextCtrl* display :
             {dialog->m_textRegisterDate, dialog->m_textLastLoginDate, dialog->m_textLastLoginIP})
            EXPECT_FALSE(display->IsEditable());
        EXPECT_TRUE(dialog->m_textCurrentPassword->HasFlag(wxTE_PASSWORD));
        EXPECT_TRUE(dialog->m_textCurrentPassword->IsEmpty()) << "the stored digest is not offered";
    }
    robot.account.Set(Account("12345678", "player@example.com", kSample, kSample, "203.0.113.7"));
    auto dialog = ShowAccountInfo();
    EXPECT_EQ(dialog->m_buttonUpdate->GetId(), 1004);
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->m_buttonUpdate);
    GuiTest::SaveWindowPng(dialog.get(), "DialogUpdateAccountInfo");
}

TEST(GUIDialogUpdateAccountInfo, TestsTheContactLengthsBeforeThePasswordAndEndsWith1004)
{
    Robot robot;
    robot.account.Set(Account("12345678", "player@example.com", kSample, kSample, "203.0.113.7"));
    auto dialog = ShowAccountInfo();

    dialog->m_textQQ->Clear();
    wxTEST_DIALOG(Click(*dialog), ExpectErrorBox("Both Email and QQ should be valid!"));
    EXPECT_TRUE(dialog->IsShown());

    dialog->m_textQQ->ChangeValue("54321");
    wxTEST_DIALOG(Click(*dialog), ExpectErrorBox("Password can NOT be empty!"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_NE(dialog->GetReturnCode(), 1004);

    dialog->m_textEmail->ChangeValue("abcdef");
    dialog->m_textCurrentPassword->ChangeValue("Secret#1");
    Click(*dialog);
    EXPECT_EQ(dialog->GetReturnCode(), 1004);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->_qq, "54321");
    EXPECT_EQ(dialog->_email, "abcdef");
    EXPECT_EQ(dialog->_currentPassword, "Secret#1");
    EXPECT_EQ(robot.account.Get().QQ, "12345678") << "the dialog itself changes nothing";
}

// The robot thread replaces the record while dialogs are made: every dialog shows one record,
// never fields of two.
TEST(GUIDialogUpdateAccountInfo, TakesOneCopyOfARecordBeingReplaced)
{
    Robot robot;
    const ProtocolGameServer::SAccountInfo first =
        Account("11111", "first@example.com", kSample, kSample, "192.0.2.1");
    const ProtocolGameServer::SAccountInfo second =
        Account("22222", "second@example.com", kSample + 864'000'000'000, 0, "192.0.2.2");
    robot.account.Set(first);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (bool flip = false; !stop; flip = !flip)
            robot.account.Set(flip ? first : second);
    });
    for (int round = 0; round < 50; ++round) {
        AccountInfoProbe dialog;
        const bool isFirst = dialog._qq == "11111";
        const ProtocolGameServer::SAccountInfo& shown = isFirst ? first : second;
        EXPECT_EQ(dialog._email, shown.email.c_str());
        EXPECT_EQ(dialog._registerDate, Tamsel::TimeStampToText(shown.createTime).c_str());
        EXPECT_EQ(dialog._lastLoginDate, Tamsel::TimeStampToText(shown.lastLoginTime).c_str());
        EXPECT_EQ(dialog._lastLoginIP, shown.lastLoginIP.c_str());
    }
    stop = true;
    writer.join();
}
