#include "assistant/gui/wxImageShower.h"

wxImageShower::wxImageShower(wxWindow* parent, wxWindowID id, const wxString& name,
                             const wxPoint& pos, const wxSize& size, long style)
{
    // The background style must be chosen before the native window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, name);
}
