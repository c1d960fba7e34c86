#include "assistant/gui/dialogs/GUIDialogLogin.h"

#include "engine/codec/Digest.h"
#include "engine/log/MemoryLogListener.h"
#include "tests/assistant/gui/dialogs/AccountTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

using namespace AccountTest;

namespace {

// The dialog with its controls open to the test.
class LoginProbe : public GUIDialogLogin {
public:
    LoginProbe() : GUIDialogLogin(nullptr) {}
    using DialogLogin::m_buttonLogin;
    using DialogLogin::m_checkRememberAccount;
    using DialogLogin::m_choiceServer;
    using DialogLogin::m_labelAttention;
    using DialogLogin::m_textAccount;
    using DialogLogin::m_textPassword;
};

// Shows a new dialog as its caller would set it up; the validators fill the controls.
GuiTest::WindowPtr<LoginProbe> ShowLogin(int serverIndex = 0)
{
    GuiTest::WindowPtr<LoginProbe> dialog(new LoginProbe);
    dialog->_serverIndex = serverIndex;
    dialog->Show();
    GuiTest::Flush();
    return dialog;
}

void Type(LoginProbe& dialog, const wxString& account, const wxString& password, bool remember)
{
    dialog.m_textAccount->ChangeValue(account);
    dialog.m_textPassword->ChangeValue(password);
    dialog.m_checkRememberAccount->SetValue(remember);
}

void ClickLogin(LoginProbe& dialog)
{
    GuiTest::RaiseFrom(dialog.m_buttonLogin, wxEVT_BUTTON);
}

} // namespace

TEST(GUIDialogLogin, OffersTheServersAndTheRememberedNameWithTheCallersServer)
{
    ScratchRegistry registry(Values{{"Account", "player01"}, {"RememberAccount", 1u}});
    auto dialog = ShowLogin(3);

    EXPECT_EQ(dialog->GetTitle(), "Login");
    const wxArrayString entries = dialog->m_choiceServer->GetStrings();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "Mainland China");
    EXPECT_EQ(entries[1], "Mainland China No.2");
    EXPECT_EQ(entries[2], "Singapore");
    EXPECT_EQ(entries[3], "Security Server");
    EXPECT_EQ(dialog->m_choiceServer->GetSelection(), 3);
    EXPECT_EQ(dialog->m_textAccount->GetValue(), "player01");
    EXPECT_TRUE(dialog->m_checkRememberAccount->GetValue());
    EXPECT_TRUE(dialog->m_textPassword->IsEmpty());
    EXPECT_TRUE(dialog->m_textPassword->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog->m_labelAttention->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(dialog->m_buttonLogin->GetId(), 1000);
    EXPECT_EQ(dialog->m_buttonLogin->GetLabel(), "Login");
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->m_buttonLogin);
    GuiTest::SaveWindowPng(dialog.get(), "DialogLogin");

    // The close box ends it without storing anything.
    const Values before = registry.Everything();
    dialog->Close();
    GuiTest::Flush();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_NE(dialog->GetReturnCode(), 1000);
    EXPECT_EQ(registry.Everything(), before);
}

TEST(GUIDialogLogin, StartsUntickedWithoutARememberOfOne)
{
    for (const std::optional<Values>& stored :
         {std::optional<Values>(), std::optional<Values>(Values{{"RememberAccount", 7u}})}) {
        ScratchRegistry registry(stored);
        auto dialog = ShowLogin();
        EXPECT_FALSE(dialog->m_checkRememberAccount->GetValue());
        EXPECT_TRUE(dialog->m_textAccount->IsEmpty());
    }
}

TEST(GUIDialogLogin, RefusedInputShowsItsErrorKeepsTheDialogOpenAndStoresNothing)
{
    struct Case {
        const char* account;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"Player01", "", "Either Account or Password is NOT valid!"},
        {"abcde", "secret", "Either Account or Password is NOT valid!"},
        {"abcdefghij1234567", "secret", "Either Account or Password is NOT valid!"},
        {"ABC_123", "secret", "The Account format is NOT valid!"},
        {"player01 ", "secret", "The Account format is NOT valid!"},
        {"Jos\xC3\xA9" "123", "secret", "The Account format is NOT valid!"},
    };
    for (const Case& c : cases) {
        ScratchRegistry registry(Values{{"Account", "player01"}, {"RememberAccount", 0u}});
        const Values before = registry.Everything();
        auto dialog = ShowLogin();
        Type(*dialog, wxString::FromUTF8(c.account), c.password, true);

        wxTEST_DIALOG(ClickLogin(*dialog), ExpectErrorBox(c.message));

        EXPECT_TRUE(dialog->IsShown()) << c.account;
        EXPECT_NE(dialog->GetReturnCode(), 1000);
        EXPECT_EQ(dialog->m_textAccount->GetValue(), wxString::FromUTF8(c.account))
            << "the field keeps what was typed";
        EXPECT_EQ(registry.Everything(), before) << c.account;
    }
}

TEST(GUIDialogLogin, AcceptedLoginEndsWith1000AndRemembersOnlyTheName)
{
    ScratchRegistry registry(std::nullopt);
    Tamsel::ScopedLogCapture log;
    auto dialog = ShowLogin(1);
    Type(*dialog, "Player01", "Secret#1", true);
    dialog->m_choiceServer->SetSelection(2);

    ClickLogin(*dialog);

    EXPECT_EQ(dialog->GetReturnCode(), 1000);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->_account, "player01");
    EXPECT_EQ(dialog->_password, "Secret#1");
    EXPECT_EQ(dialog->_serverIndex, 2);
    EXPECT_EQ(registry.Everything(),
              (Values{{Program("Account"), "player01"}, {Program("RememberAccount"), 1u}}));
    // Neither the password nor its digest went anywhere.
    const std::string digest(Tamsel::GetMD5Hex("Secret#1"));
    for (const std::string& secret : {std::string("Secret#1"), digest}) {
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    }
}

TEST(GUIDialogLogin, UntickingStoresTheChoiceAndKeepsTheOldName)
{
    ScratchRegistry registry(Values{{"Account", "player01"}, {"RememberAccount", 1u}});
    {
        auto dialog = ShowLogin();
        Type(*dialog, "Other0002", "secret", false);
        ClickLogin(*dialog);
        EXPECT_EQ(dialog->GetReturnCode(), 1000);
        EXPECT_EQ(dialog->_account, "other0002");
    }
    EXPECT_EQ(registry.Everything(),
              (Values{{Program("Account"), "player01"}, {Program("RememberAccount"), 0u}}));

    auto next = ShowLogin();
    EXPECT_EQ(next->m_textAccount->GetValue(), "player01");
    EXPECT_FALSE(next->m_checkRememberAccount->GetValue());
}
