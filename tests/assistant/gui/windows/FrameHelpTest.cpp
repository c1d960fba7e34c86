#include "assistant/gui/windows/GUIFrameHelp.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>

namespace {

class HelpProbe : public GUIFrameHelp {
public:
    using FrameHelp::m_htmlHelp;
};

int HelpWindowCount()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        count += dynamic_cast<GUIFrameHelp*>(window) && !window->IsBeingDeleted() ? 1 : 0;
    return count;
}

class HelpTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (g_frameHelp)
            GuiTest::DestroyWindow{}(g_frameHelp);
        EXPECT_EQ(g_frameHelp, nullptr);
    }

    DialogTestWorld world;
};

} // namespace

// Each interface language has its page, read in the charset the page declares.
TEST_F(HelpTest, ShowsThePageOfTheInterfaceLanguage)
{
    struct Case {
        std::int32_t language;
        const char* file;
        const char* title;
    };
    const Case cases[] = {
        {0, "./data/res/Help_cn.html", "Quillfern \xe5\xb8\xae\xe5\x8a\xa9\xe6\x96\x87\xe6\xa1\xa3"},
        {1, "./data/res/Help_en.html", "Quillfern Help"},
        {2, "./data/res/Help_cht.html", "Quillfern \xe8\xaa\xaa\xe6\x98\x8e\xe6\x96\x87\xe4\xbb\xb6"},
        {3, "./data/res/Help_cht.html", "Quillfern \xe8\xaa\xaa\xe6\x98\x8e\xe6\x96\x87\xe4\xbb\xb6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        world.app.uiLanguage = c.language;
        GuiTest::WindowPtr<HelpProbe> window(new HelpProbe);
        EXPECT_EQ(g_frameHelp, &*window);
        EXPECT_TRUE(window->m_htmlHelp->GetOpenedPage().EndsWith(wxString(c.file).substr(2))) << window->m_htmlHelp->GetOpenedPage();
        EXPECT_EQ(window->m_htmlHelp->GetOpenedPageTitle().utf8_string(), c.title);
        EXPECT_EQ(window->GetTitle(), "Quillfern Help Document");
    }
}

TEST_F(HelpTest, OneWindowAtATime)
{
    GUIFrameHelp* first = GUIFrameHelp::Open();
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(GUIFrameHelp::Open(), first);
    EXPECT_EQ(HelpWindowCount(), 1);

    // Closed by the player: gone, and the next command makes a new one.
    first->Close();
    GuiTest::Flush();
    EXPECT_EQ(g_frameHelp, nullptr);
    EXPECT_EQ(HelpWindowCount(), 0);
    GUIFrameHelp* second = GUIFrameHelp::Open();
    EXPECT_EQ(g_frameHelp, second);
    EXPECT_EQ(HelpWindowCount(), 1);
}

// The main window destroys an open help window when it closes; the pointer goes with it.
TEST_F(HelpTest, DestroyedWindowLeavesNoPointer)
{
    GuiTest::DestroyWindow{}(GUIFrameHelp::Open());
    EXPECT_EQ(g_frameHelp, nullptr);
}

TEST_F(HelpTest, Screenshot)
{
    const std::pair<std::int32_t, const char*> pages[] = {{0, "cn"}, {1, "en"}, {2, "cht"}};
    for (const auto& [language, name] : pages) {
        world.app.uiLanguage = language;
        GuiTest::WindowPtr<GUIFrameHelp> window(new GUIFrameHelp);
        EXPECT_FALSE(GuiTest::SaveWindowPng(&*window, wxString("FrameHelp-") + name).empty());
    }
}
