#include "assistant/gui/dialogs/GUIDialogModifyPassword.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"

GUIDialogModifyPassword::GUIDialogModifyPassword(wxWindow* parent)
    : DialogModifyPassword(parent, wxID_ANY, _("Modify Password"))
{
}

void GUIDialogModifyPassword::OnButtonClickModifyPassword(wxCommandEvent&)
{
    const auto check = [this] {
        return CheckPasswordChange(_oldPassword, _newPassword, _newPasswordRetype);
    };
    if (AcceptAccountInput(this, check))
        EndAccountDialog(this, ID_DIALOG_MODIFY_PASSWORD);
}
