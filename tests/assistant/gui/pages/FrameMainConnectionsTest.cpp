#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using GuiTest::WindowPtr;

namespace {

// Raises the event of one connection row where it would come from: the row's control, or for a
// row on the frame the frame itself (ribbon tools with their id, data-view events from the data
// view, since it is the frame's only one).
void RaiseRow(ProbeFrame& frame, const FrameMainConnection& row)
{
    if (row.control) {
        GuiTest::RaiseFrom(dynamic_cast<wxWindow*>(row.control), row.type);
    } else if (row.type == wxEVT_CLOSE_WINDOW) {
        wxCloseEvent close(row.type, frame.GetId());
        close.SetEventObject(&frame);
        frame.HandleWindowEvent(close);
    } else if (row.type == wxEVT_ICONIZE) {
        wxIconizeEvent iconize(frame.GetId(), true);
        frame.HandleWindowEvent(iconize);
    } else if (row.type == wxEVT_LEFT_DOWN) {
        wxMouseEvent press(row.type);
        press.SetId(frame.GetId());
        press.SetEventObject(&frame);
        frame.HandleWindowEvent(press);
    } else if (row.type == wxEVT_RIBBONTOOLBAR_CLICKED) {
        wxRibbonToolBarEvent click(row.type, row.id);
        frame.HandleWindowEvent(click);
    } else {
        GuiTest::RaiseFrom(frame.Donate().m_dataViewDonate, row.type);
    }
}

// Every window below the frame numbered in the order it was created: a window's children are
// kept in creation order and each is created after its parent.
void NumberInCreationOrder(wxWindow* window, std::map<const wxEvtHandler*, size_t>& order)
{
    order.emplace(window, order.size());
    for (wxWindow* child : window->GetChildren())
        NumberInCreationOrder(child, order);
}

bool IsOnPage(const wxWindow* window, const wxWindow* page)
{
    for (; window; window = window->GetParent()) {
        if (window == page)
            return true;
    }
    return false;
}

} // namespace

// The wiring as a whole: every row reaches exactly one handler; the number of rows per handler;
// and the order: the frame's own events, the ribbon tools, then the controls in the order they
// were created, the four data-view rows (caught on the frame) at the data view's place, the
// Match/Combat page's, which come when the page is first opened, last.
TEST(FrameMainConnections, TableHasItsRowsPerHandlerInCreationOrder)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const FrameMainConnections& rows = frame->Connections();

    std::vector<HandlerCall> reached;
    for (const auto& row : rows) {
        frame->calls.clear();
        RaiseRow(*frame, row);
        ASSERT_EQ(frame->calls.size(), 1u) << "row " << reached.size();
        reached.push_back(frame->calls[0]);
    }

    // The too-many-searches action is connected like every other settings choice (36, not 35).
    const std::map<std::string, int> expectedCounts = {
        {"OnClose", 1},
        {"OnIconize", 1},
        {"OnLeftButtonDown", 1},
        {"OnRibbonToolStartStop", 1},
        {"OnRibbonToolPause", 1},
        {"OnRibbonToolShowHideBS", 1},
        {"OnRibbonToolLoad", 1},
        {"OnRibbonToolSave", 1},
        {"OnRibbonToolSaveAs", 1},
        {"OnRibbonToolCOCLanguage", 2},
        {"OnRibbonToolHelp", 1},
        {"OnChoiceCOCClient", 1},
        {"OnChoiceLevel", 1},
        {"OnButtonClickGenerate", 1},
        {"OnButtonClickMarket", 1},
        {"OnCheckSettingChanged", 68},
        {"OnRadioSettingChanged", 3},
        {"OnButtonClickDetails", 1},
        {"OnButtonClickResetStats", 1},
        {"OnChoiceSettingChanged", 36},
        {"OnTextSettingChanged", 87},
        {"OnButtonClickPick", 12},
        {"OnButtonClickOtherTroops", 3},
        {"OnButtonClickTuneParameters", 1},
        {"OnButtonClickMoveUp", 1},
        {"OnButtonClickMoveDown", 1},
        {"OnDonateEditingDone", 1},
        {"OnDonateEditingStarted", 1},
        {"OnDonateStartEditing", 1},
        {"OnDonateValueChanged", 1},
        {"OnChoiceUILanguage", 1},
        {"OnChoiceSkin", 1},
        {"OnButtonClickResetAllSettings", 1},
        {"OnButtonClickBackendPatch", 2},
        {"OnButtonClickRestartBS", 1},
        {"OnButtonClickResolution", 5},
        {"OnButtonClickInstallApk", 1},
        {"OnCheckChristmasVersion", 1},
        {"OnButtonClickCleanNow", 1},
        {"OnButtonClickOpenFolder", 1},
        {"OnButtonClickLogin", 1},
        {"OnButtonClickRegister", 1},
        {"OnButtonClickBulletin", 1},
        {"OnButtonClickModifyPassword", 1},
        {"OnButtonClickUpdateAccountInfo", 1},
        {"OnButtonClickAccountStats", 1},
        {"OnButtonClickQuery", 1},
    };
    std::map<std::string, int> counts;
    for (const auto& call : reached)
        ++counts[call.handler];
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_EQ(rows.size(), 256u);

    // The frame's own rows come first, in this order, each with the id it is caught for.
    const struct {
        const char* handler;
        int id;
    } frameRows[] = {
        {"OnClose", frame->GetId()},
        {"OnIconize", frame->GetId()},
        {"OnLeftButtonDown", frame->GetId()},
        {"OnRibbonToolStartStop", 1022},
        {"OnRibbonToolPause", 1023},
        {"OnRibbonToolShowHideBS", 1024},
        {"OnRibbonToolLoad", 1025},
        {"OnRibbonToolSave", 1026},
        {"OnRibbonToolSaveAs", 1027},
        {"OnRibbonToolCOCLanguage", 1029},
        {"OnRibbonToolCOCLanguage", 1030},
        {"OnRibbonToolHelp", 1031},
    };
    ASSERT_GT(rows.size(), std::size(frameRows));
    for (size_t i = 0; i < std::size(frameRows); ++i) {
        EXPECT_EQ(rows[i].control, nullptr) << "row " << i;
        EXPECT_EQ(reached[i].handler, frameRows[i].handler) << "row " << i;
        EXPECT_EQ(reached[i].id, frameRows[i].id) << "row " << i;
    }

    // Then the controls, in the order they were built: the header's choice, the Account page
    // (built before the window shows), the other pages in notebook order (built behind the shown
    // window), the Match/Combat page (built when first opened); within each, in creation order.
    std::map<const wxEvtHandler*, size_t> created;
    NumberInCreationOrder(&*frame, created);
    const wxWindow* dataView = frame->Donate().m_dataViewDonate;
    const wxWindow* accountPage = frame->Account().m_panelAccount;
    const wxWindow* matchPage = frame->MatchCombat().m_panelMatchCombat;
    const auto buildStep = [&](const wxEvtHandler* control) {
        const auto* window = dynamic_cast<const wxWindow*>(control);
        if (IsOnPage(window, matchPage))
            return 3;
        if (IsOnPage(window, accountPage))
            return 1;
        return IsOnPage(window, frame->Header().m_notebookMain) ? 2 : 0;
    };
    EXPECT_EQ(rows[std::size(frameRows)].control, frame->Header().m_choiceCOCClient);
    size_t previous = 0;
    int previousStep = 0;
    std::vector<std::string> dataViewRows;
    for (size_t i = std::size(frameRows); i < rows.size(); ++i) {
        const wxEvtHandler* control = rows[i].control ? rows[i].control : dataView;
        if (control == dataView)
            dataViewRows.push_back(reached[i].handler);
        const int step = buildStep(control);
        EXPECT_GE(step, previousStep) << "row " << i << ": " << reached[i].handler;
        if (step != previousStep)
            previous = 0;
        previousStep = step;
        ASSERT_EQ(created.count(control), 1u) << "row " << i;
        EXPECT_GE(created[control], previous)
            << "row " << i << ": " << reached[i].handler << " of \""
            << dynamic_cast<const wxWindow*>(control)->GetLabel() << "\"";
        previous = created[control];
    }
    EXPECT_EQ(previousStep, 3) << "the Match/Combat page's rows come last";
    const std::vector<std::string> dataViewOrder = {"OnDonateEditingDone",
                                                    "OnDonateEditingStarted",
                                                    "OnDonateStartEditing",
                                                    "OnDonateValueChanged"};
    EXPECT_EQ(dataViewRows, dataViewOrder);
}

// Once the frame's destruction has begun, nothing a control or the frame raises reaches a
// handler: the subclass's handlers would work on a window that is going away.
TEST(FrameMainConnections, NoHandlerRunsOnceDestructionBegins)
{
    auto* frame = new ProbeFrame;
    const FrameMainConnections rows = frame->Connections();
    ASSERT_FALSE(rows.empty());
    frame->Destroy();
    for (const auto& row : rows)
        RaiseRow(*frame, row);
    EXPECT_TRUE(frame->calls.empty()) << frame->calls.size() << " handler calls, the first "
                                      << frame->calls.front().handler;
    GuiTest::Flush();
}
