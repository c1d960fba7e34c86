#pragma once

// The generated layout of the bulletin window. The handlers' defaults only skip the event;
// GUIFrameBulletin gives them their work.

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

class FrameBulletin : public wxFrame {
public:
    FrameBulletin(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Bulletin"),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(640, 480),
                  long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);

protected:
    wxPanel* m_panelBulletin;
    wxTextCtrl* _bulletinText;
    wxListCtrl* _bulletinList;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnListItemSelected(wxListEvent& event) { event.Skip(); }
};
