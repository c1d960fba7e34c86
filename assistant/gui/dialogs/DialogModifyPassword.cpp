#include "assistant/gui/dialogs/DialogModifyPassword.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

DialogModifyPassword::DialogModifyPassword(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = FlexGrid(2);
    m_textOldPassword = AddTextRow(this, grid, m_labelOldPassword, _("Old Password:"),
                                   &_oldPassword, wxTE_PASSWORD);
    m_textNewPassword = AddTextRow(this, grid, m_labelNewPassword, _("New Password:"),
                                   &_newPassword, wxTE_PASSWORD);
    m_textNewPasswordRetype = AddTextRow(this, grid, m_labelNewPasswordRetype,
                                         _("New Password Retype:"), &_newPasswordRetype,
                                         wxTE_PASSWORD);

    m_buttonModifyPassword = new wxButton(this, ID_DIALOG_MODIFY_PASSWORD, _("Modify Password"));
    FinishAccountDialog(this, grid, m_buttonModifyPassword);

    m_buttonModifyPassword->Connect(
        wxEVT_BUTTON, wxCommandEventHandler(DialogModifyPassword::OnButtonClickModifyPassword),
        nullptr, this);
}

DialogModifyPassword::~DialogModifyPassword()
{
    m_buttonModifyPassword->Disconnect(
        wxEVT_BUTTON, wxCommandEventHandler(DialogModifyPassword::OnButtonClickModifyPassword),
        nullptr, this);
}
