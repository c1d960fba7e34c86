#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"

#include <gtest/gtest.h>

namespace {

class BulletinProbe : public GUIFrameBulletin {
public:
    BulletinProbe() : GUIFrameBulletin(nullptr) {}

    using FrameBulletin::_bulletinList;
    using FrameBulletin::_bulletinText;

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < _bulletinList->GetItemCount(); ++row)
            rows.push_back((_bulletinList->GetItemText(row, 0) + " | " + _bulletinList->GetItemText(row, 1)).utf8_string());
        return rows;
    }
    std::string Text() const { return _bulletinText->GetValue().utf8_string(); }
    void SelectRow(long row) { _bulletinList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }
};

// The bulletin command, on a window made as a probe when there is none yet.
BulletinProbe& Window()
{
    if (!g_frameBulletin)
        new BulletinProbe;
    GUIFrameBulletin::Open();
    GuiTest::Flush(); // mapped, as a window is by the time the player can close it
    return static_cast<BulletinProbe&>(*g_frameBulletin);
}

class BulletinTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (g_frameBulletin)
            GuiTest::DestroyWindow{}(g_frameBulletin);
        EXPECT_EQ(g_frameBulletin, nullptr);
    }
    void Receive(const char* time, const char* message) { world.app.bulletins.push_back({time, message}); }

    DialogTestWorld world;
};

} // namespace

TEST_F(BulletinTest, TheCommandMakesTheWindowOnFirstUse)
{
    ASSERT_EQ(g_frameBulletin, nullptr);
    GUIFrameBulletin* window = GUIFrameBulletin::Open();
    EXPECT_EQ(g_frameBulletin, window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(GUIFrameBulletin::Open(), window);
}

TEST_F(BulletinTest, NoBulletinNoRows)
{
    BulletinProbe& window = Window();
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_TRUE(window.Text().empty());
    EXPECT_EQ(window._bulletinList->GetColumnCount(), 2);
}

TEST_F(BulletinTest, ListsOldestFirstAndShowsTheNewest)
{
    Receive("2026-03-01 08:00:00", "Server maintenance at noon.");
    Receive("2026-03-02 09:30:00", "\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac 3.02"); // UTF-8 text
    Receive("2026-03-03 10:45:00", "Market opens.");
    BulletinProbe& window = Window();
    EXPECT_EQ(window.Rows(), (std::vector<std::string>{
                                 "2026-03-01 08:00:00 | Server maintenance at noon.",
                                 "2026-03-02 09:30:00 | \xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac 3.02",
                                 "2026-03-03 10:45:00 | Market opens.",
                             }));
    EXPECT_EQ(window.Text(), "2026-03-03 10:45:00\nMarket opens.");

    window.SelectRow(1);
    GuiTest::Flush();
    EXPECT_EQ(window.Text(), "2026-03-02 09:30:00\n\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac 3.02");

    // A new bulletin refills the list and shows itself.
    Receive("2026-03-04 11:00:00", "Welcome back.");
    window.UpdateBulletins();
    EXPECT_EQ(window.Rows().size(), 4u);
    EXPECT_EQ(window.Text(), "2026-03-04 11:00:00\nWelcome back.");

    // An empty newest message gets its row but does not replace the text.
    Receive("2026-03-05 12:00:00", "");
    window.UpdateBulletins();
    EXPECT_EQ(window.Rows().back(), "2026-03-05 12:00:00 | ");
    EXPECT_EQ(window.Text(), "2026-03-04 11:00:00\nWelcome back.");
}

TEST_F(BulletinTest, ClosingHidesAndTheCommandShowsTheSameWindowRefilled)
{
    BulletinProbe& first = Window();
    first.Close();
    GuiTest::Flush();
    EXPECT_FALSE(first.IsShown());
    EXPECT_EQ(g_frameBulletin, &first);

    Receive("2026-03-01 08:00:00", "Hello.");
    BulletinProbe& again = Window();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.IsShown());
    EXPECT_EQ(again.Rows().size(), 1u);
}

// Whatever ends the window, the pointer to it goes with it.
TEST_F(BulletinTest, DestroyedWindowLeavesNoPointer)
{
    Window().Close(true); // a close that cannot be refused
    GuiTest::Flush();
    EXPECT_EQ(g_frameBulletin, nullptr);

    GuiTest::DestroyWindow{}(&Window()); // the main window's shutdown
    EXPECT_EQ(g_frameBulletin, nullptr);
}

TEST_F(BulletinTest, Screenshot)
{
    Receive("2026-03-01 08:00:00", "Server maintenance at noon; the robot goes on after it.");
    Receive("2026-03-02 09:30:00", "A new version is out: see the help page for what changed.");
    EXPECT_FALSE(GuiTest::SaveWindowPng(&Window(), "FrameBulletin").empty());
}
