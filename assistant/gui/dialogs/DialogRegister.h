#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The registration dialog's layout: account name, the password twice, QQ number, e-mail address
// and server, each with a note. The value controls are bound to the members below; the Register
// button (id 1001) reaches OnButtonClickRegister, whose default only skips the event. The server
// choice is built empty.
class DialogRegister : public wxDialog {
public:
    DialogRegister(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Register"),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);
    ~DialogRegister() override;

    wxString _account;
    // As typed; never stored, logged or shown.
    wxString _password;
    wxString _passwordRetype;
    wxString _qq;
    wxString _email;
    int _serverIndex = 0;

protected:
    wxStaticText* m_labelAccount = nullptr;
    wxTextCtrl* m_textAccount = nullptr;
    wxStaticText* m_noteAccount = nullptr;
    wxStaticText* m_labelPassword = nullptr;
    wxTextCtrl* m_textPassword = nullptr;
    wxStaticText* m_notePassword = nullptr;
    wxStaticText* m_labelPasswordRetype = nullptr;
    wxTextCtrl* m_textPasswordRetype = nullptr;
    wxStaticText* m_notePasswordRetype = nullptr;
    wxStaticText* m_labelQQ = nullptr;
    wxTextCtrl* m_textQQ = nullptr;
    wxStaticText* m_noteQQ = nullptr;
    wxStaticText* m_labelEmail = nullptr;
    wxTextCtrl* m_textEmail = nullptr;
    wxStaticText* m_noteEmail = nullptr;
    wxStaticText* m_labelServer = nullptr;
    wxChoice* m_choiceServer = nullptr;
    wxStaticText* m_labelRequired = nullptr;
    wxButton* m_buttonRegister = nullptr;

    virtual void OnButtonClickRegister(wxCommandEvent& event) { event.Skip(); }
};
