#include "assistant/gui/widgets/ListColumns.h"

#include <wx/settings.h>

#include <algorithm>

namespace {

void FitColumnToTitleAndCells(wxListCtrl& list, int column)
{
    // Each automatic width measures one thing only on some toolkits (the cells, or the title):
    // both are measured and the wider kept.
    list.SetColumnWidth(column, wxLIST_AUTOSIZE);
    const int cells = list.GetColumnWidth(column);
    list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    list.SetColumnWidth(column, std::max(cells, list.GetColumnWidth(column)));
}

} // namespace

void FitColumnsToTitlesAndCells(wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column)
        FitColumnToTitleAndCells(list, column);
}

void FitColumnsToTitlesAndWidestCells(wxListCtrl& list, std::span<const wxString> widestCells)
{
    // The toolkit measures the cells of a row put in for the purpose, in the list's own font.
    const long row = list.InsertItem(list.GetItemCount(), wxEmptyString);
    for (std::size_t column = 0; column < widestCells.size(); ++column)
        list.SetItem(row, static_cast<int>(column), widestCells[column]);
    for (std::size_t column = 0; column < widestCells.size(); ++column) {
        if (!widestCells[column].empty())
            FitColumnToTitleAndCells(list, static_cast<int>(column));
    }
    list.DeleteItem(row);
}

wxSize SizeShowingEveryColumn(const wxTopLevelWindow& window, const wxListCtrl& list)
{
    // Room for a vertical scroll bar is kept whether one shows now or not: the list fills later.
    int columns = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list);
    for (int column = 0; column < list.GetColumnCount(); ++column)
        columns += list.GetColumnWidth(column);
    const int frame = list.GetSize().x - list.GetClientSize().x;
    const int missing = columns + frame - list.GetSize().x;
    wxSize size = window.GetSize();
    size.x += std::max(missing, 0);
    return size;
}
