#pragma once

#include "assistant/gui/mainwindow/AccountRequests.h"
#include "assistant/gui/mainwindow/DonateListModel.h"
#include "assistant/gui/mainwindow/LatestFrame.h"
#include "assistant/gui/mainwindow/PagesSizeRecord.h"
#include "assistant/gui/mainwindow/SettingsBinding.h"
#include "assistant/gui/mainwindow/StatsTexts.h"
#include "assistant/gui/pages/FrameMain.h"
#include "assistant/gui/widgets/StartupBoxes.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/LockedContainers.h"
#include "engine/log/ILog.h"
#include "engine/log/LocalTime.h"
#include "protocol/IAIPresent.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/UIMessage.h"
#include "records/SettingsRecords.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace GUIFrameMainTables {
struct SListColumn;
}

namespace Platform {
class RegistryStore;
}

// The robot thread's word to the main window that a screenshot waits in its LatestFrame.
wxDECLARE_EVENT(wxEVT_SCREENSHOT, wxThreadEvent);
// Another thread's word to the main window that a UI message came while its queue timer slept.
wxDECLARE_EVENT(wxEVT_UI_QUEUE_WAKE, wxThreadEvent);

// The program's main window: the generated layout with the behaviour written by hand. It is the
// robot's presenter (screenshots and UI messages arrive through IAIPresent on the robot thread) and
// the log system's listener (every line arrives on the thread that writes it); both only queue
// what they get, and the main thread shows it: screenshots through the toolkit's event queue,
// messages through `uiPacketQueue`, which a 100 ms timer empties into the receiver's slots. The
// timer sleeps after a tick that found nothing, until the next message comes; a log line wakes it
// only while the log can be seen (or when many lines wait), as nobody would see it otherwise.
//
// The commands of the ribbon and the pages live in files of their own (GUIFrameMain<Area>.cpp),
// one file per group of handlers.
class GUIFrameMain : public FrameMain,
                     public Tamsel::ILogListener,
                     public IAIPresent,
                     public ProtocolUILogic_Client::ICallbackReceiver {
public:
    // Makes the tray icon of the window; the application's, which knows its menu.
    using TrayIconFactory = std::function<wxTaskBarIcon*(GUIFrameMain& window)>;

    static constexpr int kUIQueueTimerId = 900;
    static constexpr int kUIQueuePeriodMs = 100;

    // A UI message with the time it was posted: a log line shows when it came, however long it
    // waited in the queue.
    struct SPostedMessage {
        Tamsel::PacketPtr packet;
        Tamsel::SLocalTime postedAt;
    };

    // Called once the window's own widgets are built and before it reaches the robot or writes a
    // line: the application may still be starting those beside the building. Throwing from it
    // gives the window up.
    using ServicesWait = std::function<void()>;

    // Needs the application's services, the robot with its data table, the emulator manager and
    // (for its lines to be written) the log manager. Without a factory, or on a desktop without a
    // notification area, the window has no tray icon; it is made with the pages built after the
    // constructor (BuildRemainingPages).
    explicit GUIFrameMain(wxWindow* parent, const TrayIconFactory& makeTrayIcon = {},
                          const ServicesWait& waitForServices = {});
    ~GUIFrameMain() override;
    // From here on the window's hiding no longer catches the Realtime page up: the toolkit hides a
    // window that goes while another one stays, and the lines put into the list then raised events
    // on the window while the toolkit was still going through its handlers of the hiding.
    bool Destroy() override;

    GUIFrameMain(const GUIFrameMain&) = delete;
    GUIFrameMain& operator=(const GUIFrameMain&) = delete;

    // Minimising may hide the window only when the tray icon can bring it back.
    bool HasTrayIcon() const { return taskBarIcon != nullptr; }

    // "<application title> - <settings file name>" ("Default settings" until a file is loaded or
    // saved), with "*" while the settings are modified.
    void UpdateTitle();

    // The end asked from outside the window (a signal): the close without its questions. Settings
    // not saved stay unsaved, and the log says so.
    void CloseWithoutQuestions();

    // Shows the window where it stays and as large as it stays: at the size that shows every page.
    // Where an earlier start measured that size for the same layout, the window shows at once and
    // builds its pages behind it; otherwise it shows once they are built, and measures them.
    void ShowWithEveryPage();
    // Tells what the start found, in boxes over the window once it shows: first `foundBefore`, what
    // was found before the window was made, then what the window found as it was made (the
    // emulator, the settings file).
    void TellStartupFindings(StartupBoxes foundBefore = {});

    // IAIPresent, any thread.
    void OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* pixels,
                      std::uint32_t byteCount) override;
    void OnScreenshot(HBITMAP bitmap) override;
    void PostPacket(const Tamsel::PacketPtr& packet) override;

    // ILogListener, on the logging thread: the "Logic" lines become LogMessage packets, timed as
    // they come.
    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

    // The receiver, on the main thread.
    void On_RobotRunningChanged(bool running) override;
    void On_BSVisibleChanged(bool shown) override;
    void On_RobotPausedChanged(bool paused) override;
    void On_LogMessage(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& text) override;
    void On_StatsUpdated(const UIStatsRecord& stats) override;
    void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) override;
    void On_AccountInfoChanged() override;
    void On_ResponseOperationHistory(Tamsel::Packet& encodedHistory) override;
    void On_ClearPickedBuilding(std::int32_t index) override;
    void On_BulletinMsg(const Tamsel::String& text, std::int32_t value) override;
    void On_MarketListsChanged(std::int32_t listKind, std::int32_t value) override;
    void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) override;
    void On_InventoryDataDownloaded(Tamsel::Packet& encodedSettings) override;
    // A box that a game state wants shown; the robot thread must not show it itself.
    void On_ShowAlert(const Tamsel::String& caption, const Tamsel::String& text, std::int32_t severity) override;

    // The log list keeps the newest rows up to this many: an unattended run would grow it forever.
    static constexpr int kMaxLogRows = 5000;

protected:
    // Takes the window out of the robot's and the log's outlets, waiting for a call another thread
    // has begun: nothing reaches the window afterwards. The destructor does it; a class derived
    // from this one does it first in its own, since a call through an outlet that comes while this
    // class's destructor has begun finds the object no longer of the derived type.
    void DetachFromOtherThreads();

    // Commands (GUIFrameMainCommands.cpp).
    void OnRibbonToolStartStop(wxRibbonToolBarEvent& event) override;
    void OnRibbonToolHelp(wxRibbonToolBarEvent& event) override;

    // Account commands (GUIFrameMainAccountCommands.cpp).
    void OnButtonClickLogin(wxCommandEvent& event) override;
    void OnButtonClickRegister(wxCommandEvent& event) override;
    void OnButtonClickModifyPassword(wxCommandEvent& event) override;
    void OnButtonClickUpdateAccountInfo(wxCommandEvent& event) override;
    void OnButtonClickAccountStats(wxCommandEvent& event) override;
    void OnButtonClickQuery(wxCommandEvent& event) override;

    // Window and editor commands (GUIFrameMainWindowCommands.cpp).
    void OnButtonClickBulletin(wxCommandEvent& event) override;
    void OnChoiceSkin(wxCommandEvent& event) override;
    void OnButtonClickMarket(wxCommandEvent& event) override;
    void OnButtonClickDetails(wxCommandEvent& event) override;
    void OnButtonClickOtherTroops(wxCommandEvent& event) override;
    void OnButtonClickTuneParameters(wxCommandEvent& event) override;

    // Robot and emulator commands (GUIFrameMainRobotCommands.cpp, GUIFrameMainEmulatorCommands.cpp,
    // GUIFrameMainPick.cpp).
    void OnRibbonToolPause(wxRibbonToolBarEvent& event) override;
    void OnRibbonToolShowHideBS(wxRibbonToolBarEvent& event) override;
    void OnRibbonToolCOCLanguage(wxRibbonToolBarEvent& event) override;
    void OnChoiceCOCClient(wxCommandEvent& event) override;
    void OnChoiceLevel(wxCommandEvent& event) override;
    void OnButtonClickResetStats(wxCommandEvent& event) override;
    void OnButtonClickPick(wxCommandEvent& event) override;
    void OnLeftButtonDown(wxMouseEvent& event) override;
    void OnChoiceUILanguage(wxCommandEvent& event) override;
    void OnButtonClickBackendPatch(wxCommandEvent& event) override;
    void OnButtonClickRestartBS(wxCommandEvent& event) override;
    void OnButtonClickResolution(wxCommandEvent& event) override;
    void OnButtonClickInstallApk(wxCommandEvent& event) override;
    void OnCheckChristmasVersion(wxCommandEvent& event) override;
    void OnButtonClickCleanNow(wxCommandEvent& event) override;
    void OnButtonClickOpenFolder(wxCommandEvent& event) override;
    void OnIconize(wxIconizeEvent& event) override;
    void OnClose(wxCloseEvent& event) override;
    // Virtual: the tests see what would be opened instead of a file manager.
    virtual void OpenInShell(const Tamsel::WString& target);

    // The main thread's side of the hand-over (GUIFrameMainPresent.cpp).
    void OnUIQueueTimer(wxTimerEvent& event);
    void OnUIQueueWake(wxThreadEvent& event);
    void OnScreenshotEvent(wxThreadEvent& event);
    // The Realtime page (the live view and the log) can be seen: it is in front of a window that
    // is shown and not minimised.
    bool RealtimePageInSight() const;
    // Whenever the Realtime page may have come into sight: brings the live view and the log list
    // up to what arrived while it could not be seen.
    void OnRealtimePageMayBeInSight(wxEvent& event);
    void CatchUpRealtimePage();
    // Converts the waiting screenshot into the live view when it can be seen. Called as a
    // screenshot arrives and when the page may have come into sight.
    void ShowNewestScreenshot();
    // Moves the log lines that wait for the list into it, dropping its oldest rows beyond
    // kMaxLogRows. Called when the list can be seen.
    void ShowWaitingLogLines();
    // Scrolls the log list to its newest line when a line came since the last scroll and the list
    // can be seen.
    void ShowNewestLogLine();

    // The record's values into the bound members and on into the controls; `reloadingSettings`
    // tells the change handlers meanwhile that the change is not the player's.
    void PushSettingsIntoWidgets();
    // The same for a page built when first opened: its choices exist now, so the record's values
    // are taken into their range again before the page shows them.
    void OnPageBuilt(wxWindow& page) override;
    // The pages built after the constructor get what the constructor gives the Account page:
    // their columns, choices and labels, then every setting. Sound, the tray icon and the queue
    // timer that moves the robot's messages into the pages start with them.
    void OnRemainingPagesBuilt() override;

    // Settings binding and files (GUIFrameMainSettings.cpp). The pages whose members are bound.
    SettingsBindingPages BoundPages();
    // The record into the bound members,
    // the donate table and the Pick labels; the caller then moves the members into the controls.
    void TransferSettingsToWidgets();
    // The bound members into the record, corrected; marks the settings modified.
    void TransferSettingsFromWidgets();
    void OnCheckSettingChanged(wxCommandEvent& event) override;
    void OnRadioSettingChanged(wxCommandEvent& event) override;
    void OnChoiceSettingChanged(wxCommandEvent& event) override;
    void OnTextSettingChanged(wxCommandEvent& event) override;
    void OnRibbonToolLoad(wxRibbonToolBarEvent& event) override;
    void OnRibbonToolSave(wxRibbonToolBarEvent& event) override;
    void OnRibbonToolSaveAs(wxRibbonToolBarEvent& event) override;
    void OnButtonClickGenerate(wxCommandEvent& event) override;
    void OnButtonClickResetAllSettings(wxCommandEvent& event) override;
    void OnButtonClickMoveUp(wxCommandEvent& event) override;
    void OnButtonClickMoveDown(wxCommandEvent& event) override;
    void OnDonateValueChanged(wxDataViewEvent& event) override;
    void OnDonateEditingDone(wxDataViewEvent&) override {}
    void OnDonateEditingStarted(wxDataViewEvent&) override {}
    void OnDonateStartEditing(wxDataViewEvent&) override {}
    // The file the player picks in a file dialog of the caption, wildcard and style; empty when
    // cancelled. Virtual: the toolkit's file chooser fills in its answer later than a test could
    // give it.
    virtual Tamsel::WString ChooseFile(const wxString& caption, const wxString& wildcard, long style);
    // Writes the settings to the file and shows the outcome in the title or a box; a box says where
    // the bytes of a file with other settings that it wrote over were kept.
    void SaveSettingsTo(const Tamsel::WString& path);
    // Whether the player lets the settings in use replace a file that holds other settings.
    bool PlayerAgreesToReplace(const Tamsel::WString& path, EOtherSettings other);
    // "<file with its folder> was refused when it was loaded", or why else it holds other settings.
    static wxString OtherSettingsClause(const Tamsel::WString& path, EOtherSettings other);
    // The donate table's rules into the record after a change in the table.
    void CopyDonateRulesToSettings();
    // Moves the selected rule by the model's move, `step` rows, keeping it selected.
    void MoveSelectedDonateRule(bool (DonateListModel::*move)(const wxDataViewItem&), int step);

    // Kept for the pages built after the constructor, which make the icon.
    TrayIconFactory makeTrayIcon;
    wxTaskBarIcon* taskBarIcon = nullptr;
    bool reloadingSettings = false;
    wxTimer uiQueueTimer;
    // Set by the close handler; from then on log lines are no longer shown. Read by logging threads.
    std::atomic<bool> closing{false};
    // The queue timer was stopped for want of messages: the next one posted starts it again.
    // Guarded by uiQueueSleepMutex, so that a message posted as the timer stops is never left.
    bool uiQueueAsleep = false;
    std::mutex uiQueueSleepMutex;
    // A tick of the queue timer is under way: a message box of a handler runs the event loop, and
    // the ticks meanwhile must leave the queue to it.
    bool drainingQueue = false;
    // A Pick has the mouse captured; the next left-button press anywhere is the building's place.
    bool picking = false;
    // The Pick button whose building is being picked.
    int pickingId = 0;
    // Where the emulator's window stood before Show/Hide moved it off screen; -1, -1 while it has
    // not been moved.
    wxPoint emulatorPlaceOnScreen{-1, -1};
    std::map<int, wxString> operationNames;
    Tamsel::LockedQueue<SPostedMessage> uiPacketQueue;
    // The time of the message being dispatched; a log line given to On_LogMessage directly is
    // timed as it arrives.
    std::optional<Tamsel::SLocalTime> dispatchedMessageTime;
    // What RealtimePageInSight() said when the window or its pages last changed; read by the
    // logging threads.
    std::atomic<bool> realtimePageInSight{false};
    // The newest screenshot from the robot, and the one the live view was last given (its buffer
    // goes back to the robot's side with the next take).
    LatestFrame latestScreenshot;
    SScreenshotFrame shownScreenshot;
    // A log line as the list will show it, kept while the list is out of sight: putting a row into
    // the list measures its text, which nobody needs before the list is seen.
    struct SWaitingLogLine {
        Tamsel::SLocalTime time;
        std::int32_t level;
        wxString text;
    };
    // Oldest first, at most kMaxLogRows: older ones would be dropped from the list at once.
    std::deque<SWaitingLogLine> waitingLogLines;
    // Lines came into the log list since it was last scrolled to its newest.
    bool logScrollOwed = false;
    std::map<Tamsel::String, wxColour> colourTable;
    wxBitmap bitmapShow;
    wxBitmap bitmapHide;
    wxBitmap bitmapStart;
    wxBitmap bitmapStop;
    wxBitmap bitmapPause;
    wxBitmap bitmapPaused;
    wxObjectDataPtr<DonateListModel> donateModel;
    QueryQuota queryQuota;
    // Opening the audio output can take long (a sound server slow to answer or to refuse): the
    // sound library starts, and the robot's sounds load, on a thread of their own while the window
    // is built and shown.
    std::future<void> soundStart;
    // What the pages' size is kept for; no version while the window was not shown with every page.
    SPagesLayout pagesLayout;

private:
    // Queues a message; starts the sleeping queue timer if `wake` says so (any thread).
    void _Post(const Tamsel::PacketPtr& packet, bool wake);
    // The queue timer runs again, whether it slept or not (main thread).
    void _WakeQueueTimer();

    // The steps of the constructor that have more than a line to them (GUIFrameMain.cpp).
    void _LogVersion();
    void _FillTrainingChoices();
    void _LoadToolBitmaps();
    void _CreateTrayIcon();
    void _AddListColumns(wxListCtrl& list, std::span<const GUIFrameMainTables::SListColumn> columns);
    void _AddDonateColumns();
    void _FillOperationNames();
    void _LogStartupLines();
    void _ShowRegistryChoices();
    void _CheckEmulator();
    // Until the sound library has started and the robot's sounds are loaded.
    void _WaitForSounds();
    void _OpenHelpOnNewVersion();
    // Keeps the size the pages need for the next start, when it is not what was kept.
    void _RememberPagesSize();
    // The record's values into the bound members and on into the controls built in that part of
    // the window, with `reloadingSettings` set.
    void _ShowSettingsOn(wxWindow& part);
    // What could not be used of the files the program keeps (GUIFrameMainFileReports.cpp). The
    // settings file that start-up could not load: a box as Load shows it, once the window shows,
    // and its log lines on the Realtime page.
    void _TellSettingsRefusedAtStart();
    // The registry's damage, told in a box when the main loop next runs, however late it is found.
    void _ListenForRegistryDamage();
    void _StopListeningForRegistryDamage();
    void _TellRegistryDamage();
    void _ShowRegistryDamage(const std::string& report);
    // Checks the game language's tool of the language and unchecks the other.
    void _ShowGameLanguage(std::int32_t language);
    // Every statistics box but the town hall's (GUIFrameMainReceiver.cpp).
    void _ShowStatsTexts(const SStatsTexts& texts);
    // The close's questions: the robot still working, the settings not saved (GUIFrameMainClose.cpp).
    bool _PlayerAgreesToClose();
    // The close once it may go on: the other windows and this one go, the robot is told.
    void _Close();
    // Show/Hide of an emulator that is moved out of sight rather than hidden: out when its window
    // is on screen, else back where it was (GUIFrameMainEmulatorCommands.cpp). A move that got no
    // answer is looked at again once the window answers. False when no move was asked: there is no
    // window, or it gave no place.
    bool _MoveEmulatorInOrOutOfSight(HWND window);
    // Pick (GUIFrameMainPick.cpp). Shows the emulator's window when it is hidden or minimised;
    // false when it did not answer or there is none (the log says which).
    bool _BringEmulatorUpForPick();
    void _BeginPick(int buttonId);
    void _EndPick();
    void _OnPickCaptureLost(wxMouseCaptureLostEvent& event);

    // The registry whose damage the window tells; none before the window listens and after it
    // stopped.
    Platform::RegistryStore* damageReportingRegistry = nullptr;
    // What the window found as it was made, for TellStartupFindings.
    StartupBoxes startupBoxes;

    wxDECLARE_EVENT_TABLE();
};
