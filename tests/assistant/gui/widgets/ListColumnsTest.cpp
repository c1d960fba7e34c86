#include "assistant/gui/widgets/ListColumns.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/WindowChecks.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

namespace {

// Titles far wider than their figures, figures as wide as they get, and a free text.
constexpr int kFreeText = 2;
constexpr int kBorderAllowance = 4;
struct SColumn {
    const char* title;
    const char* cell;
};
constexpr SColumn kColumns[] = {
    {"Total Gold and Elixir per Day", "-2147483648"},
    {"Dark Elixir Efficiency", "-2147483648"},
    {"Remark", "a remark longer than its title"},
    {"Uploader", "wwwwwwwwwwwwwwww"},
};

int ColumnsWidth(const wxListCtrl& list)
{
    int width = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        width += list.GetColumnWidth(column);
    return width;
}

// The list's inner area, which the columns are checked against, follows the list's own size a step
// later still; it is at most a scroll bar and the borders narrower.
bool ListTakesTheFrameWidth(const wxFrame& frame, const wxListCtrl& list, int frameWidth)
{
    const int innerSlack = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list) + 2 * kBorderAllowance;
    return frame.GetSize().x == frameWidth && list.GetSize().x == frame.GetClientSize().x &&
           list.GetClientSize().x + innerSlack >= list.GetSize().x;
}

} // namespace

// As the list narrows, the free text gives way, then the titles' font, then the titles' line, then
// the cells' font; every title and figure stays whole and in view, and the list's own font and one-
// line titles come back when it widens again.
TEST(ListColumnsInViewTest, FontsGiveWayToTheWidthAndComeBack)
{
    GuiTest::WindowPtr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "columns"));
    auto* list = new wxListCtrl(frame.get(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        list->InsertColumn(column, kColumns[column].title);
    list->InsertItem(0, wxEmptyString);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        list->SetItem(0, column, kColumns[column].cell);
    const int own = list->GetFont().GetPointSize();
    ListColumnsInView columns(*list, kFreeText);
    const int wide = wxDisplay(frame.get()).GetClientArea().width;
    // The list takes the frame's new width only once the X server has answered the resize, and on a
    // busy machine a late answer to an earlier resize can bring the old width back for a while: the
    // list is fitted once it has kept the new width for some rounds, and again where the width still
    // moved under the fit.
    const auto fitAt = [&](int frameWidth) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            frame->SetSize(frameWidth, 300);
            frame->Show();
            int steadyRounds = 0;
            for (int round = 0; round < 400 && steadyRounds < 10; ++round) {
                GuiTest::Flush();
                wxMilliSleep(5);
                steadyRounds = ListTakesTheFrameWidth(*frame, *list, frameWidth) ? steadyRounds + 1 : 0;
            }
            columns.Fit();
            GuiTest::Flush();
            if (steadyRounds >= 10 && ListTakesTheFrameWidth(*frame, *list, frameWidth))
                return;
        }
        FAIL() << "the list never kept the width of a frame " << frameWidth << " px wide";
    };
    fitAt(wide);
    const int natural = ColumnsWidth(*list);
    const int listMargin = wide - list->GetClientSize().x;

    struct Case {
        // The list's width as a share of what its columns take at their own fonts.
        double share;
        bool smallerTitles;
        bool titlesOnTwoLines;
        bool smallerCells;
    };
    const Case cases[] = {{0.9, false, false, false},
                          {0.75, true, false, false},
                          {0.6, true, true, false},
                          {0.45, true, true, true},
                          {1.5, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        fitAt(static_cast<int>(c.share * natural) + listMargin);
        const int titles = HeaderWindowOf(*list)->GetFont().GetPointSize();
        const int cells = list->GetFont().GetPointSize();
        EXPECT_EQ(titles < own, c.smallerTitles);
        EXPECT_EQ(cells < own, c.smallerCells);
        wxListItem widest;
        widest.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(0, widest);
        EXPECT_EQ(widest.GetText().Contains("\n"), c.titlesOnTwoLines) << widest.GetText();
        EXPECT_LE(titles, cells);
        EXPECT_TRUE(TitlesShowWhole(*list));
        EXPECT_TRUE(CellsShowWholeBut(*list, kFreeText));
        EXPECT_TRUE(EveryColumnInView(*list));
    }
}
