#include "assistant/gui/dialogs/GUIDialogCombatDetails.h"
#include "engine/core/TimeStampText.h"
#include "engine/io/FileManager.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"
#include "tests/assistant/gui/widgets/WindowChecks.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <mutex>

using GuiTest::WindowPtr;

namespace {

class CombatDetailsProbe : public GUIDialogCombatDetails {
public:
    explicit CombatDetailsProbe(Robot& robot) : GUIDialogCombatDetails(nullptr, robot) {}

    using DialogCombatDetails::m_buttonOpenFolder;
    using DialogCombatDetails::m_listResults;
    using DialogCombatDetails::m_textAverage;

    std::vector<std::string> Line(long line) const
    {
        std::vector<std::string> cells;
        for (int col = 0; col < m_listResults->GetColumnCount(); ++col)
            cells.push_back(m_listResults->GetItemText(line, col).utf8_string());
        return cells;
    }
    void SelectOnly(long line)
    {
        for (long other = 0; other < m_listResults->GetItemCount(); ++other)
            m_listResults->SetItemState(other, other == line ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    void DoubleClick()
    {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetEventObject(m_listResults);
        m_listResults->HandleWindowEvent(event);
    }

    std::vector<std::string> opened;

protected:
    void _OpenInShell(const wxString& target) override { opened.push_back(target.utf8_string()); }
};

struct Loot {
    std::int32_t gold;
    std::int32_t elixir;
    std::int32_t darkElixir;
};

Ravelin::SCombatResult Result(std::int32_t kind, bool win, Loot available, Loot loot)
{
    Ravelin::SCombatResult result;
    result.time = 0x01b21dd213814000LL + 1451725503LL * 10'000'000; // 2016-01-02 09:05:03 UTC
    result.kind = kind;
    result.win = win;
    result.availableGold = available.gold;
    result.availableElixir = available.elixir;
    result.availableDarkElixir = available.darkElixir;
    result.lootGold = loot.gold;
    result.lootElixir = loot.elixir;
    result.lootDarkElixir = loot.darkElixir;
    return result;
}

class CombatDetailsTest : public ::testing::Test {
protected:
    void SetResults(const Tamsel::Vector<Ravelin::SCombatResult>& results)
    {
        std::lock_guard lock(world.robot.combatResultsLock);
        world.robot.combatResults = results;
    }
    WindowPtr<CombatDetailsProbe> Open()
    {
        WindowPtr<CombatDetailsProbe> dialog(new CombatDetailsProbe(world.robot));
        dialog->Show();
        GuiTest::Flush();
        return dialog;
    }

    // Four attacks: resources with an empty elixir store; a lost resource attack on an external
    // town hall; a town-hall-level attack, which has no shares; and loot far beyond the target's,
    // whose shares only 64 bits hold.
    Tamsel::Vector<Ravelin::SCombatResult> FourAttacks() const
    {
        Ravelin::SCombatResult first = Result(0x1, true, {300000, 0, 1000}, {99000, 5000, 500});
        first.trophies = 12;
        first.bonusGold = first.bonusElixir = 3000;
        first.bonusDarkElixir = 20;
        Ravelin::SCombatResult second = Result(0x1 | 0x100 | 0x10000, false, {100, 200, 0}, {34, 100, 7});
        second.trophies = -8;
        second.activity = 1;
        second.note = "/tmp/shots/2016-01-02 09-05-03.png";
        Ravelin::SCombatResult third = Result(0x10, true, {1000, 1000, 1000}, {500, 500, 500});
        third.activity = 2;
        third.time = 0;
        third.note = "./screenshots/matched/\xe6\x88\x98\xe6\x96\x97.png";
        Ravelin::SCombatResult fourth = Result(0x1, true, {40000000, 1, 0}, {30000000, 2000000000, 5});
        return {first, second, third, fourth};
    }

    DialogTestWorld world;
};

} // namespace

TEST_F(CombatDetailsTest, NoAttackNoLines)
{
    const auto dialog = Open();
    EXPECT_EQ(dialog->m_listResults->GetItemCount(), 0);
    EXPECT_EQ(dialog->m_listResults->GetColumnCount(), 13);
    EXPECT_TRUE(dialog->m_textAverage->GetValue().empty());
}

TEST_F(CombatDetailsTest, LinesAndAverages)
{
    SetResults(FourAttacks());
    const auto dialog = Open();
    const std::string time = Tamsel::TimeStampToText(FourAttacks()[0].time).c_str();
    using Cells = std::vector<std::string>;
    ASSERT_EQ(dialog->m_listResults->GetItemCount(), 4);
    EXPECT_EQ(dialog->Line(0), (Cells{time, "Res:", "Win", "12", "Active", "99000", "33%", "5000", "-", "500", "50%",
                                      "3000", "20"}));
    EXPECT_EQ(dialog->Line(1), (Cells{time, "Res:TE:DE:", "Lose", "-8", "InActive", "34", "34%", "100", "50%", "7",
                                      "-", "0", "0"}));
    EXPECT_EQ(dialog->Line(2),
              (Cells{"N/A", "TL:", "Win", "0", "N/A", "500", "-", "500", "-", "500", "-", "0", "0"}));
    EXPECT_EQ(dialog->Line(3), (Cells{time, "Res:", "Win", "0", "Active", "30000000", "75%", "2000000000",
                                      "200000000000%", "5", "-", "0", "0"}));
    // Gold (33 + 34 + 75) / 3, elixir (50 + 200000000000) / 2, dark elixir 50 / 1.
    EXPECT_EQ(dialog->m_textAverage->GetValue(), "Gold: 47%, Elixir: 100000000025%, Dark Elixir: 50%");

    wxListCtrl* list = dialog->m_listResults;
    for (long line = 0; line < 4; ++line) {
        EXPECT_EQ(list->GetItemData(line), static_cast<wxUIntPtr>(line));
        EXPECT_EQ(list->GetItemTextColour(line), line == 1 ? wxColour(242, 0, 0) : wxColour(0, 0, 0)) << line;
        if (line % 2 == 1) {
            EXPECT_EQ(list->GetItemBackgroundColour(line), wxColour(242, 242, 242)) << line;
        }
    }
}

// The dialog opens inside the work area, wide enough for every column where the work area allows,
// and each column shows its title and cells whole.
TEST_F(CombatDetailsTest, EveryColumnShowsWholeInsideTheWorkArea)
{
    SetResults(FourAttacks());
    const auto dialog = Open();
    EXPECT_TRUE(InsideWorkArea(*dialog));
    EXPECT_TRUE(ColumnsShowTitlesAndCellsWhole(*dialog->m_listResults));
    EXPECT_TRUE(EveryColumnInView(*dialog->m_listResults));
}

TEST_F(CombatDetailsTest, AveragesWithoutSharesAreZero)
{
    SetResults({Result(0x10, true, {1000, 1000, 1000}, {500, 500, 500})});
    const auto dialog = Open();
    EXPECT_EQ(dialog->m_textAverage->GetValue(), "Gold: 0%, Elixir: 0%, Dark Elixir: 0%");
}

TEST_F(CombatDetailsTest, ShowsTheCopyTakenWhenBuilt)
{
    SetResults(FourAttacks());
    const auto dialog = Open();
    SetResults({});
    dialog->SelectOnly(1);
    dialog->DoubleClick();
    EXPECT_EQ(dialog->m_listResults->GetItemCount(), 4);
    EXPECT_EQ(dialog->opened, std::vector<std::string>{"/tmp/shots/2016-01-02 09-05-03.png"});
}

TEST_F(CombatDetailsTest, DoubleClickOpensTheSelectedScreenshot)
{
    SetResults(FourAttacks());
    const auto dialog = Open();

    dialog->DoubleClick(); // nothing selected
    dialog->SelectOnly(0); // no screenshot saved
    dialog->DoubleClick();
    EXPECT_TRUE(dialog->opened.empty());

    dialog->SelectOnly(2);
    dialog->DoubleClick();
    EXPECT_EQ(dialog->opened, std::vector<std::string>{"./screenshots/matched/\xe6\x88\x98\xe6\x96\x97.png"});
}

// The list's own window takes the mouse on this toolkit: a real double click must still arrive.
TEST_F(CombatDetailsTest, RealDoubleClickOnALineOpensItsScreenshot)
{
    SetResults(FourAttacks());
    const auto dialog = Open();
    const auto settle = [] {
        for (int round = 0; round < 10; ++round) {
            GuiTest::Flush();
            wxMilliSleep(20);
        }
    };
    settle();
    wxRect line;
    ASSERT_TRUE(dialog->m_listResults->GetItemRect(1, line));
    wxUIActionSimulator mouse;
    mouse.MouseMove(dialog->m_listResults->ClientToScreen(line.GetPosition() + wxPoint(30, line.height / 2)));
    settle();
    mouse.MouseDblClick();
    settle();
    EXPECT_EQ(dialog->opened, std::vector<std::string>{"/tmp/shots/2016-01-02 09-05-03.png"});
}

TEST_F(CombatDetailsTest, OpenFolderOpensTheCombatHistory)
{
    const auto dialog = Open();
    GuiTest::RaiseFrom(dialog->m_buttonOpenFolder, wxEVT_BUTTON);
    const Tamsel::String expected = Tamsel::FileManager::GetInstance().GetCurrentDir() + "CombatHistory/";
    EXPECT_EQ(dialog->opened, std::vector<std::string>{expected.c_str()});
}

TEST_F(CombatDetailsTest, Screenshot)
{
    SetResults(FourAttacks());
    const auto dialog = Open();
    dialog->SelectOnly(2);
    EXPECT_FALSE(GuiTest::SaveWindowPng(&*dialog, "DialogCombatDetails").empty());
}
