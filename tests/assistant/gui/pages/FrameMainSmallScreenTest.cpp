#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using GuiTest::WindowPtr;

// These tests bite on a screen smaller than the window's contents; CTest runs them on their own
// display of QUILLFERN_GUI_SCREEN (for example "1366x768"), which they check they got.

namespace {

wxRect ScreenClientRect(const wxWindow* window)
{
    return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()};
}

// The controls below a window, notebooks entered page by page, hidden ones left out.
void CollectControls(wxWindow* parent, std::vector<wxWindow*>& controls)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
            for (size_t page = 0; page < book->GetPageCount(); ++page)
                CollectControls(book->GetPage(page), controls);
        } else {
            controls.push_back(child);
        }
    }
}

// Scrolls every scrolled window that holds the control so that the control's top left corner
// comes as near to the top left of the visible area as the scrolling allows.
void ScrollIntoView(wxWindow* control)
{
    for (wxWindow* window = control->GetParent(); window && !window->IsTopLevel();
         window = window->GetParent()) {
        auto* scrolled = dynamic_cast<wxScrolledWindow*>(window);
        if (!scrolled)
            continue;
        const wxPoint shown = scrolled->ScreenToClient(control->GetScreenPosition());
        const wxPoint virtualPosition = scrolled->CalcUnscrolledPosition(shown);
        int stepX = 0;
        int stepY = 0;
        scrolled->GetScrollPixelsPerUnit(&stepX, &stepY);
        int startX = 0;
        int startY = 0;
        scrolled->GetViewStart(&startX, &startY);
        scrolled->Scroll(stepX > 0 ? virtualPosition.x / stepX : startX,
                         stepY > 0 ? virtualPosition.y / stepY : startY);
    }
    GuiTest::Flush();
}

wxString Describe(const wxRect& rect)
{
    return wxString::Format("%d,%d %dx%d", rect.x, rect.y, rect.width, rect.height);
}

// Nothing of the control is hidden by a window that does not scroll, nor by the edge of the
// work area: it shows whole, or, where it is larger than the visible area of the scrolled page
// that holds it, fills that area (less one scroll step: the page scrolls by whole steps).
::testing::AssertionResult InView(const wxWindow* control, const wxRect& workArea)
{
    const wxRect rect = control->GetScreenRect();
    wxRect shown = rect;
    wxSize fits = rect.GetSize();
    for (const wxWindow* window = control->GetParent(); window; window = window->GetParent()) {
        const wxRect client = ScreenClientRect(window);
        shown.Intersect(client);
        if (auto* scrolled = dynamic_cast<const wxScrolledWindow*>(window)) {
            int stepX = 0;
            int stepY = 0;
            scrolled->GetScrollPixelsPerUnit(&stepX, &stepY);
            fits.DecTo(client.GetSize() - wxSize(stepX, stepY));
        }
        if (window->IsTopLevel())
            break;
    }
    shown.Intersect(workArea);
    if (shown.width >= fits.x && shown.height >= fits.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << control->GetLabel() << "\" (" << control->GetClassInfo()->GetClassName()
           << ") at " << Describe(rect) << " shows only " << Describe(shown);
}

wxString PageName(wxBookCtrlBase* book, size_t page)
{
    wxString name = book->GetPageText(page);
    name.Replace("/", "-");
    name.Replace(" ", "-");
    return name;
}

class FrameMainSmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_workArea = wxDisplay(0u).GetClientArea();
        if (const char* screen = std::getenv("QUILLFERN_GUI_SCREEN")) {
            const wxSize size = wxDisplay(0u).GetGeometry().GetSize();
            ASSERT_EQ(wxString::Format("%dx%d", size.x, size.y), screen);
        }
        m_frame.reset(new ProbeFrame);
        m_frame->Show();
        GuiTest::Flush();
    }

    // The window's own controls and those of every page and sub-page, each scrolled into view
    // in turn.
    void ExpectEveryControlScrollsIntoView()
    {
        std::vector<wxWindow*> controls;
        CollectControls(&*m_frame, controls);
        EXPECT_GT(controls.size(), 400u);
        const wxSize size = m_frame->GetSize();
        for (wxWindow* control : controls) {
            GuiTest::ShowPageOf(control);
            ScrollIntoView(control);
            EXPECT_TRUE(InView(control, m_workArea))
                << "window " << size.x << "x" << size.y;
        }
    }

    wxRect m_workArea;
    WindowPtr<ProbeFrame> m_frame;
};

} // namespace

// The Match/Combat page, built when first opened and so in sight, scrolls down where the screen is
// short of room, as the pages built with the window do, but never sideways: it shows from its left
// edge. The player opens it with a click on its tab.
TEST_F(FrameMainSmallScreen, TheMatchCombatPageOpenedInSightDoesNotScrollSideways)
{
    m_frame.reset(new ProbeFrame(GuiTest::Pages::AsBuilt));
    m_frame->Show();
    GuiTest::Flush();
    wxNotebook* notebook = m_frame->Header().m_notebookMain;
    auto* page = dynamic_cast<wxScrolledWindow*>(m_frame->MatchCombat().m_panelMatchCombat);
    ASSERT_NE(page, nullptr);
    std::optional<wxPoint> tab;
    for (wxPoint at(0, notebook->GetCharHeight()); !tab && at.x < notebook->GetClientSize().x; at.x += 4) {
        if (notebook->HitTest(at) == 2)
            tab = notebook->ClientToScreen(at + wxPoint(8, 0));
    }
    ASSERT_TRUE(tab.has_value());
    wxUIActionSimulator input;
    input.MouseMove(*tab);
    GuiTest::Flush();
    input.MouseClick();
    GuiTest::Flush();
    ASSERT_EQ(notebook->GetSelection(), 2);
    int startX = -1;
    int startY = -1;
    page->GetViewStart(&startX, &startY);
    EXPECT_EQ(startX, 0);
    EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x);
}

TEST_F(FrameMainSmallScreen, FrameOpensInsideTheWorkAreaAndKeepsItsMinimum)
{
    EXPECT_TRUE(m_workArea.Contains(m_frame->GetScreenRect()))
        << "frame " << Describe(m_frame->GetScreenRect()) << ", work area "
        << Describe(m_workArea);
    const wxSize minimum = m_frame->GetMinSize();
    EXPECT_EQ(wxString::Format("%dx%d", minimum.x, minimum.y).ToStdString(), "586x680");
}

// Every control of every page and sub-page can be brought whole into view, at the size the
// window opens with and at its minimum size; a picture of each page (sub-pages included) as it
// opens is saved to be looked at.
TEST_F(FrameMainSmallScreen, EveryControlScrollsIntoView)
{
    ExpectEveryControlScrollsIntoView();

    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    const wxString prefix = wxString::Format("FrameMain-%dx%d-", screen.x, screen.y);
    wxNotebook* notebook = m_frame->Header().m_notebookMain;
    wxNotebook* sub = m_frame->MatchCombat().m_notebookMatchCombat;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        GuiTest::ShowPageOf(notebook->GetPage(page));
        ScrollIntoView(notebook->GetPage(page)->GetChildren().front());
        EXPECT_FALSE(GuiTest::SaveWindowPng(&*m_frame, prefix + PageName(notebook, page)).empty());
    }
    for (size_t page = 0; page < sub->GetPageCount(); ++page) {
        GuiTest::ShowPageOf(sub->GetPage(page));
        ScrollIntoView(sub->GetPage(page)->GetChildren().front());
        EXPECT_FALSE(
            GuiTest::SaveWindowPng(&*m_frame, prefix + "Match-Combat-" + PageName(sub, page))
                .empty());
    }

    m_frame->SetSize(m_frame->GetMinSize());
    GuiTest::Flush();
    ExpectEveryControlScrollsIntoView();
}
