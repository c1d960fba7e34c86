#include "assistant/gui/widgets/NotebookPage.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <array>

namespace {

// A window that counts the idle passes that reach it.
class IdleCounter : public wxWindow {
public:
    explicit IdleCounter(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    void OnInternalIdle() override
    {
        ++passes;
        wxWindow::OnInternalIdle();
    }
    int passes = 0;
};

} // namespace

// Only the page in front and its windows take part in the idle pass; a page back in front takes
// part again.
TEST(NotebookPage, OnlyThePageInFrontTakesPartInTheIdlePass)
{
    GuiTest::WindowPtr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "pages"));
    auto* notebook = new wxNotebook(frame.get(), wxID_ANY);
    std::array<IdleCounter*, 2> onPage{};
    for (IdleCounter*& counter : onPage) {
        auto* page = new NotebookPage(notebook);
        counter = new IdleCounter(page);
        notebook->AddPage(page, "page");
    }
    frame->Show();
    for (const int front : {0, 1, 0}) {
        SCOPED_TRACE(front);
        notebook->SetSelection(front);
        GuiTest::Flush();
        onPage[0]->passes = 0;
        onPage[1]->passes = 0;
        wxTheApp->ProcessIdle();
        EXPECT_GT(onPage[front]->passes, 0);
        EXPECT_EQ(onPage[1 - front]->passes, 0);
    }
}
