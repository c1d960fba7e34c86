#include "assistant/gui/widgets/HintBox.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

void ShowHint(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, _("Hint"), wxOK | wxICON_INFORMATION, parent);
}
