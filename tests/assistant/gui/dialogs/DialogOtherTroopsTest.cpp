#include "assistant/gui/dialogs/GUIDialogOtherTroops.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"
#include "tests/assistant/gui/widgets/MarkingCatalogue.h"

#include <gtest/gtest.h>

#include <mutex>

using GuiTest::WindowPtr;

namespace {

class OtherTroopsProbe : public ModalRun<GUIDialogOtherTroops> {
public:
    explicit OtherTroopsProbe(std::int32_t dropSettingIndex) : ModalRun(nullptr, dropSettingIndex) {}

    using DialogOtherTroops::m_buttonConfirm;
    using DialogOtherTroops::m_checkListTroops;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (unsigned line = 0; line < m_checkListTroops->GetCount(); ++line)
            lines.push_back((m_checkListTroops->IsChecked(line) ? "[x] " : "[ ] ") +
                            m_checkListTroops->GetString(line).utf8_string());
        return lines;
    }
    // A click on the line's box: the box flips and the list reports the line.
    void Toggle(unsigned line)
    {
        m_checkListTroops->Check(line, !m_checkListTroops->IsChecked(line));
        wxCommandEvent event(wxEVT_CHECKLISTBOX, m_checkListTroops->GetId());
        event.SetEventObject(m_checkListTroops);
        event.SetInt(static_cast<int>(line));
        m_checkListTroops->HandleWindowEvent(event);
    }
};

class OtherTroopsTest : public ::testing::Test {
protected:
    Ravelin::MapIntInt& Table(std::int32_t index)
    {
        return GUIDialogOtherTroops::DropSetting(world.app.settings, index).otherTroops;
    }
    void SetTable(std::int32_t index, const Ravelin::MapIntInt& table)
    {
        std::lock_guard lock(world.app.settingsMutex);
        Table(index) = table;
    }
    WindowPtr<OtherTroopsProbe> Open(std::int32_t index)
    {
        WindowPtr<OtherTroopsProbe> dialog(new OtherTroopsProbe(index));
        dialog->StartRun();
        GuiTest::Flush();
        return dialog;
    }

    DialogTestWorld world;
};

} // namespace

TEST_F(OtherTroopsTest, DefaultsShowEveryTroopTicked)
{
    const auto dialog = Open(0);
    const std::vector<std::string> expected = {
        "[x] Barbarian", "[x] Archer", "[x] Giant",  "[x] Goblin", "[x] Wall Breaker", "[x] Balloon",
        "[x] Wizard",    "[x] Healer", "[x] Dragon", "[x] PEKKA",  "[x] Minion",       "[x] Hog Rider",
        "[x] Valkyrie",  "[x] Golem",  "[x] Witch",  "[x] Lava Hound",
    };
    EXPECT_EQ(dialog->Lines(), expected);
    EXPECT_FALSE(dialog->IsModified());
}

TEST_F(OtherTroopsTest, TroopNamesPassThroughTheCatalogue)
{
    const ScopedMarkingCatalogue catalogue({"Barbarian", "Lava Hound"});
    ASSERT_TRUE(catalogue.Loaded());
    SetTable(0, {{0, 1}, {15, 0}});
    const auto dialog = Open(0);
    EXPECT_EQ(dialog->Lines(), (std::vector<std::string>{"[x] {Barbarian}", "[ ] {Lava Hound}"}));
}

// A toggle lands in the chosen drop setting at once, and in no other.
TEST_F(OtherTroopsTest, ToggleWritesTheChosenSettingOnly)
{
    const Ravelin::SCOCSettings before = world.app.CopySettings();
    const auto dialog = Open(1);
    dialog->Toggle(Ravelin::eWizard);
    EXPECT_TRUE(dialog->IsModified());

    Ravelin::SCOCSettings expected = before;
    expected.combat.inactiveDropSetting.otherTroops[Ravelin::eWizard] = 0;
    EXPECT_EQ(world.app.CopySettings(), expected);
    EXPECT_FALSE(world.app.settingsModified); // the caller marks the settings modified

    dialog->Toggle(Ravelin::eWizard);
    EXPECT_EQ(world.app.CopySettings(), before);
}

TEST_F(OtherTroopsTest, EachIndexEditsItsOwnDropSetting)
{
    for (const std::int32_t index : {0, 1, 2, 7}) {
        SCOPED_TRACE(index);
        SetTable(index, {{0, 1}, {1, 1}});
        const auto dialog = Open(index);
        dialog->Toggle(1);
        std::lock_guard lock(world.app.settingsMutex);
        EXPECT_EQ(Table(index), (Ravelin::MapIntInt{{0, 1}, {1, 0}}));
        Table(index) = {{0, 1}, {1, 1}};
    }
}

TEST_F(OtherTroopsTest, EmptyTableShowsAnEmptyList)
{
    SetTable(0, {});
    const auto dialog = Open(0);
    EXPECT_TRUE(dialog->Lines().empty());
    wxCommandEvent stray(wxEVT_CHECKLISTBOX, dialog->m_checkListTroops->GetId());
    stray.SetInt(0);
    dialog->m_checkListTroops->HandleWindowEvent(stray);
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(world.app.CopySettings().combat.activeDropSetting.otherTroops.empty());
}

// A table from elsewhere may have gaps, more than sixteen entries or odd keys: each line shows
// the troop of its own key (or the number) and writes back to that key.
TEST_F(OtherTroopsTest, LinesFollowTheirOwnKeys)
{
    Ravelin::MapIntInt table = {{0, 1}, {3, 0}, {-2, 1}};
    for (std::int32_t key = 14; key < 20; ++key)
        table[key] = 1;
    SetTable(2, table);
    const auto dialog = Open(2);
    const std::vector<std::string> expected = {
        "[x] -2", "[x] Barbarian", "[ ] Goblin", "[x] Witch", "[x] Lava Hound",
        "[x] 16", "[x] 17",        "[x] 18",     "[x] 19",
    };
    EXPECT_EQ(dialog->Lines(), expected);

    dialog->Toggle(2); // Goblin
    dialog->Toggle(8); // 19
    table[3] = 1;
    table[19] = 0;
    std::lock_guard lock(world.app.settingsMutex);
    EXPECT_EQ(Table(2), table);
}

TEST_F(OtherTroopsTest, ConfirmEndsWithItsResult)
{
    const auto dialog = Open(0);
    GuiTest::RaiseFrom(dialog->m_buttonConfirm, wxEVT_BUTTON);
    EXPECT_EQ(dialog->GetReturnCode(), DialogOtherTroops::ID_OTHER_TROOPS_CONFIRM);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OtherTroopsTest, Screenshot)
{
    SetTable(0, {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}, {7, 1}, {8, 1}, {9, 1}, {10, 0}, {11, 1},
                 {12, 1}, {13, 1}, {14, 0}, {15, 1}});
    const auto dialog = Open(0);
    EXPECT_FALSE(GuiTest::SaveWindowPng(&*dialog, "DialogOtherTroops").empty());
}
