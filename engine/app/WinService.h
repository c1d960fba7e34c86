#pragma once

#include <atomic>
#include <cstdint>

namespace Tamsel {

// Service support as this system gives it. There is no service control manager here: a program
// runs as a service by being started in the foreground by a service manager (a systemd unit with
// Type=simple and "ExecStart=<program> --service"), which stops it with SIGTERM. Installing and
// removing a Windows service is not supported; those routines say so and fail.

// The service's run state: -1 before any service run (a console run), 1 while the service runs,
// 2 while it is paused, 0 once a stop was requested. Written from signal handlers, so lock-free.
enum EServiceRunState : std::int32_t {
    eServiceNotRun = -1,
    eServiceStopRequested = 0,
    eServiceRunning = 1,
    eServicePaused = 2,
};
extern std::atomic<std::int32_t> ServiceRunState;
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

// The program's work when the service entry runs it; none by default.
using ServiceRoutine = void (*)(int argc, char** argv);
extern ServiceRoutine ServiceRunRoutine;

// Control codes of ServiceCtrlHandler.
enum EServiceControl : std::uint32_t {
    eServiceControlStop = 1,
    eServiceControlPause = 2,
    eServiceControlContinue = 3,
    eServiceControlInterrogate = 4,
    eServiceControlShutdown = 5,
};

// The process-wide service texts, cut to 31, 63 and 127 characters. Set once, by the application
// base's constructor, before any service routine runs.
void SetServiceTexts(const char* name, const char* displayName, const char* description);
const char* GetServiceName();
const char* GetServiceDisplayName();
const char* GetServiceDescription();

// Print "Install: " or "Uninstall: " and the service name on standard output, say on standard
// error that Windows services are not supported here, and answer false.
bool InstallWinService();
bool UninstallWinService();
// Runs the service entry on the calling thread, in the foreground; false when the working folder
// cannot be changed to the executable's folder.
bool StartWinService();
// The service entry: the working folder becomes the executable's folder, the run state becomes
// running and the run routine, when set, is called. False when the folder cannot be changed.
bool ServiceMain(int argc, char** argv);
// Stop and shutdown request a stop, pause and continue change the run state; other codes change
// nothing. Signal-safe.
void ServiceCtrlHandler(std::uint32_t control);

} // namespace Tamsel
