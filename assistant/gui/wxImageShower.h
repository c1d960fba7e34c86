#pragma once

#include <wx/window.h>

// The live view: a plain child window that draws one picture (none when it is created). The
// window paints its whole area itself, so the system never erases it first.
class wxImageShower : public wxWindow {
public:
    // The name comes third, unlike the toolkit's own window constructors.
    wxImageShower(wxWindow* parent, wxWindowID id, const wxString& name,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0);
};
