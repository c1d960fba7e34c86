#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <wx/dateevt.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

using GuiTest::RaiseFrom;
using GuiTest::WindowPtr;

namespace {

std::vector<Route> RoutesOfThisWindow(ProbeFrame& f)
{
    auto& h = f.Header();
    auto& o = f.Overview();
    auto& d = f.Donate();
    auto& a = f.Account();
    return {
        {h.m_choiceCOCClient, wxEVT_CHOICE, "OnChoiceCOCClient"},
        {o.m_choiceLevel, wxEVT_CHOICE, "OnChoiceLevel"},
        {o.m_buttonGenerate, wxEVT_BUTTON, "OnButtonClickGenerate"},
        {o.m_buttonMarket, wxEVT_BUTTON, "OnButtonClickMarket"},
        {o.m_checkAutoGather, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_checkAutoDonate, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_checkAutoRequireReinforcement, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_checkTrainingTroops, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_radioDontMatch, wxEVT_RADIOBUTTON, "OnRadioSettingChanged"},
        {o.m_radioMatchOnly, wxEVT_RADIOBUTTON, "OnRadioSettingChanged"},
        {o.m_radioMatchAndCombat, wxEVT_RADIOBUTTON, "OnRadioSettingChanged"},
        {o.m_checkSoundAlert, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_checkPlaySoundBeforeCombat, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {o.m_buttonDetails, wxEVT_BUTTON, "OnButtonClickDetails"},
        {o.m_buttonResetStats, wxEVT_BUTTON, "OnButtonClickResetStats"},
        {d.m_checkAlwaysOpenChatPanel, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {d.m_checkSkipRequestWithClan, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {d.m_checkSkipRequestWithNo, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {d.m_buttonMoveUp, wxEVT_BUTTON, "OnButtonClickMoveUp"},
        {d.m_buttonMoveDown, wxEVT_BUTTON, "OnButtonClickMoveDown"},
        {d.m_dataViewDonate, wxEVT_DATAVIEW_ITEM_EDITING_DONE, "OnDonateEditingDone"},
        {d.m_dataViewDonate, wxEVT_DATAVIEW_ITEM_EDITING_STARTED, "OnDonateEditingStarted"},
        {d.m_dataViewDonate, wxEVT_DATAVIEW_ITEM_START_EDITING, "OnDonateStartEditing"},
        {d.m_dataViewDonate, wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, "OnDonateValueChanged"},
        {d.m_checkHandleJoinClanRequest, wxEVT_CHECKBOX, "OnCheckSettingChanged"},
        {d.m_choiceHandleType, wxEVT_CHOICE, "OnChoiceSettingChanged"},
        {a.m_buttonLogin, wxEVT_BUTTON, "OnButtonClickLogin"},
        {a.m_buttonRegister, wxEVT_BUTTON, "OnButtonClickRegister"},
        {a.m_buttonBulletin, wxEVT_BUTTON, "OnButtonClickBulletin"},
        {a.m_buttonModifyPassword, wxEVT_BUTTON, "OnButtonClickModifyPassword"},
        {a.m_buttonUpdateAccountInfo, wxEVT_BUTTON, "OnButtonClickUpdateAccountInfo"},
        {a.m_buttonAccountStats, wxEVT_BUTTON, "OnButtonClickAccountStats"},
        {a.m_buttonQuery, wxEVT_BUTTON, "OnButtonClickQuery"},
    };
}

} // namespace

TEST(FrameMainEvents, EachControlReachesExactlyItsHandler)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    ExpectEachRouteReachesItsHandler(*frame, RoutesOfThisWindow(*frame));
}

TEST(FrameMainEvents, ControlsLeftUnconnectedRaiseNothing)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& o = frame->Overview();
    RaiseFrom(o.m_choiceStage, wxEVT_CHOICE);
    RaiseFrom(o.m_choicePrefer, wxEVT_CHOICE);
    RaiseFrom(o.m_textStartTime, wxEVT_TEXT);
    RaiseFrom(frame->Guider().m_linkNetDisk, wxEVT_HYPERLINK);
    RaiseFrom(frame->Account().m_dateStart, wxEVT_DATE_CHANGED);
    EXPECT_TRUE(frame->calls.empty());
}

TEST(FrameMainEvents, FrameAndRibbonEventsReachTheirHandlers)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& h = frame->Header();
    const struct {
        wxRibbonToolBar* bar;
        int id;
        const char* handler;
    } tools[] = {
        {h.m_ribbonToolsRobot, 1022, "OnRibbonToolStartStop"},
        {h.m_ribbonToolsRobot, 1023, "OnRibbonToolPause"},
        {h.m_ribbonToolsRobot, 1024, "OnRibbonToolShowHideBS"},
        {h.m_ribbonToolsSettings, 1025, "OnRibbonToolLoad"},
        {h.m_ribbonToolsSettings, 1026, "OnRibbonToolSave"},
        {h.m_ribbonToolsSettings, 1027, "OnRibbonToolSaveAs"},
        {h.m_ribbonToolsCOCLanguage, 1029, "OnRibbonToolCOCLanguage"},
        {h.m_ribbonToolsCOCLanguage, 1030, "OnRibbonToolCOCLanguage"},
        {h.m_ribbonToolsHelp, 1031, "OnRibbonToolHelp"},
    };
    for (const auto& tool : tools) {
        frame->calls.clear();
        wxRibbonToolBarEvent click(wxEVT_RIBBONTOOLBAR_CLICKED, tool.id, tool.bar);
        tool.bar->HandleWindowEvent(click);
        ASSERT_EQ(frame->calls.size(), 1u) << tool.id;
        EXPECT_EQ(frame->calls[0].handler, tool.handler);
        EXPECT_EQ(frame->calls[0].id, tool.id);
    }

    frame->calls.clear();
    wxIconizeEvent iconize(frame->GetId(), true);
    frame->HandleWindowEvent(iconize);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetId(frame->GetId());
    press.SetEventObject(&*frame);
    frame->HandleWindowEvent(press);
    frame->Close();
    ASSERT_EQ(frame->calls.size(), 3u);
    EXPECT_EQ(frame->calls[0].handler, "OnIconize");
    EXPECT_EQ(frame->calls[1].handler, "OnLeftButtonDown");
    EXPECT_EQ(frame->calls[2].handler, "OnClose");
}

// Real clicks on the two language tools: each flips its own toggle only and reports its id.
TEST(FrameMainEvents, LanguageToolsAreIndependentToggles)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    frame->Show();
    GuiTest::Flush();
    wxRibbonToolBar* bar = frame->Header().m_ribbonToolsCOCLanguage;

    wxUIActionSimulator input;
    const auto click = [&](int id) {
        const wxPoint centre = bar->ClientToScreen(bar->GetToolRect(id).GetPosition() +
                                                   bar->GetToolRect(id).GetSize() / 2);
        input.MouseMove(centre);
        GuiTest::Flush();
        input.MouseClick();
        // Generous bound for a loaded machine: the loop ends as soon as the click arrives.
        for (int i = 0; i < 1000 && frame->calls.empty(); ++i) {
            wxMilliSleep(10);
            GuiTest::Flush();
        }
    };

    click(1029);
    EXPECT_TRUE(bar->GetToolState(1029));
    EXPECT_FALSE(bar->GetToolState(1030));
    ASSERT_EQ(frame->calls.size(), 1u);
    EXPECT_EQ(frame->calls[0].handler, "OnRibbonToolCOCLanguage");
    EXPECT_EQ(frame->calls[0].id, 1029);

    frame->calls.clear();
    click(1030);
    EXPECT_TRUE(bar->GetToolState(1029));
    EXPECT_TRUE(bar->GetToolState(1030));
    ASSERT_EQ(frame->calls.size(), 1u);
    EXPECT_EQ(frame->calls[0].id, 1030);
}

// Setting choices, check boxes and radio buttons by program raises no handler; only the number
// fields report a change made by a transfer.
TEST(FrameMainEvents, TransferIntoTheWindowRaisesOnlyTextChanges)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    ASSERT_TRUE(frame->TransferDataToWindow());
    GuiTest::Flush();
    for (const auto& call : frame->calls)
        EXPECT_EQ(call.handler, "OnTextSettingChanged");
}
