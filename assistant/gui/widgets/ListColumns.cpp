#include "assistant/gui/widgets/ListColumns.h"

#include <wx/settings.h>

#include <algorithm>
#include <functional>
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

// The title as the list was given it: a title shown on two lines has one of its spaces broken.
wxString ColumnTitle(const wxListCtrl& list, int column)
{
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, title);
    wxString text = title.GetText();
    text.Replace("\n", " ");
    return text;
}

// How the titles are drawn: in which font, on one line or broken on two.
struct STitleLayout {
    int size;
    bool twoLines;
};

// The title on two lines broken at the space that leaves the wider line narrowest; unchanged where
// it has no space.
wxString OnTwoLines(const wxListCtrl& list, const wxString& title, const wxFont& font)
{
    wxString best = title;
    int bestWidth = TextWidth(list, title, font);
    for (size_t space = title.find(' '); space != wxString::npos; space = title.find(' ', space + 1)) {
        const int width = std::max(TextWidth(list, title.substr(0, space), font),
                                   TextWidth(list, title.substr(space + 1), font));
        if (width < bestWidth) {
            bestWidth = width;
            best = title.substr(0, space) + "\n" + title.substr(space + 1);
        }
    }
    return best;
}

std::vector<wxString> TitlesIn(const wxListCtrl& list, bool twoLines, const wxFont& font)
{
    std::vector<wxString> titles;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        const wxString title = ColumnTitle(list, column);
        titles.push_back(twoLines ? OnTwoLines(list, title, font) : title);
    }
    return titles;
}

// Each title drawn whole in the font, its widest line.
std::vector<int> TitleWidths(const wxListCtrl& list, std::span<const wxString> titles, const wxFont& font)
{
    std::vector<int> widths;
    for (const wxString& title : titles) {
        int widest = 0;
        for (const wxString& line : wxSplit(title, '\n', '\0'))
            widest = std::max(widest, TextWidth(list, line, font));
        widths.push_back(widest + kTitleMargin);
    }
    return widths;
}

// Whether two lines of the font fit the height of the titles' window.
bool TwoLinesFit(const wxListCtrl& list, const wxWindow& header, const wxFont& font)
{
    int lineHeight = 0;
    list.GetTextExtent("Ag", nullptr, &lineHeight, nullptr, nullptr, &font);
    return 2 * lineHeight <= header.GetClientSize().y;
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

// The titles' layouts from the easiest to read to the narrowest: in each font from the list's own
// down to the least, on one line, then on two where the titles' window holds two lines of it.
std::vector<STitleLayout> TitleLayouts(const wxListCtrl& list, const wxWindow* header, int own, int least,
                                       const std::function<wxFont(int)>& fontOf)
{
    std::vector<STitleLayout> layouts;
    for (int size = own; size >= least; --size) {
        layouts.push_back({size, false});
        if (header && TwoLinesFit(list, *header, fontOf(size)))
            layouts.push_back({size, true});
    }
    return layouts;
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

    wxWindow* const header = HeaderWindowOf(m_list);
    const std::vector<STitleLayout> layouts = TitleLayouts(m_list, header, own, least, fontOf);
    const auto titlesAt = [&](const STitleLayout& layout) {
        return TitleWidths(m_list, TitlesIn(m_list, layout.twoLines, fontOf(layout.size)), fontOf(layout.size));
    };
    const auto fitsWith = [&](const STitleLayout& layout, int cellSize) {
        return widthsAt(titlesAt(layout), cellsAt(cellSize), cellSize).FitInto(room);
    };

    int cellSize = own;
    STitleLayout titles = layouts.front();
    if (!fitsWith(titles, own)) {
        const STitleLayout narrowest = layouts.back();
        if (fitsWith(narrowest, least)) {
            cellSize = LargestFittingSize(least, own, [&](int size) { return fitsWith(narrowest, size); });
            // The titles no larger than the cells.
            titles = *std::find_if(layouts.begin(), layouts.end(), [&](const STitleLayout& layout) {
                return layout.size <= cellSize && fitsWith(layout, cellSize);
            });
        }
        // Where even the smallest fonts leave columns out of view, the list scrolls sideways in its
        // own font, the easiest to read.
    }

    const wxFont cellFont = fontOf(cellSize);
    const wxFont titleFont = fontOf(titles.size);
    if (m_list.GetFont() != cellFont)
        m_list.SetFont(cellFont);
    if (header && header->GetFont() != titleFont) {
        header->SetFont(titleFont);
        header->Refresh();
    }
    const std::vector<wxString> texts = TitlesIn(m_list, titles.twoLines, titleFont);
    for (int column = 0; column < m_list.GetColumnCount(); ++column) {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        m_list.GetColumn(column, title);
        if (title.GetText() != texts[static_cast<std::size_t>(column)]) {
            title.SetText(texts[static_cast<std::size_t>(column)]);
            m_list.SetColumn(column, title);
        }
    }
    SColumnsAtFonts widths = widthsAt(TitleWidths(m_list, texts, titleFont), cellsAt(cellSize), cellSize);
    widths.GiveFreeTextWhatIsLeft(room);
    for (std::size_t column = 0; column < widths.widths.size(); ++column)
        m_list.SetColumnWidth(static_cast<int>(column), widths.widths[column]);
}
