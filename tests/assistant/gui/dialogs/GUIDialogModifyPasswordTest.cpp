#include "assistant/gui/dialogs/GUIDialogModifyPassword.h"

#include "tests/assistant/gui/dialogs/AccountTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

using namespace AccountTest;

namespace {

// The dialog with its controls open to the test.
class ModifyPasswordProbe : public GUIDialogModifyPassword {
public:
    ModifyPasswordProbe() : GUIDialogModifyPassword(nullptr) {}
    using DialogModifyPassword::m_buttonModifyPassword;
    using DialogModifyPassword::m_textNewPassword;
    using DialogModifyPassword::m_textNewPasswordRetype;
    using DialogModifyPassword::m_textOldPassword;
};

GuiTest::WindowPtr<ModifyPasswordProbe> ShowModifyPassword()
{
    GuiTest::WindowPtr<ModifyPasswordProbe> dialog(new ModifyPasswordProbe);
    dialog->Show();
    GuiTest::Flush();
    return dialog;
}

void TypeAndClick(ModifyPasswordProbe& dialog, const char* oldPassword, const char* newPassword,
                  const char* retype)
{
    dialog.m_textOldPassword->ChangeValue(oldPassword);
    dialog.m_textNewPassword->ChangeValue(newPassword);
    dialog.m_textNewPasswordRetype->ChangeValue(retype);
    GuiTest::RaiseFrom(dialog.m_buttonModifyPassword, wxEVT_BUTTON);
}

} // namespace

TEST(GUIDialogModifyPassword, HidesEveryFieldAndMakesModifyTheDefaultButton)
{
    auto dialog = ShowModifyPassword();
    EXPECT_EQ(dialog->GetTitle(), "Modify Password");
    for (const wxTextCtrl* field :
         {dialog->m_textOldPassword, dialog->m_textNewPassword, dialog->m_textNewPasswordRetype}) {
        EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD));
        EXPECT_TRUE(field->IsEmpty());
    }
    EXPECT_EQ(dialog->m_buttonModifyPassword->GetId(), 1003);
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->m_buttonModifyPassword);
    GuiTest::SaveWindowPng(dialog.get(), "DialogModifyPassword");
}

TEST(GUIDialogModifyPassword, ANewPasswordEqualToTheOldIsRefusedLikeAnyOtherMistake)
{
    auto dialog = ShowModifyPassword();
    wxTEST_DIALOG(TypeAndClick(*dialog, "same", "same", "same"),
                  ExpectErrorBox("All passwords can NOT be empty! And two new passwords should be same."));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_NE(dialog->GetReturnCode(), 1003);

    TypeAndClick(*dialog, "same", "changed", "changed");
    EXPECT_EQ(dialog->GetReturnCode(), 1003);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->_oldPassword, "same");
    EXPECT_EQ(dialog->_newPassword, "changed");
}
