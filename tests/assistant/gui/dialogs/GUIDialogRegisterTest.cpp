#include "assistant/gui/dialogs/GUIDialogRegister.h"

#include "tests/assistant/gui/dialogs/AccountTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

using namespace AccountTest;

namespace {

// The dialog with its controls open to the test.
class RegisterProbe : public GUIDialogRegister {
public:
    RegisterProbe() : GUIDialogRegister(nullptr) {}
    using DialogRegister::m_buttonRegister;
    using DialogRegister::m_choiceServer;
    using DialogRegister::m_noteAccount;
    using DialogRegister::m_textAccount;
    using DialogRegister::m_textEmail;
    using DialogRegister::m_textPassword;
    using DialogRegister::m_textPasswordRetype;
    using DialogRegister::m_textQQ;
};

struct Input {
    const char* account;
    const char* password;
    const char* retype;
    const char* qq;
    const char* email;
};

GuiTest::WindowPtr<RegisterProbe> ShowRegister(int serverIndex)
{
    GuiTest::WindowPtr<RegisterProbe> dialog(new RegisterProbe);
    dialog->_serverIndex = serverIndex;
    dialog->Show();
    GuiTest::Flush();
    return dialog;
}

void TypeAndClick(RegisterProbe& dialog, const Input& input)
{
    dialog.m_textAccount->ChangeValue(input.account);
    dialog.m_textPassword->ChangeValue(input.password);
    dialog.m_textPasswordRetype->ChangeValue(input.retype);
    dialog.m_textQQ->ChangeValue(input.qq);
    dialog.m_textEmail->ChangeValue(input.email);
    GuiTest::RaiseFrom(dialog.m_buttonRegister, wxEVT_BUTTON);
}

const Values kRemembering{{"Account", "player01"}, {"RememberAccount", 1u}};

} // namespace

TEST(GUIDialogRegister, ShowsItsFieldsWithTheCallersServerAndNothingFromTheRegistry)
{
    ScratchRegistry registry(kRemembering);
    auto dialog = ShowRegister(2);

    EXPECT_EQ(dialog->GetTitle(), "Register");
    EXPECT_TRUE(dialog->m_textAccount->IsEmpty());
    EXPECT_EQ(dialog->m_noteAccount->GetLabel(), "(6-16 characters, allow only letters, numbers)");
    EXPECT_TRUE(dialog->m_textPassword->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(dialog->m_textPasswordRetype->HasFlag(wxTE_PASSWORD));
    ASSERT_EQ(dialog->m_choiceServer->GetCount(), 4u);
    EXPECT_EQ(dialog->m_choiceServer->GetStringSelection(), "Singapore");
    EXPECT_EQ(dialog->m_buttonRegister->GetId(), 1001);
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->m_buttonRegister);
    GuiTest::SaveWindowPng(dialog.get(), "DialogRegister");
}

TEST(GUIDialogRegister, RefusedInputShowsItsErrorKeepsTheDialogOpenAndStoresNothing)
{
    struct Case {
        Input input;
        const char* message;
    };
    const Case cases[] = {
        {{"NewPlayer7", "secret", "Secret", "12345", "a@b.cn"},
         "Either Account or Password is NOT valid!"},
        {{"Bad_Name", "secret", "secret", "1234", "a@b.cn"}, "Both Email and QQ should be valid!"},
        {{"Bad_Name", "secret", "secret", "12345", "a@b.cn"}, "The Account format is NOT valid!"},
    };
    for (const Case& c : cases) {
        ScratchRegistry registry(kRemembering);
        auto dialog = ShowRegister(0);

        wxTEST_DIALOG(TypeAndClick(*dialog, c.input), ExpectErrorBox(c.message));

        EXPECT_TRUE(dialog->IsShown()) << c.message;
        EXPECT_NE(dialog->GetReturnCode(), 1001);
        EXPECT_EQ(registry.Everything(),
                  (Values{{Program("Account"), "player01"}, {Program("RememberAccount"), 1u}}));
    }
}

TEST(GUIDialogRegister, AcceptedRegistrationEndsWith1001AndReplacesARememberedName)
{
    ScratchRegistry registry(kRemembering);
    auto dialog = ShowRegister(0);
    dialog->m_choiceServer->SetSelection(3);

    TypeAndClick(*dialog, {"NewPlayer7", "secret", "secret", "12345", "any text"});

    EXPECT_EQ(dialog->GetReturnCode(), 1001);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->_account, "newplayer7");
    EXPECT_EQ(dialog->_password, "secret");
    EXPECT_EQ(dialog->_qq, "12345");
    EXPECT_EQ(dialog->_email, "any text");
    EXPECT_EQ(dialog->_serverIndex, 3);
    EXPECT_EQ(registry.Everything(),
              (Values{{Program("Account"), "newplayer7"}, {Program("RememberAccount"), 1u}}));
}
