#pragma once

// Checks that hold for every window of the program on every display: it opens whole inside the
// work area, and its report lists show their columns' titles and cells whole, all of them in view
// (for some lists only unless the window already spans the work area's width).

#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

::testing::AssertionResult InsideWorkArea(const wxTopLevelWindow& window);

::testing::AssertionResult ColumnShowsCellsWhole(wxListCtrl& list, int column);

::testing::AssertionResult ColumnShowsTitleWhole(wxListCtrl& list, int column);

::testing::AssertionResult ColumnShowsTitleAndCellsWhole(wxListCtrl& list, int column);

::testing::AssertionResult TitlesShowWhole(wxListCtrl& list);

::testing::AssertionResult ColumnsShowTitlesAndCellsWhole(wxListCtrl& list);

// Every column but the free text one, whose cells may end in an ellipsis, shows its cells whole.
::testing::AssertionResult CellsShowWholeBut(wxListCtrl& list, int freeTextColumn);

// The columns together are no wider than the list shows: none lies beyond its right edge.
::testing::AssertionResult EveryColumnInView(const wxListCtrl& list);

::testing::AssertionResult EveryColumnInViewOrWindowSpansWorkArea(const wxListCtrl& list);
