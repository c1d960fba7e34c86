#include "assistant/gui/dialogs/GUIDialogAccountStats.h"

#include "assistant/robot/Robot.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/button.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The dialog with its fields open to the test.
class AccountStatsProbe : public GUIDialogAccountStats {
public:
    AccountStatsProbe() : GUIDialogAccountStats(nullptr) {}
    using DialogAccountStats::m_textCombatTimes;
    using DialogAccountStats::m_textDarkElixirForBuilding;
    using DialogAccountStats::m_textElixirForBuilding;
    using DialogAccountStats::m_textElixirForWall;
    using DialogAccountStats::m_textGoldForBuilding;
    using DialogAccountStats::m_textGoldForWall;
    using DialogAccountStats::m_textLootDarkElixir;
    using DialogAccountStats::m_textLootElixir;
    using DialogAccountStats::m_textLootGold;
    using DialogAccountStats::m_textSearchTimes;

    // Every value field, in reading order.
    std::vector<wxTextCtrl*> Fields() const
    {
        return {m_textLootGold,   m_textGoldForWall,    m_textGoldForBuilding,
                m_textLootElixir, m_textElixirForWall,  m_textElixirForBuilding,
                m_textLootDarkElixir, m_textDarkElixirForBuilding,
                m_textCombatTimes, m_textSearchTimes};
    }
};

GuiTest::WindowPtr<AccountStatsProbe> ShowStats()
{
    GuiTest::WindowPtr<AccountStatsProbe> dialog(new AccountStatsProbe);
    dialog->Show();
    GuiTest::Flush();
    return dialog;
}

std::vector<std::string> Texts(const AccountStatsProbe& dialog)
{
    std::vector<std::string> texts;
    for (const wxTextCtrl* field : dialog.Fields())
        texts.push_back(field->GetValue().utf8_string());
    return texts;
}

} // namespace

TEST(GUIDialogAccountStats, ShowsEveryFigureInFullAndTheCountsLow32Bits)
{
    Robot robot;
    ProtocolGameServer::SAccountInfo account;
    account.lootGold = 3'000'000'001;
    account.GoldForWall = 3'000'000'002;
    account.GoldForBuilding = 3'000'000'003;
    account.lootElixir = 4'000'000'001;
    account.ElixirForWall = 4'000'000'002;
    account.ElxirForBuilding = 4'000'000'003;
    account.lootDarkElixir = std::numeric_limits<std::int64_t>::max();
    account.DarkElixirForBuilding = -5'000'000'000;
    account.combatTimes = 4'294'967'297;
    account.searchTimes = 2'147'483'648;
    robot.account.Set(account);

    auto dialog = ShowStats();
    EXPECT_EQ(Texts(*dialog),
              (std::vector<std::string>{"3000000001", "3000000002", "3000000003", "4000000001",
                                        "4000000002", "4000000003", "9223372036854775807",
                                        "-5000000000", "1", "-2147483648"}));
    EXPECT_EQ(dialog->_combatTimes, 1);
    EXPECT_EQ(dialog->_searchTimes, std::numeric_limits<std::int32_t>::min());
}

TEST(GUIDialogAccountStats, AZeroRecordShowsZerosInReadOnlyColouredFieldsAndNoButton)
{
    Robot robot;
    auto dialog = ShowStats();
    EXPECT_EQ(dialog->GetTitle(), "Account Stats");
    EXPECT_EQ(Texts(*dialog), std::vector<std::string>(10, "0"));
    for (const wxTextCtrl* field : dialog->Fields()) {
        EXPECT_FALSE(field->IsEditable());
        EXPECT_TRUE(field->HasFlag(wxTE_RIGHT));
    }
    for (const wxTextCtrl* gold :
         {dialog->m_textLootGold, dialog->m_textGoldForWall, dialog->m_textGoldForBuilding})
        EXPECT_EQ(gold->GetForegroundColour(), wxColour(219, 119, 15));
    for (const wxTextCtrl* elixir :
         {dialog->m_textLootElixir, dialog->m_textElixirForWall, dialog->m_textElixirForBuilding})
        EXPECT_EQ(elixir->GetForegroundColour(), wxColour(225, 80, 248));
    for (const wxWindow* child : dialog->GetChildren())
        EXPECT_EQ(dynamic_cast<const wxButton*>(child), nullptr);
    GuiTest::SaveWindowPng(dialog.get(), "DialogAccountStats");
}
