#pragma once

#include <wx/string.h>

class wxWindow;

// A modal message box titled "Hint" with the information icon and an OK button.
void ShowHint(wxWindow* parent, const wxString& text);
