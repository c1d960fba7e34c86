#pragma once

// A FrameMain subclass for tests: it overrides every handler to record which one ran and with
// which window id, and opens the page structs to the tests.

#include "assistant/gui/pages/FrameMain.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <string>
#include <vector>

struct HandlerCall {
    std::string handler;
    int id;
};

class ProbeFrame : public FrameMain {
public:
    // What the subclass passes: no parent, any id, the title, 586 x 726, the default frame style.
    explicit ProbeFrame(GuiTest::Pages pages = GuiTest::Pages::EachOpened);

    std::vector<HandlerCall> calls;

    using FrameMain::Connections;

    FrameMainHeader& Header() { return *this; }
    FrameMainOverviewPage& Overview() { return *this; }
    FrameMainTrainingPage& Training() { return *this; }
    FrameMainMatchPage& MatchCombat() { return *this; }
    FrameMainDonatePage& Donate() { return *this; }
    FrameMainUpgradePage& Upgrade() { return *this; }
    FrameMainRealtimePage& Realtime() { return *this; }
    FrameMainSystemPage& System() { return *this; }
    FrameMainAccountPage& Account() { return *this; }
    FrameMainGuiderPage& Guider() { return *this; }

protected:
    void OnRemainingPagesBuilt() override { calls.push_back({"OnRemainingPagesBuilt", wxID_ANY}); }
    // The close request is recorded and neither skipped nor vetoed, so the frame stays.
    void OnClose(wxCloseEvent& event) override { Record("OnClose", event); }

#define QUILLFERN_PROBE(Handler, Event)                                                         \
    void Handler(Event& event) override                                                         \
    {                                                                                           \
        Record(#Handler, event);                                                                \
        event.Skip();                                                                           \
    }
    QUILLFERN_PROBE(OnIconize, wxIconizeEvent)
    QUILLFERN_PROBE(OnLeftButtonDown, wxMouseEvent)
    QUILLFERN_PROBE(OnRibbonToolStartStop, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolPause, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolShowHideBS, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolLoad, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolSave, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolSaveAs, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolCOCLanguage, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnRibbonToolHelp, wxRibbonToolBarEvent)
    QUILLFERN_PROBE(OnChoiceCOCClient, wxCommandEvent)
    QUILLFERN_PROBE(OnChoiceLevel, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickGenerate, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickMarket, wxCommandEvent)
    QUILLFERN_PROBE(OnCheckSettingChanged, wxCommandEvent)
    QUILLFERN_PROBE(OnRadioSettingChanged, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickDetails, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickResetStats, wxCommandEvent)
    QUILLFERN_PROBE(OnChoiceSettingChanged, wxCommandEvent)
    QUILLFERN_PROBE(OnTextSettingChanged, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickPick, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickOtherTroops, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickTuneParameters, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickMoveUp, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickMoveDown, wxCommandEvent)
    QUILLFERN_PROBE(OnDonateEditingDone, wxDataViewEvent)
    QUILLFERN_PROBE(OnDonateEditingStarted, wxDataViewEvent)
    QUILLFERN_PROBE(OnDonateStartEditing, wxDataViewEvent)
    QUILLFERN_PROBE(OnDonateValueChanged, wxDataViewEvent)
    QUILLFERN_PROBE(OnChoiceUILanguage, wxCommandEvent)
    QUILLFERN_PROBE(OnChoiceSkin, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickResetAllSettings, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickBackendPatch, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickRestartBS, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickResolution, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickInstallApk, wxCommandEvent)
    QUILLFERN_PROBE(OnCheckChristmasVersion, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickCleanNow, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickOpenFolder, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickLogin, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickRegister, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickBulletin, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickModifyPassword, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickUpdateAccountInfo, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickAccountStats, wxCommandEvent)
    QUILLFERN_PROBE(OnButtonClickQuery, wxCommandEvent)
#undef QUILLFERN_PROBE

private:
    void Record(const char* handler, const wxEvent& event)
    {
        calls.push_back({handler, event.GetId()});
    }
};

// A control, one of its events and the handler the frame must route it to.
struct Route {
    wxWindow* control;
    wxEventType type;
    const char* handler;
};

// Raises each route's event and expects exactly one handler call: the route's, with the
// control's id. Page tests list their routes and call this.
void ExpectEachRouteReachesItsHandler(ProbeFrame& frame, const std::vector<Route>& routes);
