#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"
#include "tests/engine/ScratchFolder.h"

#include <wx/log.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

using GuiTest::WindowPtr;

namespace {

std::vector<wxString> PageTitles(wxNotebook* notebook)
{
    std::vector<wxString> titles;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        titles.push_back(notebook->GetPageText(i));
    return titles;
}

} // namespace

TEST(FrameMain, OpensOnTheAccountPageOfNinePages)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    wxNotebook* notebook = frame->Header().m_notebookMain;

    const std::vector<wxString> expected = {"Overview", "Training", "Match/Combat",
                                            "Donate",   "Upgrade",  "Realtime",
                                            "System",   "Account",  "Guider"};
    EXPECT_EQ(PageTitles(notebook), expected);
    EXPECT_EQ(notebook->GetSelection(), 7);
    EXPECT_EQ(notebook->GetPage(7), frame->Account().m_panelAccount);
    EXPECT_EQ(notebook->GetPage(5), frame->Realtime().m_panelRealtime);

    // At least the size asked for (this display has room for it), more where the pages need it
    // with GTK's fonts; the minimum stays as it is whatever the pages hold, since they scroll.
    const wxSize size = frame->GetSize();
    EXPECT_GE(size.x, 586);
    EXPECT_GE(size.y, 726);
    EXPECT_EQ(frame->GetMinSize().x, 586);
    EXPECT_EQ(frame->GetMinSize().y, 680);
    EXPECT_FALSE(frame->IsShown());
}

// Before the window is shown only the Account page, which it opens on, is built; the other pages
// follow at once (BuildRemainingPages, which does it once), or when one of them is opened first.
// The Match/Combat page still waits until it is opened.
TEST(FrameMain, OnlyTheAccountPageIsBuiltBeforeTheRest)
{
    const auto builtPages = [](ProbeFrame& frame) {
        std::vector<size_t> built;
        wxNotebook* notebook = frame.Header().m_notebookMain;
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            if (!notebook->GetPage(page)->GetChildren().empty())
                built.push_back(page);
        }
        return built;
    };
    const std::vector<size_t> allButMatch = {0, 1, 3, 4, 5, 6, 7, 8};

    WindowPtr<ProbeFrame> frame(new ProbeFrame(GuiTest::Pages::AsBuilt));
    EXPECT_EQ(builtPages(*frame), std::vector<size_t>{7});
    EXPECT_EQ(frame->Overview().m_buttonGenerate, nullptr);
    const size_t rowsBefore = frame->Connections().size();
    frame->BuildRemainingPages();
    EXPECT_EQ(builtPages(*frame), allButMatch);
    ExpectEachRouteReachesItsHandler(
        *frame, {{frame->Overview().m_buttonGenerate, wxEVT_BUTTON, "OnButtonClickGenerate"},
                 {frame->Upgrade().m_checkWalls, wxEVT_CHECKBOX, "OnCheckSettingChanged"}});
    const size_t rowsBuilt = frame->Connections().size();
    EXPECT_GT(rowsBuilt, rowsBefore);
    frame->BuildRemainingPages();
    EXPECT_EQ(frame->Connections().size(), rowsBuilt);
    EXPECT_TRUE(frame->calls.empty()) << "built twice";

    WindowPtr<ProbeFrame> opened(new ProbeFrame(GuiTest::Pages::AsBuilt));
    opened->Header().m_notebookMain->SetSelection(5);
    EXPECT_EQ(builtPages(*opened), allButMatch);
}

// The Match/Combat page, with more controls than any other, is built when it is first opened: until
// then it is empty and nothing of it is wired; opened, its controls reach their handlers; opened
// again, it is the same page.
TEST(FrameMain, TheMatchCombatPageIsBuiltWhenFirstOpened)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame(GuiTest::Pages::AsBuilt));
    wxNotebook* notebook = frame->Header().m_notebookMain;
    FrameMainMatchPage& match = frame->MatchCombat();
    EXPECT_EQ(notebook->GetPage(2), match.m_panelMatchCombat);
    EXPECT_TRUE(match.m_panelMatchCombat->GetChildren().empty());
    EXPECT_EQ(match.m_checkDelayNextSearch, nullptr);
    const size_t rowsUnopened = frame->Connections().size();

    notebook->SetSelection(2);
    ASSERT_NE(match.m_checkDelayNextSearch, nullptr);
    EXPECT_GT(frame->Connections().size(), rowsUnopened);
    ExpectEachRouteReachesItsHandler(
        *frame, {{match.m_checkDelayNextSearch, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
                 {match.m_textMatchTimes, wxEVT_TEXT, "OnTextSettingChanged"},
                 {match.m_buttonTuneParameters, wxEVT_BUTTON, "OnButtonClickTuneParameters"}});

    const wxCheckBox* built = match.m_checkDelayNextSearch;
    const size_t rowsOpened = frame->Connections().size();
    const size_t children = match.m_panelMatchCombat->GetChildren().size();
    notebook->SetSelection(0);
    notebook->SetSelection(2);
    EXPECT_EQ(match.m_checkDelayNextSearch, built);
    EXPECT_EQ(frame->Connections().size(), rowsOpened);
    EXPECT_EQ(match.m_panelMatchCombat->GetChildren().size(), children);
}

TEST(FrameMain, ControlsCarryTheirFixedIds)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const struct {
        int id;
        wxWindow* expected;
    } windows[] = {
        {1000, frame->Account().m_buttonLogin},
        {1028, frame->Header().m_ribbonToolsCOCLanguage},
        {1031, frame->Header().m_ribbonPanelHelp},
        {1032, frame->Overview().m_buttonGenerate},
        {1048, frame->Realtime().m_imageShowerRealtime},
        {1057, frame->Guider().m_linkNetDisk},
    };
    for (const auto& w : windows) {
        EXPECT_EQ(w.expected->GetId(), w.id);
        EXPECT_EQ(frame->FindWindow(w.id), w.expected) << "id " << w.id;
    }

    auto& header = frame->Header();
    const struct {
        wxRibbonToolBar* bar;
        int id;
        wxRibbonButtonKind kind;
        const char* help;
    } tools[] = {
        {header.m_ribbonToolsRobot, 1022, wxRIBBON_BUTTON_NORMAL, "Start/Stop the robot."},
        {header.m_ribbonToolsRobot, 1023, wxRIBBON_BUTTON_NORMAL, "Pause/UnPause the robot."},
        {header.m_ribbonToolsRobot, 1024, wxRIBBON_BUTTON_NORMAL,
         "Show/Hide BlueStacks window."},
        {header.m_ribbonToolsSettings, 1025, wxRIBBON_BUTTON_NORMAL, "Load config from file."},
        {header.m_ribbonToolsSettings, 1026, wxRIBBON_BUTTON_NORMAL, "Save config to file."},
        {header.m_ribbonToolsSettings, 1027, wxRIBBON_BUTTON_NORMAL,
         "Save config to another file."},
        {header.m_ribbonToolsCOCLanguage, 1029, wxRIBBON_BUTTON_TOGGLE,
         "Set COC language to Chinese."},
        {header.m_ribbonToolsCOCLanguage, 1030, wxRIBBON_BUTTON_TOGGLE,
         "Set COC language to English."},
        {header.m_ribbonToolsHelp, 1031, wxRIBBON_BUTTON_NORMAL, ""},
    };
    size_t toolCount = 0;
    for (auto* bar : {header.m_ribbonToolsRobot, header.m_ribbonToolsSettings,
                      header.m_ribbonToolsCOCLanguage, header.m_ribbonToolsHelp})
        toolCount += bar->GetToolCount();
    EXPECT_EQ(toolCount, std::size(tools));
    for (const auto& t : tools) {
        ASSERT_NE(t.bar->FindById(t.id), nullptr) << "tool " << t.id;
        EXPECT_EQ(t.bar->GetToolKind(t.id), t.kind) << "tool " << t.id;
        EXPECT_EQ(t.bar->GetToolHelpString(t.id), t.help) << "tool " << t.id;
    }
}

TEST(FrameMain, InitialStatesShowUntilTheFirstTransfer)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    EXPECT_EQ(frame->Header().m_choiceCOCClient->GetStringSelection(), "Super Cell");
    EXPECT_EQ(frame->Header().m_choiceCOCClient->GetCount(), 10u);

    auto& o = frame->Overview();
    for (auto* check : {o.m_checkAutoGather, o.m_checkAutoDonate,
                        o.m_checkAutoRequireReinforcement, o.m_checkTrainingTroops})
        EXPECT_TRUE(check->GetValue()) << check->GetLabel();
    EXPECT_FALSE(o.m_checkSoundAlert->GetValue());
    EXPECT_FALSE(o.m_checkPlaySoundBeforeCombat->GetValue());
    EXPECT_TRUE(o.m_radioMatchAndCombat->GetValue());
    for (auto* choice : {o.m_choiceLevel, o.m_choiceStage, o.m_choicePrefer})
        EXPECT_EQ(choice->GetSelection(), 0);
    for (auto* field : {o.m_textGoldTotalLoot, o.m_textElixirNetEarning,
                        o.m_textDarkElixirCurrent, o.m_textAvgSearchTimes,
                        o.m_textStatsTownHall}) {
        EXPECT_EQ(field->GetValue(), "0");
        EXPECT_FALSE(field->IsEditable());
    }
    EXPECT_EQ(o.m_textStartTime->GetValue(), "");
    EXPECT_EQ(o.m_textTotalRunningTime->GetValue(), "");
    EXPECT_EQ(o.m_textVersion->GetValue(), "3.02");
    EXPECT_EQ(o.m_textBuildDate->GetValue(), "2015.11.28");
    EXPECT_EQ(o.m_textElixirNetEarning->GetForegroundColour(), wxColour(255, 80, 248));
    EXPECT_EQ(o.m_textElixirPerHour->GetForegroundColour(), wxColour(225, 80, 248));

    EXPECT_EQ(frame->Donate().m_choiceHandleType->GetStringSelection(), "Deny All");
    EXPECT_EQ(frame->Donate().m_dataViewDonate->GetColumnCount(), 0u);
    EXPECT_EQ(frame->Realtime().m_listLog->GetColumnCount(), 0);
    // The log list is dark; its text must read on it.
    EXPECT_EQ(frame->Realtime().m_listLog->GetForegroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(frame->Realtime().m_listLog->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    EXPECT_FALSE(frame->Account().m_textAccount->IsEditable());
}

// GTK goes on reporting a label's size in its old font after a larger one is set.
TEST(FrameMain, LabelsInALargerFontAreNotClipped)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& g = frame->Guider();
    auto& o = frame->Overview();
    for (wxStaticText* label : {g.m_labelNoVirusTrojans, g.m_labelStableAndEfficient,
                                g.m_labelRapidUpdate, g.m_labelAllWindowsSupport,
                                g.m_labelRealHiddenBackend, g.m_labelDoubleOpen,
                                o.m_labelSpecialistSystem, o.m_labelStatistics}) {
        const wxSize text = label->GetTextExtent(label->GetLabel());
        EXPECT_GE(label->GetSize().x, text.x) << label->GetLabel();
        EXPECT_GE(label->GetSize().y, text.y) << label->GetLabel();
    }
}

// Each building's two quantity fields stand at the same height in its row of the training grid.
TEST(FrameMain, TrainingQuantaFieldsLineUp)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& t = frame->Training();
    const std::pair<wxTextCtrl*, wxTextCtrl*> rows[] = {
        {t.m_textBarracks1Quanta1, t.m_textBarracks1Quanta2},
        {t.m_textBarracks2Quanta1, t.m_textBarracks2Quanta2},
        {t.m_textBarracks3Quanta1, t.m_textBarracks3Quanta2},
        {t.m_textBarracks4Quanta1, t.m_textBarracks4Quanta2},
        {t.m_textDarkBarracks1Quanta1, t.m_textDarkBarracks1Quanta2},
        {t.m_textDarkBarracks2Quanta1, t.m_textDarkBarracks2Quanta2},
    };
    for (const auto& [quanta1, quanta2] : rows)
        EXPECT_EQ(quanta1->GetPosition().y, quanta2->GetPosition().y) << quanta1->GetName();
}

// A close request that nobody overrides ends in the toolkit's default: the frame is destroyed.
TEST(FrameMain, CloseWithoutOverridesDestroysTheFrame)
{
    auto* frame = new FrameMain(nullptr, wxID_ANY, "COC Quillfern", wxDefaultPosition,
                                wxSize(586, 726), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    wxWeakRef<wxFrame> alive(frame);
    frame->Show();
    EXPECT_TRUE(frame->Close());
    GuiTest::Flush();
    EXPECT_FALSE(alive);
}

// On GTK a top-level window's default button is pressed by Enter in any single-line field (the
// System page's would patch and restart the emulator). The main window has no default button.
TEST(FrameMain, HasNoDefaultButton)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    EXPECT_EQ(frame->GetDefaultItem(), nullptr);
    EXPECT_EQ(frame->GetTmpDefaultItem(), nullptr);
}

// The ribbon refuses tools without a picture; missing image files must neither stop the window
// nor pop up anything, and the toolkit still reports them.
TEST(FrameMain, BuildsWithoutItsImageFiles)
{
    class CaptureLog : public wxLog {
    public:
        wxString text;

    protected:
        void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
        {
            text += message + "\n";
        }
    };

    const ScratchFolder empty;
    GuiTest::ScopedWorkingDirectory inEmpty(empty.Dir());
    CaptureLog capture;
    wxLog* previous = wxLog::SetActiveTarget(&capture);
    {
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        wxLog::FlushActive();
        EXPECT_FALSE(frame->Overview().m_bitmapGold->GetBitmap().IsOk());
        EXPECT_NE(frame->Header().m_ribbonToolsRobot->FindById(1022), nullptr);
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_NE(capture.text.find("start_48.png"), wxString::npos) << capture.text;
    EXPECT_NE(capture.text.find("gold.png"), wxString::npos) << capture.text;
}
