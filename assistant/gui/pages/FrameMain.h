#pragma once

// The generated layout of the main window. The constructor builds the frame, the ribbon, the header
// and the Account page, BuildRemainingPages the other pages before the window shows, or
// ShowThenBuildRemainingPages behind the shown window (the Match/Combat page when it is first
// opened). Each binds its value controls to their value members through validators and connects
// the events to the virtual handlers below, whose default only skips the event so the toolkit's
// own processing goes on. The hand-written subclass overrides the handlers and moves the value
// members to and from the settings.
//
// Each page keeps its controls and value members in a struct of its own and is built by its own
// source file (FrameMain<Page>Page.cpp), which writes down each control's connection as it
// creates the control.

#include "assistant/gui/pages/FrameMainAccountPage.h"
#include "assistant/gui/pages/FrameMainConnection.h"
#include "assistant/gui/pages/FrameMainDonatePage.h"
#include "assistant/gui/pages/FrameMainGuiderPage.h"
#include "assistant/gui/pages/FrameMainHeader.h"
#include "assistant/gui/pages/FrameMainMatchPage.h"
#include "assistant/gui/pages/FrameMainOverviewPage.h"
#include "assistant/gui/pages/FrameMainRealtimePage.h"
#include "assistant/gui/pages/FrameMainSystemPage.h"
#include "assistant/gui/pages/FrameMainTrainingPage.h"
#include "assistant/gui/pages/FrameMainUpgradePage.h"
#include "assistant/gui/widgets/BeforeProgramEvents.h"

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/ribbon/toolbar.h>

#include <memory>
#include <span>

class FrameMain : public wxFrame,
                  protected FrameMainHeader,
                  protected FrameMainOverviewPage,
                  protected FrameMainTrainingPage,
                  protected FrameMainMatchPage,
                  protected FrameMainDonatePage,
                  protected FrameMainUpgradePage,
                  protected FrameMainRealtimePage,
                  protected FrameMainSystemPage,
                  protected FrameMainAccountPage,
                  protected FrameMainGuiderPage {
public:
    FrameMain(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
              const wxSize& size, long style);
    ~FrameMain() override;

    // Destruction begins here for a top-level window (the toolkit deletes it later): from now on
    // no event reaches a handler.
    bool Destroy() override;

    // Builds the pages the constructor left out (all but the Account page and the Match/Combat
    // page, which waits until it is opened), connects them, lets the subclass fill them
    // (OnRemainingPagesBuilt) and opens the window at the size that shows them. Once; opening a
    // page that is not built yet calls it too.
    void BuildRemainingPages();
    // Opens the window at the size that shows pages of `pagesSize` (SizeShowingPages once every
    // page was built), shows it and builds the remaining pages behind it, one in each idle time:
    // meanwhile the toolkit draws the window and answers for it. The window keeps that size and
    // its place; a page that needs more scrolls. Any other event (the player's input, another
    // thread's, the window's closing) has the pages all built first, as opening one of them does.
    void ShowThenBuildRemainingPages(wxSize pagesSize);

    FrameMain(const FrameMain&) = delete;
    FrameMain& operator=(const FrameMain&) = delete;

protected:
    // What is connected, in connection order; empty once destruction has begun.
    const FrameMainConnections& Connections() const { return m_connections; }

    // Lays the pages out again for what they hold now (choices the subclass filled, columns it
    // added) and opens the window at the size that shows it, as the constructor did.
    void FitToPages();
    // The window's size that shows the ribbon, the header and every page built so far whole.
    wxSize SizeShowingPages() const;

    // A page built when it is first opened has its controls now, connected; their values are
    // still the ones they were created with.
    virtual void OnPageBuilt(wxWindow& /*page*/) {}
    // The same for the pages BuildRemainingPages built; the window is fitted to them afterwards.
    virtual void OnRemainingPagesBuilt() {}

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnIconize(wxIconizeEvent& event) { event.Skip(); }
    virtual void OnLeftButtonDown(wxMouseEvent& event) { event.Skip(); }
    virtual void OnRibbonToolStartStop(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolPause(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolShowHideBS(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolLoad(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolSave(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolSaveAs(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolCOCLanguage(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnRibbonToolHelp(wxRibbonToolBarEvent& event) { event.Skip(); }
    virtual void OnChoiceCOCClient(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChoiceLevel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickGenerate(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickMarket(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCheckSettingChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRadioSettingChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickDetails(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickResetStats(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChoiceSettingChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTextSettingChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickPick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickOtherTroops(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickTuneParameters(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickMoveUp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickMoveDown(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDonateEditingDone(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDonateEditingStarted(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDonateStartEditing(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDonateValueChanged(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnChoiceUILanguage(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChoiceSkin(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickResetAllSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickBackendPatch(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickRestartBS(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickResolution(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickInstallApk(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCheckChristmasVersion(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickCleanNow(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickOpenFolder(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickLogin(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickRegister(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickBulletin(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickModifyPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickUpdateAccountInfo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickAccountStats(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickQuery(wxCommandEvent& event) { event.Skip(); }

private:
    // The handlers of the settings pages and the buttons told apart by id.
    static FrameMainWiring::SharedHandlers SharedHandlers();

    // The frame, ribbon and header (FrameMain.cpp, FrameMainRibbon.cpp).
    void BuildRibbonBar(const FrameMainWiring& on);
    wxSizer* BuildHeader(const FrameMainWiring& on);
    void LayOutPages();
    // Opens the window as large as it is and as the pages need, inside the work area.
    void OpenShowing(wxSize pagesSize);

    // The builders of the pages BuildRemainingPages builds, in notebook order, and the next one's.
    // Each returns the page it built.
    using PageBuilder = wxWindow& (*)(FrameMain&, const FrameMainWiring&);
    static std::span<const PageBuilder> RemainingPageBuilders();
    void BuildNextRemainingPage();
    void OnIdleBuildNextPage(wxIdleEvent& event);

    // One builder per page, in notebook order; each writes down its controls' connections as it
    // creates them.
    void BuildOverviewPage(const FrameMainWiring& on);
    void BuildTrainingPage(const FrameMainWiring& on);
    // The Match/Combat page holds more controls than any other; it is built when it is first
    // opened, so that the window does not wait for it at start.
    void BuildMatchCombatPage(const FrameMainWiring& on);
    void OnMainPageChanged(wxBookCtrlEvent& event);
    void BuildDonatePage(const FrameMainWiring& on);
    void BuildUpgradePage(const FrameMainWiring& on);
    void BuildRealtimePage();
    void BuildSystemPage(const FrameMainWiring& on);
    void BuildAccountPage(const FrameMainWiring& on);
    void BuildGuiderPage();

    // Connects the rows from the given one on.
    void ConnectEvents(size_t firstRow = 0);
    void DisconnectEvents();

    // What is connected, kept so that exactly that is disconnected.
    FrameMainConnections m_connections;
    // The ribbon's row and the header in it, which the opening size must show.
    wxSizer* m_topRow = nullptr;
    wxSizer* m_header = nullptr;
    bool m_remainingPagesBuilt = false;
    size_t m_remainingPagesMade = 0;
    // The first of their rows.
    size_t m_firstRemainingRow = 0;
    bool m_buildingPage = false;
    // While the shown window builds its pages behind it.
    std::unique_ptr<BeforeProgramEvents> m_pagesFirst;
    bool m_matchCombatBuilt = false;
};
