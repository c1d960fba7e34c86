#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <gtest/gtest.h>

using GuiTest::WindowPtr;

// Saves a picture of each sub-page of "Match/Combat", to be looked at, not compared.
TEST(FrameMainScreenshots, EveryMatchCombatSubPageIsSaved)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    wxNotebook* notebook = frame->MatchCombat().m_notebookMatchCombat;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        GuiTest::ShowPageOf(notebook->GetPage(page));
        wxString name = "FrameMain-Match-Combat-" + notebook->GetPageText(page);
        name.Replace(" ", "-");
        const auto file = GuiTest::SaveWindowPng(&*frame, name);
        EXPECT_FALSE(file.empty()) << name;
    }
}
