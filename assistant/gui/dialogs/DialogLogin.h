#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The login dialog's layout: account name, password, server and the choice to remember the name.
// The value controls are bound to the members below; the Login button (id 1000) reaches
// OnButtonClickLogin, whose default only skips the event. The server choice is built empty.
class DialogLogin : public wxDialog {
public:
    DialogLogin(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Login"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);
    ~DialogLogin() override;

    wxString _account;
    // As typed; never stored, logged or shown.
    wxString _password;
    int _serverIndex = 0;
    bool _rememberAccount = false;

protected:
    wxStaticText* m_labelAccount = nullptr;
    wxTextCtrl* m_textAccount = nullptr;
    wxStaticText* m_labelPassword = nullptr;
    wxTextCtrl* m_textPassword = nullptr;
    wxStaticText* m_labelServer = nullptr;
    wxChoice* m_choiceServer = nullptr;
    wxCheckBox* m_checkRememberAccount = nullptr;
    wxStaticText* m_labelAttention = nullptr;
    wxButton* m_buttonLogin = nullptr;

    virtual void OnButtonClickLogin(wxCommandEvent& event) { event.Skip(); }
};
