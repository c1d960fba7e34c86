#include "engine/app/WinService.h"

#include "engine/crash/FixedText.h"
#include "engine/io/FileManager.h"

#include <cstdio>
#include <unistd.h>

namespace Tamsel {

std::atomic<std::int32_t> ServiceRunState{eServiceNotRun};
ServiceRoutine ServiceRunRoutine = nullptr;

namespace {

char g_serviceName[32];
char g_serviceDisplayName[64];
char g_serviceDescription[128];

constexpr const char* kNotSupported =
    "Windows services are not supported here: run the program in the foreground with --service "
    "under a service manager (for example a systemd unit), which stops it with SIGTERM.\n";

} // namespace

void SetServiceTexts(const char* name, const char* displayName, const char* description)
{
    Crash::CopyText(g_serviceName, sizeof(g_serviceName), name);
    Crash::CopyText(g_serviceDisplayName, sizeof(g_serviceDisplayName), displayName);
    Crash::CopyText(g_serviceDescription, sizeof(g_serviceDescription), description);
}

const char* GetServiceName()
{
    return g_serviceName;
}

const char* GetServiceDisplayName()
{
    return g_serviceDisplayName;
}

const char* GetServiceDescription()
{
    return g_serviceDescription;
}

bool InstallWinService()
{
    std::printf("Install: %s\n", g_serviceName);
    std::fflush(stdout);
    std::fputs(kNotSupported, stderr);
    return false;
}

bool UninstallWinService()
{
    std::printf("Uninstall: %s\n", g_serviceName);
    std::fflush(stdout);
    std::fputs(kNotSupported, stderr);
    return false;
}

bool StartWinService()
{
    char* arguments[] = {g_serviceName, nullptr};
    return ServiceMain(1, arguments);
}

bool ServiceMain(int argc, char** argv)
{
    const String& folder = FileManager::GetInstance().GetExeDir();
    if (folder.empty() || ::chdir(folder.c_str()) != 0)
        return false;
    ServiceRunState.store(eServiceRunning);
    if (ServiceRunRoutine)
        ServiceRunRoutine(argc, argv);
    return true;
}

void ServiceCtrlHandler(std::uint32_t control)
{
    switch (control) {
    case eServiceControlStop:
    case eServiceControlShutdown:
        ServiceRunState.store(eServiceStopRequested);
        break;
    case eServiceControlPause:
        ServiceRunState.store(eServicePaused);
        break;
    case eServiceControlContinue:
        ServiceRunState.store(eServiceRunning);
        break;
    default:
        break;
    }
}

} // namespace Tamsel
