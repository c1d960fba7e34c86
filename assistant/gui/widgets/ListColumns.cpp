#include "assistant/gui/widgets/ListColumns.h"

#include <wx/settings.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The generic list draws a title inside a header button 2 pixels narrower than its column, 5
// pixels in from either side, and a cell 4 pixels in from either side.
constexpr int kTitleMargin = 12;
constexpr int kCellMargin = 8;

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

int TextWidth(const wxListCtrl& list, const wxString& text, const wxFont& font)
{
    int width = 0;
    list.GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    return width;
}

wxString ColumnTitle(const wxListCtrl& list, int column)
{
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, title);
    return title.GetText();
}

// Each column's title drawn whole in the font.
std::vector<int> TitleWidths(const wxListCtrl& list, const wxFont& font)
{
    std::vector<int> widths;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        widths.push_back(TextWidth(list, ColumnTitle(list, column), font) + kTitleMargin);
    return widths;
}

// Each column's widest cell drawn whole in the font (none where the list is empty). Measured here
// rather than by the toolkit, which keeps the widths it measured in the font the cells were put in.
std::vector<int> CellWidths(const wxListCtrl& list, const wxFont& font)
{
    std::vector<int> widths;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        int widest = 0;
        for (long item = 0; item < list.GetItemCount(); ++item)
            widest = std::max(widest, TextWidth(list, list.GetItemText(item, column), font) + kCellMargin);
        widths.push_back(widest);
    }
    return widths;
}

// The columns' widths at one font of the titles and one of the cells, the free text column's
// included as wide as its title and widest cell, or as narrow as its title and a letter with the
// ellipsis.
struct SColumnsAtFonts {
    std::vector<int> widths;
    int freeTextColumn;
    int narrowestFreeText;

    SColumnsAtFonts(std::span<const int> titles, std::span<const int> cells, int freeTextColumn,
                    int shortestFreeText)
        : freeTextColumn(freeTextColumn), narrowestFreeText(0)
    {
        for (std::size_t column = 0; column < titles.size(); ++column)
            widths.push_back(std::max(titles[column], cells[column]));
        if (freeTextColumn != ListColumnsInView::kNoFreeText) {
            const auto column = static_cast<std::size_t>(freeTextColumn);
            narrowestFreeText = std::max(titles[column], std::min(cells[column], shortestFreeText));
        }
    }

    int OthersTotal() const
    {
        int total = 0;
        for (std::size_t column = 0; column < widths.size(); ++column)
            total += static_cast<int>(column) == freeTextColumn ? 0 : widths[column];
        return total;
    }

    bool FitInto(int room) const { return OthersTotal() + narrowestFreeText <= room; }

    // The free text column takes what the others leave, between its narrowest and its full width.
    void GiveFreeTextWhatIsLeft(int room)
    {
        if (freeTextColumn == ListColumnsInView::kNoFreeText)
            return;
        int& freeText = widths[static_cast<std::size_t>(freeTextColumn)];
        freeText = std::clamp(room - OthersTotal(), narrowestFreeText, freeText);
    }
};

// The largest point size from `most` down to `least` at which `fits` holds; `least` where it holds
// at none.
template <typename Fits>
int LargestFittingSize(int least, int most, const Fits& fits)
{
    int size = most;
    while (size > least && !fits(size))
        --size;
    return size;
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
    int columns = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        columns += list.GetColumnWidth(column);
    wxSize size = window.GetSize();
    size.x += std::max(columns - WidthForColumns(list), 0);
    return size;
}

wxWindow* HeaderWindowOf(const wxListCtrl& list)
{
    // The toolkit gives its generic list no way to set the titles' font (SetHeaderAttr does nothing
    // there), but names the window that draws them; it is the list's child of that address.
    const void* header = list.m_headerWin;
    for (wxWindow* child : list.GetChildren()) {
        if (static_cast<const void*>(child) == header)
            return child;
    }
    return nullptr;
}

ListColumnsInView::ListColumnsInView(wxListCtrl& list, int freeTextColumn)
    : m_list(list), m_freeTextColumn(freeTextColumn), m_font(list.GetFont())
{
}

void ListColumnsInView::Fit()
{
    const int room = WidthForColumns(m_list);
    // Whole points: the toolkit takes fonts that differ by a fraction of a point for the same one.
    const auto fontOf = [this](int size) {
        wxFont font = m_font;
        font.SetPointSize(size);
        return font;
    };
    const auto widthsAt = [this, &fontOf](std::span<const int> titles, std::span<const int> cells, int cellSize) {
        const int shortestFreeText =
            TextWidth(m_list, wxString::FromUTF8("W\u2026"), fontOf(cellSize)) + kCellMargin;
        return SColumnsAtFonts(titles, cells, m_freeTextColumn, shortestFreeText);
    };
    // Smaller text is hard to read: no font gets more than three of the toolkit's steps smaller.
    const int own = m_font.GetPointSize();
    const int least = std::min(m_font.Smaller().Smaller().Smaller().GetPointSize(), own);

    // Measuring every cell is the costly part: each font's measure is taken once.
    std::map<int, std::vector<int>> cellsBySize;
    const auto cellsAt = [&](int size) -> const std::vector<int>& {
        auto [entry, added] = cellsBySize.try_emplace(size);
        if (added)
            entry->second = CellWidths(m_list, fontOf(size));
        return entry->second;
    };

    int cellSize = own;
    int titleSize = own;
    if (!widthsAt(TitleWidths(m_list, m_font), cellsAt(own), own).FitInto(room)) {
        const std::vector<int> smallestTitles = TitleWidths(m_list, fontOf(least));
        if (widthsAt(smallestTitles, cellsAt(least), least).FitInto(room)) {
            cellSize = LargestFittingSize(least, own, [&](int size) {
                return widthsAt(smallestTitles, cellsAt(size), size).FitInto(room);
            });
            titleSize = LargestFittingSize(least, cellSize, [&](int size) {
                return widthsAt(TitleWidths(m_list, fontOf(size)), cellsAt(cellSize), cellSize).FitInto(room);
            });
        }
        // Where even the smallest fonts leave columns out of view, the list scrolls sideways in its
        // own font, the easiest to read.
    }

    const wxFont cellFont = fontOf(cellSize);
    const wxFont titleFont = fontOf(titleSize);
    if (m_list.GetFont() != cellFont)
        m_list.SetFont(cellFont);
    if (wxWindow* header = HeaderWindowOf(m_list); header && header->GetFont() != titleFont) {
        header->SetFont(titleFont);
        header->Refresh();
    }
    SColumnsAtFonts widths = widthsAt(TitleWidths(m_list, titleFont), cellsAt(cellSize), cellSize);
    widths.GiveFreeTextWhatIsLeft(room);
    for (std::size_t column = 0; column < widths.widths.size(); ++column)
        m_list.SetColumnWidth(static_cast<int>(column), widths.widths[column]);
}
