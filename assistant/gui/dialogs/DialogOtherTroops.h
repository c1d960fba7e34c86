#pragma once

// The generated layout of the other troops dialog. The handlers' defaults only skip the event;
// GUIDialogOtherTroops gives them their work.

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>

class DialogOtherTroops : public wxDialog {
public:
    enum {
        ID_OTHER_TROOPS_CONFIRM = 1007,
    };

    DialogOtherTroops(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Other Troops"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(227, 446),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

protected:
    wxCheckListBox* m_checkListTroops;
    wxStaticText* m_labelWarning;
    wxButton* m_buttonConfirm;

    virtual void OnCheckListBoxToggled(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickConfirm(wxCommandEvent& event) { event.Skip(); }
};
