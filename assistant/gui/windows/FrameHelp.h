#pragma once

// The generated layout of the help window. The close handler's default only skips the event;
// GUIFrameHelp gives it its work.

#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>

class FrameHelp : public wxFrame {
public:
    FrameHelp(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
              long style);

protected:
    wxPanel* m_panelHelp;
    wxHtmlWindow* m_htmlHelp;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
};
