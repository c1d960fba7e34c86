#pragma once

// The generated layout of the combat details dialog. The handlers' defaults only skip the event;
// GUIDialogCombatDetails gives them their work.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class DialogCombatDetails : public wxDialog {
public:
    DialogCombatDetails(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Combat Details"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1130, 480),
                        long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

protected:
    wxListCtrl* m_listResults;
    wxStaticText* m_labelAverage;
    wxTextCtrl* m_textAverage;
    wxStaticText* m_labelNotice;
    wxButton* m_buttonOpenFolder;

    virtual void OnLeftDClick(wxMouseEvent& event) { event.Skip(); }
    virtual void OnButtonClickOpenFolder(wxCommandEvent& event) { event.Skip(); }
};
