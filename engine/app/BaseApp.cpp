#include "engine/app/BaseApp.h"

#include "engine/app/WinService.h"
#include "engine/core/Clock.h"
#include "engine/io/FileManager.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "engine/session/CrashLine.h"
#include "engine/text/PrintableBytes.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr const char* kSourceName = "BaseApp";
constexpr int kConsoleSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::int32_t kSlowUpdateMilliseconds = 100;

std::atomic<BaseApp*> g_application{nullptr};
// The console signal that stopped the loop, logged by the loop (a signal handler cannot log).
std::atomic<int> g_consoleSignal{0};

void PrintLine(FILE* stream, const String& text)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// A console program has no message box: the error goes to standard error.
void ShowError(const char* text)
{
    std::fprintf(stderr, "Error: %s\n", text);
    std::fflush(stderr);
}

void SetConsoleTitle(const String& title)
{
    if (!::isatty(STDOUT_FILENO))
        return;
    std::printf("\033]0;%s\007", title.c_str());
    std::fflush(stdout);
}

const char* ConsoleEventName(int signal)
{
    switch (signal) {
    case SIGINT: return "ConsoleHandler : CTRL_C_EVENT (SIGINT)";
    case SIGHUP: return "ConsoleHandler : CTRL_CLOSE_EVENT (SIGHUP)";
    case SIGTERM: return "ConsoleHandler : CTRL_SHUTDOWN_EVENT (SIGTERM)";
    default: return nullptr;
    }
}

void OnConsoleSignal(int signal)
{
    BaseApp::ConsoleHandler(signal);
}

#define BASEAPP_CRASH_LINE() WriteCrashLine(kSourceName, TAMSEL_FUNCTION, __LINE__)

} // namespace

BaseApp::BaseApp(const char* appName, const char* serviceDisplayName, const char* serviceDescription, int argc,
                 const char* const* argv)
    : m_appName(appName ? appName : "")
{
    SetServiceTexts(m_appName.c_str(), serviceDisplayName, serviceDescription);

    const char* locale = std::setlocale(LC_ALL, "");
    m_locale = locale ? locale : "";
    // Numbers keep the C form: configuration and log files must not get a decimal comma from the
    // user's language.
    std::setlocale(LC_NUMERIC, "C");
    PrintLine(stdout, "Application locale : " + m_locale);

    g_application.store(this);
    _CountInstance();

    if (m_arguments.Parse(argc, argv) > 0 && m_arguments.HasOption("--config"))
        m_configKey = m_arguments.GetOption("--config");
    if (m_configKey.empty())
        m_configKey = m_appName;

    _InstallConsoleHandlers();

    if (argc > 0 && argv && argv[0]) {
        const String command = argv[0];
        std::size_t cut = command.rfind('\\');
        if (cut == String::npos)
            cut = command.rfind('/');
        m_exeName = cut == String::npos ? command : command.substr(cut + 1);
    }
    m_processId = static_cast<std::int32_t>(::getpid());
}

BaseApp::~BaseApp()
{
    _RestoreConsoleHandlers();
    BaseApp* self = this;
    g_application.compare_exchange_strong(self, nullptr);
    _EndLogging();
}

void BaseApp::_EndLogging()
{
    delete m_logManager;
    m_logManager = nullptr;
}

void BaseApp::_CountInstance()
{
    if (m_instanceBlock.Create(m_appName, 8) != 0 || m_instanceBlock.Map() != 0) {
        std::fputs("BaseApp::BaseApp, SharedMemory create failed!\n", stderr);
        return;
    }
    std::atomic_ref<std::int32_t> counter(*static_cast<std::int32_t*>(m_instanceBlock.GetData()));
    if (m_instanceBlock.IsCreated()) {
        counter.store(0);
        m_instanceIndex = 0;
    } else {
        m_instanceIndex = counter.fetch_add(1) + 1;
    }
}

void BaseApp::_InstallConsoleHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnConsoleSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (int i = 0; i < 3; ++i)
        installed = ::sigaction(kConsoleSignals[i], &action, &m_previousConsoleActions[i]) == 0 && installed;
    m_consoleHandlersInstalled = true;
    if (!installed)
        std::fputs("SetConsoleCtrlHandler installed failed!\n", stderr);
}

void BaseApp::_RestoreConsoleHandlers()
{
    if (!m_consoleHandlersInstalled)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kConsoleSignals[i], &m_previousConsoleActions[i], nullptr);
    m_consoleHandlersInstalled = false;
}

bool BaseApp::ConsoleHandler(int signal)
{
    if (!ConsoleEventName(signal))
        return true;
    g_consoleSignal.store(signal);
    if (BaseApp* application = g_application.load())
        application->m_running.store(false);
    // Under a service manager the signal is the service's stop request.
    if (ServiceRunState.load() != eServiceNotRun)
        ServiceCtrlHandler(eServiceControlStop);
    return true;
}

void BaseApp::_LogConsoleSignal()
{
    if (const char* event = ConsoleEventName(g_consoleSignal.exchange(0)))
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, event);
}

void BaseApp::Stop()
{
    m_running.store(false);
}

BaseApp* BaseApp::GetApp()
{
    return g_application.load();
}

std::int32_t BaseApp::GetInstanceIndex()
{
    BaseApp* application = g_application.load();
    return application ? application->m_instanceIndex : 0;
}

bool BaseApp::HandleWinService()
{
    try {
        if (!m_arguments.HasOption("--service"))
            return false;
        const String action = m_arguments.GetOption("--service");
        if (action == "install") {
            if (InstallWinService())
                PrintLine(stdout, "Win service install OK.");
            else
                PrintLine(stderr, "Win service install Failed!");
            return true;
        }
        if (action == "uninstall") {
            if (UninstallWinService())
                PrintLine(stdout, "Win service uninstall OK.");
            else
                PrintLine(stderr, "Win service uninstall Failed!");
            return true;
        }
        if (action.empty() || action == "start") {
            if (!StartWinService()) {
                PrintLine(stderr, "Win service start Failed!");
                return true;
            }
            PrintLine(stdout, "Win service start OK.");
        }
        return false;
    } catch (...) {
        BASEAPP_CRASH_LINE();
        return true;
    }
}

bool BaseApp::Initialize()
{
    try {
        PrintLine(stdout, "BaseApp::Initialize");
        const String configFile = FileManager::GetInstance().GetExeDir() + "../config/" + m_configKey + ".ini";
        if (!m_config.Load(configFile.c_str())) {
            ShowError("BaseApp::Initialize, can not load config file!");
            PrintLine(stdout, "BaseApp::Initialize, can not load config file! " + configFile);
            return false;
        }
        if (!InitializeLogSystem(m_config, m_configKey)) {
            ShowError("BaseApp::Initialize, InitializeLogSystem failed!");
            PrintLine(stdout, "BaseApp::Initialize, InitializeLogSystem failed!");
            return false;
        }
        m_logManager = LogManager::getSingletonPtr();

        std::int32_t instanceId = 0;
        if (m_config.GetInt("Server", "IntanceID", instanceId))
            m_instanceId = static_cast<std::uint16_t>(instanceId);

        const String title = m_appName + " - " + m_configKey;
        m_config.GetString("Server", "IntanceName", m_appName);
        SetConsoleTitle(title);
        // "--hideconsole" has nothing to hide: a program here has no console window of its own.

        TLOG_DEFAULT(LOG_LEVEL_INFO, "BaseApp information: ");
        TLOG_DEFAULT(LOG_LEVEL_INFO, "\tApplication\t: " << PrintableBytes(m_appName));
        TLOG_DEFAULT(LOG_LEVEL_INFO, "\tConfigKey\t: " << PrintableBytes(m_configKey));
        TLOG_DEFAULT(LOG_LEVEL_INFO, "\tlocale\t\t: " << PrintableBytes(m_locale));
        TLOG_DEFAULT(LOG_LEVEL_INFO,
                     "\tRun mode\t: " << (ServiceRunState.load() == eServiceNotRun ? "Console" : "WinService"));
        return true;
    } catch (...) {
        BASEAPP_CRASH_LINE();
        return false;
    }
}

void BaseApp::ThreadFunction()
{
    try {
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, "");
        OnStart();
        while (m_running.load()) {
            const std::int32_t elapsed = m_updateTimer.GetElapsedMs();
            if (elapsed > 0) {
                if (elapsed > kSlowUpdateMilliseconds)
                    TLOG_DEFAULT(LOG_LEVEL_WARNING, "Update time is: " << elapsed << " ms");
                OnUpdate(elapsed);
            }
            SleepMilliseconds(1);
            if (ServiceRunState.load() == eServiceStopRequested)
                m_running.store(false);
        }
        _LogConsoleSignal();
        OnStop();
    } catch (...) {
        BASEAPP_CRASH_LINE();
    }
}

void BaseApp::DeInitialize()
{
    try {
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, " ");
        SleepMilliseconds(30);
        _EndLogging();
    } catch (...) {
        BASEAPP_CRASH_LINE();
    }
}

} // namespace Tamsel
