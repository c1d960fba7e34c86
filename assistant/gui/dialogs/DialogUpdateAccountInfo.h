#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The account information dialog's layout: the editable QQ number and e-mail address, the hidden
// current password and three read-only lines (register date, last login date and address), each
// bound to the members below. The Update button (id 1004) reaches OnButtonClickUpdate, whose
// default only skips the event.
class DialogUpdateAccountInfo : public wxDialog {
public:
    DialogUpdateAccountInfo(wxWindow* parent, wxWindowID id = wxID_ANY,
                            const wxString& title = _("Account Info"),
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize,
                            long style = wxDEFAULT_DIALOG_STYLE);
    ~DialogUpdateAccountInfo() override;

    wxString _qq;
    wxString _email;
    // As typed; never stored, logged or shown.
    wxString _currentPassword;
    wxString _registerDate;
    wxString _lastLoginDate;
    wxString _lastLoginIP;

protected:
    wxStaticText* m_labelQQ = nullptr;
    wxTextCtrl* m_textQQ = nullptr;
    wxStaticText* m_noteQQ = nullptr;
    wxStaticText* m_labelEmail = nullptr;
    wxTextCtrl* m_textEmail = nullptr;
    wxStaticText* m_noteEmail = nullptr;
    wxStaticText* m_labelCurrentPassword = nullptr;
    wxTextCtrl* m_textCurrentPassword = nullptr;
    wxStaticText* m_noteCurrentPassword = nullptr;
    wxStaticText* m_labelRegisterDate = nullptr;
    wxTextCtrl* m_textRegisterDate = nullptr;
    wxStaticText* m_noteRegisterDate = nullptr;
    wxStaticText* m_labelLastLoginDate = nullptr;
    wxTextCtrl* m_textLastLoginDate = nullptr;
    wxStaticText* m_noteLastLoginDate = nullptr;
    wxStaticText* m_labelLastLoginIP = nullptr;
    wxTextCtrl* m_textLastLoginIP = nullptr;
    wxStaticText* m_noteLastLoginIP = nullptr;
    wxButton* m_buttonUpdate = nullptr;

    virtual void OnButtonClickUpdate(wxCommandEvent& event) { event.Skip(); }
};
