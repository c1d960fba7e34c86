#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The password change dialog's layout: the old password and the new one twice, all hidden and
// bound to the members below. The Modify Password button (id 1003) reaches
// OnButtonClickModifyPassword, whose default only skips the event.
class DialogModifyPassword : public wxDialog {
public:
    DialogModifyPassword(wxWindow* parent, wxWindowID id = wxID_ANY,
                         const wxString& title = _("Modify Password"),
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                         long style = wxDEFAULT_DIALOG_STYLE);
    ~DialogModifyPassword() override;

    // As typed; never stored, logged or shown.
    wxString _oldPassword;
    wxString _newPassword;
    wxString _newPasswordRetype;

protected:
    wxStaticText* m_labelOldPassword = nullptr;
    wxTextCtrl* m_textOldPassword = nullptr;
    wxStaticText* m_labelNewPassword = nullptr;
    wxTextCtrl* m_textNewPassword = nullptr;
    wxStaticText* m_labelNewPasswordRetype = nullptr;
    wxTextCtrl* m_textNewPasswordRetype = nullptr;
    wxButton* m_buttonModifyPassword = nullptr;

    virtual void OnButtonClickModifyPassword(wxCommandEvent& event) { event.Skip(); }
};
