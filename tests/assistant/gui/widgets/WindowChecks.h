#pragma once

// Checks that hold for every window of the program on every display: it opens whole inside the
// work area, and its report lists show their columns' titles and cells whole, all of them in view
// unless the window already spans the work area's width.

#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

::testing::AssertionResult InsideWorkArea(const wxTopLevelWindow& window);

::testing::AssertionResult ColumnShowsTitleAndCellsWhole(wxListCtrl& list, int column);

::testing::AssertionResult ColumnsShowTitlesAndCellsWhole(wxListCtrl& list);

::testing::AssertionResult EveryColumnInViewOrWindowSpansWorkArea(const wxListCtrl& list);
