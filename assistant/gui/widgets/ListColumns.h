#pragma once

// Report lists whose columns show their titles and cells whole: the widths the lists were made
// with are too narrow for GTK's fonts and for translated titles.

#include <wx/font.h>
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

// The size of the window at which the list, laid out in it, shows every column without scrolling
// sideways: the window's size, wider by what the list lacks.
wxSize SizeShowingEveryColumn(const wxTopLevelWindow& window, const wxListCtrl& list);

// The window that draws the list's column titles, or null where it has none.
wxWindow* HeaderWindowOf(const wxListCtrl& list);

// Keeps every column of a report list in view with its title and cells whole, as far as the list's
// width allows. Each column takes the width of its title or of its widest cell, whichever is wider.
// Where the columns together are wider than the list (room for a vertical scroll bar kept), they
// give way in the order that costs the reader least: first the free text column, whose cells may
// end in an ellipsis, down to its title; then the titles, in the largest font that still fits, a
// font the titles' window holds two lines of breaking them on two lines where one does not fit; then
// the cells' font too. Fonts change by whole points, and neither gets more than three of the
// toolkit's steps smaller than the list's own; where the columns do not fit even so, the list keeps
// its own font and scrolls sideways.
class ListColumnsInView {
public:
    static constexpr int kNoFreeText = -1;

    // Takes the list's font as the one it shows when there is room.
    ListColumnsInView(wxListCtrl& list, int freeTextColumn);

    // Called again when the list is refilled or resized.
    void Fit();

private:
    wxListCtrl& m_list;
    int m_freeTextColumn;
    wxFont m_font;
};
