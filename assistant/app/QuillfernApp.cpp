#include "assistant/app/QuillfernApp.h"

#include "assistant/app/ConfigFileCheck.h"
#include "assistant/app/InterfaceLanguage.h"
#include "assistant/app/TrayIcon.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/session/SessionManager.h"
#include "assistant/states/GameStates.h"
#include "engine/app/BaseApp.h"
#include "engine/core/Exception.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"
#include "engine/system/SysInfo.h"
#include "engine/text/StringUtil.h"
#include "platform/power/KeepAwake.h"
#include "platform/registry/RegistryStore.h"

#include <wx/event.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>


namespace {

constexpr const char* kAppName = "Quillfern";
constexpr const char* kConfigFile = "Quillfern.ini";
constexpr const char* kDataRoot = "./data/";
constexpr const char* kDataPackage = "./data/data.pkg";
constexpr const char* kOutputFolders[] = {"./screenshots/matched/", "./screenshots/passed/",
                                          "./screenshots/abnormal/", "./CombatHistory/"};
constexpr const char* kAlreadyRunning =
    "\xe5\xb7\xb2\xe7\xbb\x8f\xe6\x9c\x89Quillfern\xe5\x9c\xa8\xe8\xbf\x90\xe8\xa1\x8c\xef\xbc\x81"
    "\xe8\xaf\xb7\xe9\x80\x80\xe5\x87\xba\xe5\x85\xa8\xe9\x83\xa8Quillfern\xef\xbc\x8c\xe9\x87\x8d\xe5\xbc\x80"
    "\xef\xbc\x81\nAnother program instance is already running! You must close all Quillfern, restart it!";
constexpr const char* kStillEnding =
    "The Quillfern that was closed is still ending. Start it again in a few seconds.";

// The robot that did not start, told to the window being built for it: the window is given up.
struct RobotNotStarted {};

// Start-up's lines carry its name, whichever of its steps writes them.
void LogStartup(std::int32_t level, std::string_view text)
{
    Tamsel::LogToDefault(level, __FILE__, __LINE__, "QuillfernApp::OnInit", text);
}

Tamsel::WString TranslateToWide(const char* text)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(WxStringToUtf8(QuillfernApp::Translate(text)), wide);
    return wide;
}

// The program's home, ending in "/" (the process is in it from the start): the emulator's key-mapping
// file is copied from its data folder. Named to the emulator manager rather than left to the file
// manager, whose current folder dates from its first use, which may come before the home was entered.
Tamsel::String CurrentHomeFolder()
{
    std::error_code ignored;
    const std::string folder = std::filesystem::current_path(ignored).string();
    return folder.empty() ? Tamsel::String() : Tamsel::String(folder + "/");
}

// The one place a start-up failure is told when there is no log to tell it in.
void WriteStartError(std::string_view line)
{
    std::cerr << "QuillfernApp::OnInit, " << line << std::endl;
}

enum class StartFailureBox { eInformation, eError };

// A start-up failure before or instead of the log: the box (untranslated), then standard error.
void ReportStartFailure(const std::string& box, const std::string& errorLine, StartFailureBox kind)
{
    if (kind == StartFailureBox::eError)
        wxMessageBox(wxString::FromUTF8(box), "Error", wxOK | wxICON_ERROR);
    else
        wxMessageBox(wxString::FromUTF8(box), "Information", wxOK | wxICON_INFORMATION);
    WriteStartError(errorLine);
}

// A damaged file still starts the program, without what it held: the player is told in the log
// and in a box.
void ReportDamagedFile(const std::string& line, StartupBoxes& boxes)
{
    LogStartup(Tamsel::LOG_LEVEL_ERROR, line);
    boxes.Add(wxString::FromUTF8(line), "Error", wxOK | wxICON_ERROR);
}

// On the built-in settings the log file, the servers and the keys may differ from what the player set.
void ReportDamagedConfiguration(const Tamsel::FileConfig& config, StartupBoxes& boxes)
{
    if (const std::optional<std::string> damage = FindConfigFileDamage(kConfigFile, config))
        ReportDamagedFile(std::string(kConfigFile) + " is damaged (" + *damage + "): the built-in settings are used.",
                          boxes);
}

// The registry is first read before the log exists (by the emulator manager), so its damage waits
// for this report.
void ReportDamagedRegistry(StartupBoxes& boxes)
{
    if (const std::optional<std::string> report = Platform::GetRegistry().TakeDamageReport())
        ReportDamagedFile(*report, boxes);
}

} // namespace

QuillfernApp::QuillfernApp() = default;

QuillfernApp::~QuillfernApp()
{
    _Shutdown();
}

wxString QuillfernApp::Translate(const char* text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

bool QuillfernApp::Initialize(int& argc, wxChar** argv)
{
    constexpr const char* kToolkitOpenGL = "GDK_GL";
    const bool playerChose = std::getenv(kToolkitOpenGL) != nullptr;
    if (!playerChose)
        ::setenv(kToolkitOpenGL, "disable", 1);
    // The toolkit says why it could not start (no display) through the log, whose target for a
    // program with windows is a message box shown at exit: without a display that box ended the
    // program on a toolkit error. Until the toolkit has started, its messages go to standard error.
    wxLog* const windowLog = wxLog::SetActiveTarget(new wxLogStderr);
    const bool initialized = wxApp::Initialize(argc, argv);
    if (initialized)
        delete wxLog::SetActiveTarget(windowLog);
    // The programs the assistant opens (a browser, the file manager) keep their OpenGL.
    if (!playerChose)
        ::unsetenv(kToolkitOpenGL);
    return initialized;
}

bool QuillfernApp::OnInit()
{
    // An end asked of an earlier start in this process (as tests start the program) is done.
    m_endAsked = false;
    m_modalDialogs.ShowFromNowOn();
    std::string lockError;
    auto holder = Platform::SingleInstanceLock::Holder::eRunning;
    m_instanceLock = Platform::SingleInstanceLock::Acquire(kAppName, lockError, &holder);
    if (!m_instanceLock) {
        if (!lockError.empty())
            WriteStartError(lockError);
        const bool ending = holder == Platform::SingleInstanceLock::Holder::eEnding;
        wxMessageBox(wxString::FromUTF8(ending ? kStillEnding : kAlreadyRunning), "Information",
                     wxOK | wxICON_INFORMATION);
        return false;
    }
    m_endSignals = std::make_unique<Tamsel::EndRequestSignals>(
        [this](int signal) { CallAfter([this, signal] { _EndAsAsked(signal); }); });
    m_services = std::make_unique<QuillfernServices>();
    QuillfernServices& services = *m_services;
    services.emulator = std::make_unique<BSManager>(SBSManagerSetup{nullptr, TranslateToWide, CurrentHomeFolder()});

    if (!_ReadConfiguration() || !_StartLogSystem()) {
        _Shutdown();
        return false;
    }
    ReportDamagedConfiguration(services.configFile, m_startupBoxes);
    ReportDamagedRegistry(m_startupBoxes);
    _PrepareDataFolders();
    if (!_MountDataPackage()) {
        m_startupBoxes.ShowOver(nullptr);
        _Shutdown();
        return false;
    }
    services.ReadRegistryChoices();
    services.ApplySkin(services.uiSkin);
    _ApplyInterfaceLanguage();
    services.LoadLastSettings();
    // The network and the robot's data take about as long as the main window's widgets: they start
    // on another thread while this one builds the widgets, and the window waits for them before it
    // reaches the robot or writes a line, so that the lines come in the order of the steps.
    std::future<bool> robotCreated = _StartRobotAndNetwork();
    wxInitAllImageHandlers();
    m_keepAwake = std::async(std::launch::async, [] {
        Tamsel::EnsureThreadSignalStack();
        return Platform::SetThreadExecutionState(Platform::ES_CONTINUOUS | Platform::ES_AWAYMODE_REQUIRED |
                                                 Platform::ES_SYSTEM_REQUIRED);
    });

    // None of the program's windows handles idle or update-UI events. Otherwise the toolkit sends
    // both to every window of every page after each event the main loop handles, and with screenshots
    // and queue ticks coming several times a second that walk is most of the main thread's work
    // while the robot plays. A window that comes to need them asks with wxWS_EX_PROCESS_IDLE or
    // wxWS_EX_PROCESS_UI_UPDATES.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    GUIFrameMain* frame = nullptr;
    try {
        frame = new GUIFrameMain(
            nullptr, [](GUIFrameMain& window) { return new MyTaskBarIcon(window); },
            [&robotCreated] {
                if (!robotCreated.get())
                    throw RobotNotStarted();
            });
    } catch (const RobotNotStarted&) {
        m_startupBoxes.ShowOver(nullptr);
        _ReportRobotNotStarted();
        _Shutdown();
        return false;
    }
    m_mainFrame = frame;
    frame->ShowWithEveryPage();
    frame->TellStartupFindings(std::exchange(m_startupBoxes, {}));
    if (m_endAsked)
        frame->CloseWithoutQuestions();
    return true;
}

void QuillfernApp::_EndAsAsked(int signal)
{
    const char* name = sigabbrev_np(signal);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "SIG" << (name ? name : "?") << " asks the program to end.");
    m_modalDialogs.CloseAllThen([this] {
        if (GUIFrameMain* frame = GetMainFrame())
            frame->CloseWithoutQuestions();
        else
            m_endAsked = true;
    });
}

bool QuillfernApp::_ReadConfiguration()
{
    QuillfernServices& services = *m_services;
    if (!services.configFile.Load(kConfigFile)) {
        ReportStartFailure("Can not load config file!", std::string("can not load config file!") + kConfigFile,
                           StartFailureBox::eInformation);
        return false;
    }
    services.config = &services.configFile;
    return true;
}

bool QuillfernApp::_StartLogSystem()
{
    QuillfernServices& services = *m_services;
    std::error_code ignored;
    std::filesystem::create_directories("Log", ignored);
    std::string failure;
    if (!Tamsel::BaseApp::InitializeLogSystem(services.configFile, kAppName, &failure)) {
        // Without a log the box is the only place that can say which file could not be opened and why.
        ReportStartFailure(failure.empty() ? "InitializeLogSystem failed!" : "InitializeLogSystem failed!\n" + failure,
                           "InitializeLogSystem failed!", StartFailureBox::eError);
        return false;
    }
    services.logManager.reset(Tamsel::LogManager::getSingletonPtr());
    services.logManager->CreateLog("Logic", Tamsel::LOG_LEVEL_DEBUG);
    LogStartup(Tamsel::LOG_LEVEL_INFO, "System Information: \n" + Tamsel::GetSysInfo().GetSummary());
    return true;
}

void QuillfernApp::_PrepareDataFolders()
{
    Tamsel::FileManager& files = Tamsel::FileManager::GetInstance();
    files.SetDataRoot(kDataRoot);
    files.GetOSFileSystem().SetRootPath(kDataRoot);
    for (const char* folder : kOutputFolders) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            LogStartup(Tamsel::LOG_LEVEL_ERROR, std::string("Can not create ") + folder + ": " + error.message());
    }
}

bool QuillfernApp::_MountDataPackage()
{
    QuillfernServices& services = *m_services;
    bool usePackage = true;
    services.configFile.GetBool("Main", "UsePkg", usePackage);
    if (!usePackage)
        return true;
    bool mounted = false;
    try {
        mounted = services.packageFileSystem.AddPackage(kDataPackage);
    } catch (const Tamsel::DataFormatException& damaged) {
        // A damaged package ends the start the same way as a missing one, with the reason first.
        LogStartup(Tamsel::LOG_LEVEL_ERROR, damaged.displayText());
    }
    if (!mounted) {
        constexpr const char* kFailed = "Load ./data/data.pkg failed! Abort.";
        LogStartup(Tamsel::LOG_LEVEL_FATAL, kFailed);
        // No box here: the one line outside the log says why the program went.
        WriteStartError(kFailed);
        return false;
    }
    Tamsel::FileManager::GetInstance().SetFileSystem(&services.packageFileSystem);
    return true;
}

void QuillfernApp::_ApplyInterfaceLanguage()
{
    QuillfernServices& services = *m_services;
    if (!InstallInterfaceLanguage(services.uiLanguage)) {
        constexpr const char* kNoCatalogue = "Can not load .mo file!";
        LogStartup(Tamsel::LOG_LEVEL_ERROR, kNoCatalogue);
        m_startupBoxes.Add(kNoCatalogue, "Error", wxOK | wxICON_ERROR);
    }
    services.title = WxStringToUtf8(Translate("Quillfern"));
    for (Tamsel::String& name : services.troopNames)
        name = WxStringToUtf8(Translate(name.c_str()));
}

std::future<bool> QuillfernApp::_StartRobotAndNetwork()
{
    QuillfernServices& services = *m_services;
    SRobotSetup setup;
    setup.createState = CreateGameState;
    setup.emulator = services.emulator.get();
    setup.sendToGameServer = SendToGameServer;
    services.robot = std::make_unique<Robot>(std::move(setup));
    return std::async(std::launch::async, [&services] {
        Tamsel::EnsureThreadSignalStack();
        // A network that cannot start leaves the program without a server; it still plays.
        services.network._InitNetwork(services.config);
        return services.robot->Create();
    });
}

void QuillfernApp::_ReportRobotNotStarted()
{
    QuillfernServices& services = *m_services;
    services.robot.reset();
    services.network.OnExit();
    wxMessageBox(_("Data load failed!"), _("Error"), wxOK | wxICON_ERROR);
    LogStartup(Tamsel::LOG_LEVEL_ERROR, "Robot create failed!");
}

void QuillfernApp::_Shutdown()
{
    if (m_keepAwake.valid())
        m_keepAwake.wait();
    if (m_services)
        m_services->Release();
    m_services.reset();
    m_instanceLock.reset();
    // Last: a signal's end is done once the services are down.
    m_endSignals.reset();
}

int QuillfernApp::OnExit()
{
    // The main window is gone: a start from now on is told that this instance is ending.
    if (m_instanceLock)
        m_instanceLock->MarkEnding();
    if (m_services) {
        m_services->exiting = true;
        m_services->WriteRegistryChoices();
    }
    _Shutdown();
    return wxApp::OnExit();
}
