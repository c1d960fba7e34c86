#include "assistant/gui/widgets/ListColumns.h"

#include <wx/settings.h>

#include <algorithm>
#include <vector>

namespace {

// The generic list draws a title inside a header button 2 pixels narrower than its column, 5
// pixels in from either side.
constexpr int kTitleMargin = 12;

// A column's automatic widths: of its cells, and of its title (with its cells on some toolkits).
struct SColumnWidths {
    int cells;
    int withTitle;
    int Natural() const { return std::max(cells, withTitle); }
};

SColumnWidths MeasureColumn(wxListCtrl& list, int column)
{
    // Each automatic width measures one thing only on some toolkits (the cells, or the title): both
    // are measured and the wider kept.
    list.SetColumnWidth(column, wxLIST_AUTOSIZE);
    const int cells = list.GetColumnWidth(column);
    list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    return {cells, list.GetColumnWidth(column)};
}

// The narrowest a free text column gets: a letter and the ellipsis, of the title too.
int ShortestFreeText(const wxListCtrl& list)
{
    return list.GetTextExtent(wxString::FromUTF8("W\u2026")).x + kTitleMargin;
}

void FitColumnToTitleAndCells(wxListCtrl& list, int column)
{
    list.SetColumnWidth(column, MeasureColumn(list, column).Natural());
}

// The list's width that columns may take without a sideways scroll bar.
int WidthForColumns(const wxListCtrl& list)
{
    // Room for a vertical scroll bar is kept whether one shows now or not: the list fills later.
    return list.GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list);
}

// Narrows the columns by `excess` in all, each by its share of what it has to spare above its floor.
void NarrowInProportion(std::span<int> widths, std::span<const int> floors, int excess)
{
    long long spare = 0;
    for (std::size_t column = 0; column < widths.size(); ++column)
        spare += std::max(widths[column] - floors[column], 0);
    if (spare == 0)
        return;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int own = std::max(widths[column] - floors[column], 0);
        // Rounded up, so that the shares together give at least the excess.
        const auto share = static_cast<int>((static_cast<long long>(own) * excess + spare - 1) / spare);
        widths[column] -= std::min(own, share);
    }
}

} // namespace

void FitColumnsToTitlesAndCells(wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column)
        FitColumnToTitleAndCells(list, column);
}

void FitColumnsIntoView(wxListCtrl& list, int yieldingColumn)
{
    const auto count = static_cast<std::size_t>(list.GetColumnCount());
    std::vector<SColumnWidths> measured;
    std::vector<int> widths;
    int total = 0;
    for (std::size_t column = 0; column < count; ++column) {
        measured.push_back(MeasureColumn(list, static_cast<int>(column)));
        widths.push_back(measured.back().Natural());
        total += widths.back();
    }
    const int excess = total - WidthForColumns(list);
    if (excess > 0) {
        // The yielding text column takes what the others leave; where that is too little, the titles
        // wider than their cells give the rest.
        const auto yielding = static_cast<std::size_t>(yieldingColumn);
        const int yielded = std::clamp(widths[yielding] - ShortestFreeText(list), 0, excess);
        widths[yielding] -= yielded;
        std::vector<int> floors;
        for (std::size_t column = 0; column < count; ++column)
            floors.push_back(column == yielding ? widths[yielding] : measured[column].cells);
        NarrowInProportion(widths, floors, excess - yielded);
    }
    for (std::size_t column = 0; column < count; ++column)
        list.SetColumnWidth(static_cast<int>(column), widths[column]);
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
    int columns = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        columns += list.GetColumnWidth(column);
    wxSize size = window.GetSize();
    size.x += std::max(columns - WidthForColumns(list), 0);
    return size;
}
