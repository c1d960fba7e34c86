#include "tests/assistant/gui/widgets/WindowChecks.h"

#include "assistant/gui/widgets/ListColumns.h"

#include <wx/display.h>

namespace {

// The generic list draws a title inside a header button 2 pixels narrower than its column, 5
// pixels in from either side, and a cell 4 pixels in from either side; less room cuts the text.
constexpr int kTitleMargin = 12;
constexpr int kCellMargin = 8;

wxRect WorkAreaOf(const wxWindow& window)
{
    return wxDisplay(&window).GetClientArea();
}

wxString ColumnTitle(wxListCtrl& list, int column)
{
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, title);
    return title.GetText();
}

wxString Describe(const wxRect& rect)
{
    return wxString::Format("%d,%d %dx%d", rect.x, rect.y, rect.width, rect.height);
}

} // namespace

::testing::AssertionResult InsideWorkArea(const wxTopLevelWindow& window)
{
    const wxRect workArea = WorkAreaOf(window);
    const wxRect rect = window.GetScreenRect();
    if (workArea.Contains(rect))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << window.GetTitle() << "\" at " << Describe(rect)
                                         << ", work area " << Describe(workArea);
}

::testing::AssertionResult ColumnShowsCellsWhole(wxListCtrl& list, int column)
{
    const int width = list.GetColumnWidth(column);
    for (long item = 0; item < list.GetItemCount(); ++item) {
        const wxString cell = list.GetItemText(item, column);
        if (width < list.GetTextExtent(cell).x + kCellMargin)
            return ::testing::AssertionFailure()
                   << "cell \"" << cell << "\" of \"" << ColumnTitle(list, column) << "\" cut at " << width;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColumnShowsTitleWhole(wxListCtrl& list, int column)
{
    const wxString title = ColumnTitle(list, column);
    const int width = list.GetColumnWidth(column);
    // In the font the titles are drawn in, which may be smaller than the cells', each of its lines.
    const wxWindow* header = HeaderWindowOf(list);
    const wxWindow& drawing = header ? *header : list;
    const wxArrayString lines = wxSplit(title, '\n', '\0');
    for (const wxString& line : lines) {
        if (width < drawing.GetTextExtent(line).x + kTitleMargin)
            return ::testing::AssertionFailure() << "title \"" << title << "\" cut at " << width;
    }
    const int height = static_cast<int>(lines.size()) * drawing.GetTextExtent("Ag").y;
    if (header && height > header->GetClientSize().y)
        return ::testing::AssertionFailure() << "title \"" << title << "\" " << height << " px high under a header "
                                             << header->GetClientSize().y << " px high";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColumnShowsTitleAndCellsWhole(wxListCtrl& list, int column)
{
    if (auto result = ColumnShowsTitleWhole(list, column); !result)
        return result;
    return ColumnShowsCellsWhole(list, column);
}

::testing::AssertionResult TitlesShowWhole(wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        if (auto result = ColumnShowsTitleWhole(list, column); !result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColumnsShowTitlesAndCellsWhole(wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        if (auto result = ColumnShowsTitleAndCellsWhole(list, column); !result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CellsShowWholeBut(wxListCtrl& list, int freeTextColumn)
{
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        if (column == freeTextColumn)
            continue;
        if (auto result = ColumnShowsCellsWhole(list, column); !result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EveryColumnInView(const wxListCtrl& list)
{
    int columns = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        columns += list.GetColumnWidth(column);
    const int shown = list.GetClientSize().x;
    if (columns <= shown)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "columns " << columns << " px wide in a list showing " << shown
                                         << " px";
}

::testing::AssertionResult EveryColumnInViewOrWindowSpansWorkArea(const wxListCtrl& list)
{
    const wxWindow& window = *wxGetTopLevelParent(const_cast<wxListCtrl*>(&list));
    const int workAreaWidth = WorkAreaOf(window).width;
    if (window.GetSize().x >= workAreaWidth)
        return ::testing::AssertionSuccess();
    return EveryColumnInView(list) << ", window " << window.GetSize().x << " px of a work area " << workAreaWidth
                                   << " px wide";
}
