#pragma once

// Where every top-level window of the program opens: the sizes the windows were made with are
// larger than a small laptop's display, so each one opens as large as it asks only where the
// display's work area (the screen less the desktop's panels) allows it, and whole inside that work
// area. What no longer fits scrolls.

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

// Sizes the window to the size it asks for, kept within the work area of its display (its
// parent's display when it has a parent), and centres it over its parent, or on the work area
// without one, without letting any edge leave the work area. A minimum size larger than the work
// area is lowered to it.
void OpenInsideWorkArea(wxTopLevelWindow& window, wxSize wanted);
