// The main window's buttons that open the other windows and editors, without a game server.

#include "assistant/gui/dialogs/DialogTuneParameters.h"
#include "assistant/gui/dialogs/GUIDialogCombatDetails.h"
#include "assistant/gui/dialogs/GUIDialogOtherTroops.h"
#include "assistant/gui/dialogs/GUIDialogTuneParameters.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include <wx/checklst.h>

#include <gtest/gtest.h>

#include <mutex>

using GuiTest::AnswerDialog;
using GuiTest::WindowPtr;

namespace {

template <class Control>
Control* FindChild(wxWindow& parent)
{
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* found = dynamic_cast<Control*>(child))
            return found;
        if (Control* nested = FindChild<Control>(*child))
            return nested;
    }
    return nullptr;
}

// A click on the first line's box of the other troops list.
void ToggleFirstTroop(wxDialog& dialog)
{
    wxCheckListBox* list = FindChild<wxCheckListBox>(dialog);
    ASSERT_NE(list, nullptr);
    list->Check(0, !list->IsChecked(0));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(0);
    list->HandleWindowEvent(event);
}

class MainWindowCommands : public ::testing::Test {
protected:
    MainWindowCommands() : window(new MainWindowProbe(nullptr)) {}
    ~MainWindowCommands() override
    {
        if (g_frameMarket)
            GuiTest::DestroyWindow{}(g_frameMarket);
        if (g_frameBulletin)
            GuiTest::DestroyWindow{}(g_frameBulletin);
    }

    void Click(wxWindow* control) { GuiTest::RaiseFrom(control, wxEVT_BUTTON); }
    // The settings saved, and the title saying so.
    void Unmodified()
    {
        world.app.settingsModified = false;
        window->UpdateTitle();
    }
    bool TitleSaysModified() const { return window->GetTitle().EndsWith("*"); }

    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window;
};

} // namespace

TEST_F(MainWindowCommands, EachOtherTroopsButtonEditsItsOwnDropSetting)
{
    struct Case {
        wxButton* button;
        std::int32_t dropSetting;
    };
    FrameMainMatchPage& match = window->Match();
    for (const Case c : {Case{match.m_buttonDropDetails, 2}, Case{match.m_buttonActiveOthers, 0},
                         Case{match.m_buttonInactiveOthers, 1}}) {
        SCOPED_TRACE(c.dropSetting);
        Unmodified();
        Ravelin::SCOCSettings before = world.app.CopySettings();
        wxTEST_DIALOG(Click(c.button), AnswerDialog<GUIDialogOtherTroops>([](GUIDialogOtherTroops& dialog) {
                          ToggleFirstTroop(dialog);
                          return static_cast<int>(DialogOtherTroops::ID_OTHER_TROOPS_CONFIRM);
                      }));
        Ravelin::SCOCSettings after = world.app.CopySettings();
        for (std::int32_t index : {0, 1, 2})
            EXPECT_EQ(GUIDialogOtherTroops::DropSetting(after, index).otherTroops ==
                          GUIDialogOtherTroops::DropSetting(before, index).otherTroops,
                      index != c.dropSetting)
                << "drop setting " << index;
        EXPECT_TRUE(world.app.settingsModified);
        EXPECT_TRUE(TitleSaysModified());
    }

    // Closed without a change: still saved.
    Unmodified();
    wxTEST_DIALOG(Click(match.m_buttonDropDetails), AnswerDialog<GUIDialogOtherTroops>([](auto&) { return wxID_CANCEL; }));
    EXPECT_FALSE(world.app.settingsModified);
    EXPECT_FALSE(TitleSaysModified());
}

TEST_F(MainWindowCommands, TheTitleFollowsATuningThatWasChangedAndConfirmed)
{
    const auto tune = [&](bool change, int result) {
        Unmodified();
        // What the editor's OK does to the settings; the title is the window's to bring up to date.
        world.app.settingsModified = true;
        wxTEST_DIALOG(Click(window->Match().m_buttonTuneParameters),
                      AnswerDialog<GUIDialogTuneParameters>([=](GUIDialogTuneParameters& dialog) {
                          if (change)
                              GuiTest::RaiseFrom(dialog.FindWindow(DialogTuneParameters::ID_RECOMMENDED_DEFAULT),
                                                 wxEVT_BUTTON);
                          return result;
                      }));
        return TitleSaysModified();
    };
    EXPECT_TRUE(tune(true, DialogTuneParameters::ID_TUNE_OK));
    EXPECT_FALSE(tune(false, DialogTuneParameters::ID_TUNE_OK));
    EXPECT_FALSE(tune(true, wxID_CANCEL));
}

TEST_F(MainWindowCommands, WindowsOpenFromTheirButtons)
{
    Click(window->Account().m_buttonBulletin);
    ASSERT_NE(g_frameBulletin, nullptr);
    EXPECT_TRUE(g_frameBulletin->IsShown());

    // Without a game session the market opens all the same, on what the robot holds.
    Click(window->Overview().m_buttonMarket);
    ASSERT_NE(g_frameMarket, nullptr);
    EXPECT_TRUE(g_frameMarket->IsShown());

    wxTEST_DIALOG(Click(window->Overview().m_buttonDetails), AnswerDialog<GUIDialogCombatDetails>([](auto&) { return wxID_CANCEL; }));
}

TEST_F(MainWindowCommands, ASkinIsAppliedWhenTheChoiceChanges)
{
    wxChoice* skins = window->System().m_choiceSkin;
    skins->SetSelection(2);
    GuiTest::RaiseFrom(skins, wxEVT_CHOICE);
    EXPECT_EQ(world.app.uiSkin, 2);
    // The same choice again: nothing to apply.
    world.app.uiSkin = 0;
    GuiTest::RaiseFrom(skins, wxEVT_CHOICE);
    EXPECT_EQ(world.app.uiSkin, 0);
}
