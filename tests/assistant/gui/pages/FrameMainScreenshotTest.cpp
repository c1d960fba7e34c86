#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <gtest/gtest.h>

using GuiTest::WindowPtr;

// Saves a picture of each page at the window's usual size, to be looked at, not compared.
TEST(FrameMainScreenshots, EveryPageIsSaved)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    wxNotebook* notebook = frame->Header().m_notebookMain;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        GuiTest::ShowPageOf(notebook->GetPage(page));
        wxString name = notebook->GetPageText(page);
        name.Replace("/", "-");
        const auto file = GuiTest::SaveWindowPng(&*frame, "FrameMain-" + name);
        EXPECT_FALSE(file.empty()) << name;
    }
}
