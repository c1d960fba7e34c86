#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/GUIFrameMainTables.h"
#include "assistant/gui/mainwindow/LogListenerOutlet.h"
#include "assistant/gui/widgets/ListColumns.h"
#include "assistant/gui/widgets/ProgramIcon.h"
#include "assistant/gui/widgets/TroopNames.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/log/Logging.h"
#include "engine/text/StringUtil.h"
#include "platform/sound/SoundLibrary.h"

#include <wx/log.h>
#include <wx/settings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace GUIFrameMainTables;

// Lines written while the window is built carry the constructor's name, whichever step writes them.
void LogFromConstructor(Tamsel::ILog* log, std::int32_t level, std::string_view text)
{
    if (log && log->IsLevelEnabled(level))
        log->Log(level, __FILE__, __LINE__, "GUIFrameMain::GUIFrameMain", text);
}

void LogToLogic(std::int32_t level, std::string_view text)
{
    LogFromConstructor(Tamsel::FindLog("Logic"), level, text);
}

// The name of the file with its extension, without its folder.
wxString FileNameOf(const Tamsel::WString& path)
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(path, utf8);
    return wxString::FromUTF8(std::filesystem::path(std::string(utf8.begin(), utf8.end())).filename().string());
}

void AppendTranslated(wxChoice* choice, std::span<const char* const> items)
{
    for (const char* item : items)
        choice->Append(wxGetTranslation(item));
}

} // namespace

wxBEGIN_EVENT_TABLE(GUIFrameMain, FrameMain)
    EVT_TIMER(GUIFrameMain::kUIQueueTimerId, GUIFrameMain::OnUIQueueTimer)
wxEND_EVENT_TABLE()

GUIFrameMain::GUIFrameMain(wxWindow* parent, const TrayIconFactory& makeTrayIcon, const ServicesWait& waitForServices)
    : FrameMain(parent, wxID_ANY, _("COC Quillfern"), wxDefaultPosition, wxSize(586, 726),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      makeTrayIcon(makeTrayIcon),
      uiQueueTimer(this, kUIQueueTimerId)
{
    if (waitForServices)
        waitForServices();
    ApplicationServices& app = ApplicationServices::getSingleton();
    Robot& robot = Robot::getSingleton();

    SetIcon(ProgramIcon());
    _LogVersion();
    app.title += ": " + WxStringToUtf8(ProgramVersion());
    Bind(wxEVT_SCREENSHOT, &GUIFrameMain::OnScreenshotEvent, this);
    Bind(wxEVT_UI_QUEUE_WAKE, &GUIFrameMain::OnUIQueueWake, this);
    // A Realtime page coming back into sight shows the newest screenshot and log line at once.
    Bind(wxEVT_SHOW, &GUIFrameMain::OnRealtimePageMayBeInSight, this);
    m_notebookMain->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &GUIFrameMain::OnRealtimePageMayBeInSight, this);

    // From here on lines and robot messages reach the window; they wait in its queues until the
    // main loop runs.
    LogListenerOutlet::Instance().Set(this);
    if (Tamsel::LogManager* logs = Tamsel::LogManager::getSingletonPtr())
        logs->SetLogListener(&LogListenerOutlet::Instance());
    robot.present.Set(this);

    for (const SLevelColour& colour : LevelColours())
        colourTable[colour.name] = wxColour(colour.red, colour.green, colour.blue);
    // Level 9, Intermediate, Gold and Elixir.
    m_specialistLevel = 4;
    m_specialistStage = 1;
    m_specialistPrefer = 0;
    UpdateTitle();
    _AddListColumns(*m_listActivities, ActivityColumns());
    FitToPages();
    _FillOperationNames();
    _LogStartupLines();
    _ShowRegistryChoices();
    _CheckEmulator();
    _ShowSettingsOn(*this);
    _TellSettingsRefusedAtStart();
    _ListenForRegistryDamage();
    _OpenHelpOnNewVersion();
}

void GUIFrameMain::OnRemainingPagesBuilt()
{
    // Loading the sound libraries beside the window's start slowed it down: they load on a thread of
    // their own.
    soundStart = std::async(std::launch::async, [&robot = Robot::getSingleton()] {
        Tamsel::EnsureThreadSignalStack();
        if (!Platform::BASS_Init(-1, 44100, 0, nullptr, nullptr))
            LogFromConstructor(Tamsel::FindDefaultLog(), Tamsel::LOG_LEVEL_ERROR, "BASS_Init Failed!");
        robot._LoadSounds();
    });
    _LoadToolBitmaps();
    _CreateTrayIcon();
    m_labelStatisticsCorner->SetLabel(ProgramVersion());
    // The backend patch is offered for the emulator versions that need it.
    const bool patchable = BSManager::getSingleton().IsVersionGreaterThan(0, 9, 0, 0);
    m_buttonBackendPatch->Show(patchable);
    m_buttonBackendUnPatch->Show(patchable);
    _FillTrainingChoices();
    _AddListColumns(*m_listLog, LogColumns());
    _AddDonateColumns();
    m_imageShowerRealtime->ClearBackground();
    PushSettingsIntoWidgets();
    // The messages that came meanwhile wait in the queue for the pages that show them.
    uiQueueTimer.Start(kUIQueuePeriodMs);
    _RememberPagesSize();
}

void GUIFrameMain::ShowWithEveryPage()
{
    pagesLayout = {WxStringToUtf8(ProgramVersion()).c_str(), SizeShowingPages()};
    if (const std::optional<wxSize> pagesSize =
            RememberedPagesSize(BSManager::getSingleton().GetProgramKey(), pagesLayout)) {
        ShowThenBuildRemainingPages(*pagesSize);
        return;
    }
    // Shown before its size is known, the window would grow and move once the pages were there, and
    // a press meanwhile would miss.
    BuildRemainingPages();
    Show(true);
}

void GUIFrameMain::TellStartupFindings(StartupBoxes foundBefore)
{
    foundBefore.ShowOver(this);
    startupBoxes.ShowOver(this);
}

void GUIFrameMain::_RememberPagesSize()
{
    if (pagesLayout.version.empty())
        return;
    Platform::RegKey& key = BSManager::getSingleton().GetProgramKey();
    const wxSize pagesSize = SizeShowingPages();
    if (RememberedPagesSize(key, pagesLayout) != pagesSize)
        RememberPagesSize(key, pagesLayout, pagesSize);
}

bool GUIFrameMain::Destroy()
{
    Unbind(wxEVT_SHOW, &GUIFrameMain::OnRealtimePageMayBeInSight, this);
    return FrameMain::Destroy();
}

GUIFrameMain::~GUIFrameMain()
{
    // A window may not go while it holds the mouse.
    if (picking)
        _EndPick();
    // The notebook outlives this part of the window and changes pages as it goes.
    m_notebookMain->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &GUIFrameMain::OnRealtimePageMayBeInSight, this);
    _WaitForSounds();
    Platform::BASS_Free();
    DetachFromOtherThreads();
    delete taskBarIcon;
    taskBarIcon = nullptr;
}

void GUIFrameMain::_WaitForSounds()
{
    if (soundStart.valid())
        soundStart.wait();
}

void GUIFrameMain::DetachFromOtherThreads()
{
    _StopListeningForRegistryDamage();
    if (Robot* robot = Robot::getSingletonPtr())
        robot->present.Set(nullptr);
    LogListenerOutlet& outlet = LogListenerOutlet::Instance();
    if (Tamsel::LogManager* logs = Tamsel::LogManager::getSingletonPtr(); logs && logs->GetLogListener() == &outlet)
        logs->SetLogListener(nullptr);
    outlet.Set(nullptr);
}

void GUIFrameMain::UpdateTitle()
{
    const ApplicationServices& app = ApplicationServices::getSingleton();
    const Tamsel::WString path = app.settingsPath.empty() ? Tamsel::WString(u"Untitiled.coc") : app.settingsPath;
    // Until a file is loaded or saved, none is in use, whatever Save would write.
    wxString name = app.settingsFromFile ? FileNameOf(path) : _("Default settings");
    if (const std::optional<Tamsel::WString> refused = app.RefusedFileStoodInFor())
        name += " (" + wxString::Format(_("%s was refused"), FileNameOf(*refused)) + ")";
    SetTitle(Utf8ToWxString(app.title) + " - " + name + (app.settingsModified ? "*" : ""));
}

void GUIFrameMain::_LogVersion()
{
    const wxString line = "Version: " + ProgramVersion() + ", Compile Date: " + BuildDate();
    LogFromConstructor(Tamsel::FindDefaultLog(), Tamsel::LOG_LEVEL_INFO, WxStringToUtf8(line));
}

void GUIFrameMain::_FillTrainingChoices()
{
    for (wxChoice* choice : {m_choiceBarracks1Training1, m_choiceBarracks1Training2, m_choiceBarracks1Rest,
                             m_choiceBarracks2Training1, m_choiceBarracks2Training2, m_choiceBarracks2Rest,
                             m_choiceBarracks3Training1, m_choiceBarracks3Training2, m_choiceBarracks3Rest,
                             m_choiceBarracks4Training1, m_choiceBarracks4Training2, m_choiceBarracks4Rest})
        AppendTranslated(choice, BarracksTroops());
    for (wxChoice* choice : {m_choiceDarkBarracks1Training1, m_choiceDarkBarracks1Training2, m_choiceDarkBarracks1Rest,
                             m_choiceDarkBarracks2Training1, m_choiceDarkBarracks2Training2, m_choiceDarkBarracks2Rest})
        AppendTranslated(choice, DarkBarracksTroops());
    AppendTranslated(m_choiceSpellFactory, Spells());
    AppendTranslated(m_choiceDarkSpellFactory, DarkSpells());
}

void GUIFrameMain::_LoadToolBitmaps()
{
    // A missing image leaves its tool without one; nobody is told.
    wxLogNull quiet;
    const struct {
        wxBitmap* bitmap;
        const char* file;
    } images[] = {
        {&bitmapShow, "./data/res/show_48.png"},   {&bitmapHide, "./data/res/hide_48.png"},
        {&bitmapStart, "./data/res/start_48.png"}, {&bitmapStop, "./data/res/stop_48.png"},
        {&bitmapPause, "./data/res/pause.png"},    {&bitmapPaused, "./data/res/paused.png"},
    };
    for (const auto& image : images)
        image.bitmap->LoadFile(image.file, wxBITMAP_TYPE_PNG);
}

void GUIFrameMain::_CreateTrayIcon()
{
    // Without a notification area a hidden window could not be brought back: no tray icon then.
    if (!makeTrayIcon || !wxTaskBarIcon::IsAvailable())
        return;
    taskBarIcon = makeTrayIcon(*this);
    if (taskBarIcon && !taskBarIcon->SetIcon(ProgramIcon(), _("COC Quillfern")))
        wxLogError("Could not set icon.");
}

void GUIFrameMain::_AddListColumns(wxListCtrl& list, std::span<const SListColumn> columns)
{
    std::vector<wxString> widestCells;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        list.InsertColumn(static_cast<long>(column), wxGetTranslation(columns[column].header));
        list.SetColumnWidth(static_cast<int>(column), columns[column].width);
        widestCells.emplace_back(columns[column].widestCell ? columns[column].widestCell : "");
    }
    FitColumnsToTitlesAndWidestCells(list, widestCells);
}

void GUIFrameMain::_AddDonateColumns()
{
    donateModel = new DonateListModel;
    m_dataViewDonate->AssociateModel(donateModel.get());
    // The toolkit fits each column to its title and cells only once the page shows: the view asks
    // beforehand for the room they take (each title or its widest cell, whichever is wider, and a
    // margin of two characters), so that no column lies beyond its right edge.
    int troopNames = 0;
    for (std::size_t troop = 0; troop < ApplicationServices::getSingleton().troopNames.size(); ++troop) {
        const wxString name = TroopDisplayName(static_cast<std::int32_t>(troop));
        troopNames = std::max(troopNames, m_dataViewDonate->GetTextExtent(name).x);
    }
    const int margin = 2 * m_dataViewDonate->GetCharWidth();
    int columns = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_dataViewDonate) +
                  m_dataViewDonate->GetSize().x - m_dataViewDonate->GetClientSize().x;
    for (const SDonateColumn& column : DonateColumns()) {
        const wxString header = wxGetTranslation(column.header);
        const int cells = column.toggle ? 0 : troopNames;
        columns += std::max(m_dataViewDonate->GetTextExtent(header).x, cells) + margin;
        if (column.toggle)
            m_dataViewDonate->AppendToggleColumn(header, column.modelColumn, wxDATAVIEW_CELL_ACTIVATABLE,
                                                 wxCOL_WIDTH_AUTOSIZE, wxALIGN_CENTER, wxDATAVIEW_COL_RESIZABLE);
        else
            m_dataViewDonate->AppendTextColumn(header, column.modelColumn, wxDATAVIEW_CELL_INERT,
                                               wxCOL_WIDTH_AUTOSIZE, wxALIGN_NOT, wxDATAVIEW_COL_RESIZABLE);
    }
    m_dataViewDonate->SetMinSize(wxSize(columns, m_dataViewDonate->GetMinSize().y));
}

void GUIFrameMain::_FillOperationNames()
{
    for (const SOperationName& operation : OperationNames())
        operationNames[operation.code] = wxGetTranslation(operation.name);
}

void GUIFrameMain::_LogStartupLines()
{
    const ApplicationServices& app = ApplicationServices::getSingleton();
    BSManager& emulator = BSManager::getSingleton();
    LogToLogic(Tamsel::LOG_LEVEL_INFO, "Welcome to Quillfern! Have a good time!");
    LogToLogic(Tamsel::LOG_LEVEL_WARNING, "This robot requires BlackStacks 0.8.10.3096 or above.");
    LogToLogic(Tamsel::LOG_LEVEL_INFO, "This robot requires default BlackStacks desktop.");
    LogToLogic(Tamsel::LOG_LEVEL_DEBUG, "Data version: " + Robot::getSingleton().dataTable.version);
    if (emulator.IsVersionGreaterThan(0, 9, 0, 0)) {
        LogToLogic(Tamsel::LOG_LEVEL_WARNING, "Your BlueStacks version is higher than 0.9, try 'Backend Patch' in "
                                              "system page to run it in hidden backend.");
    }
    if (app.gameLanguage != app.uiLanguage)
        LogToLogic(Tamsel::LOG_LEVEL_WARNING, app.gameLanguage == 0 ? "COC game language is set to Chinese."
                                                                    : "COC game language is set to English.");
}

void GUIFrameMain::_ShowRegistryChoices()
{
    const ApplicationServices& app = ApplicationServices::getSingleton();
    m_uiLanguage = app.uiLanguage;
    m_uiSkin = app.uiSkin;
    m_cocClient = app.gameClient;
    _ShowGameLanguage(app.gameLanguage);
}

void GUIFrameMain::_CheckEmulator()
{
    BSManager& emulator = BSManager::getSingleton();
    if (!emulator.versionKnown) {
        LogToLogic(Tamsel::LOG_LEVEL_FATAL, "Can NOT find supported BlueStacks. Quillfern will NOT work.");
        startupBoxes.Add(_("You have NOT installed the right version of BlueStacks. Quillfern will NOT work."),
                         _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    m_blueStacksVersion = WideToWxString(emulator.versionText);
    m_blueStacksInstalledPath = WideToWxString(emulator.installDir);
    if (emulator.IsVersionLessThan(0, 8, 10, 3096)) {
        constexpr const char* kUnsupported = "Unsupported BlueStacks version! Require 0.8.10.3096 or above.";
        LogToLogic(Tamsel::LOG_LEVEL_FATAL, kUnsupported);
        startupBoxes.Add(wxGetTranslation(kUnsupported), _("Error"), wxOK | wxICON_ERROR);
    }
}

void GUIFrameMain::_OpenHelpOnNewVersion()
{
    Platform::RegKey& key = BSManager::getSingleton().GetProgramKey();
    const std::string version = WxStringToUtf8(ProgramVersion()).c_str();
    std::string shown;
    if (!key.Exists() || !key.QueryValue("Version", shown))
        shown.clear();
    if (shown == version)
        return;
    wxRibbonToolBarEvent none;
    OnRibbonToolHelp(none);
    key.SetValue("Version", version);
}
