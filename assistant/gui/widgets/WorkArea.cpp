#include "assistant/gui/widgets/WorkArea.h"

#include <wx/display.h>

void OpenInsideWorkArea(wxTopLevelWindow& window, wxSize wanted)
{
    const wxWindow* parent = window.GetParent();
    const wxRect workArea = wxDisplay(parent ? parent : &window).GetClientArea();

    wxSize minimum = window.GetMinSize();
    if (minimum.x > workArea.width || minimum.y > workArea.height) {
        minimum.DecTo(workArea.GetSize());
        window.SetMinSize(minimum);
    }
    wanted.IncTo(minimum);
    wanted.DecTo(workArea.GetSize());
    window.SetSize(wanted);
    // The toolkit keeps a centred window's corners on the display once it fits.
    window.Centre(wxBOTH);
}
