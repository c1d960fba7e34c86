#pragma once

// Report lists whose columns show their titles and cells whole: the widths the lists were made
// with are too narrow for GTK's fonts and for translated titles.

#include <wx/gdicmn.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <span>

// Sets each column to the width of its title or of its widest cell, whichever is wider. Called
// again after the list is refilled.
void FitColumnsToTitlesAndCells(wxListCtrl& list);

// Sets each column given a widest cell to the width of its title or of that cell, whichever is
// wider, for a list that fills later, row by row; the other columns keep their widths.
void FitColumnsToTitlesAndWidestCells(wxListCtrl& list, std::span<const wxString> widestCells);

// Fits each column to its title and cells, as FitColumnsToTitlesAndCells does, and then, where the
// columns together are wider than the list (room for a vertical scroll bar kept), narrows them until
// they fit: first `yieldingColumn`, a text column whose cells and title may end in an ellipsis, down
// to a letter; then the columns whose titles are wider than their cells, towards their cells, each
// in proportion to what it has to spare. The other cells stay whole; what still does not fit scrolls
// sideways. Called again when the list is refilled or resized.
void FitColumnsIntoView(wxListCtrl& list, int yieldingColumn);

// The size of the window at which the list, laid out in it, shows every column without scrolling
// sideways: the window's size, wider by what the list lacks.
wxSize SizeShowingEveryColumn(const wxTopLevelWindow& window, const wxListCtrl& list);
