#pragma once

#include <csignal>

namespace Tamsel {

// Leaves a text report when the process dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or of an exception that nothing caught, then lets it end as it would have without the
// handler: the handlers installed before this one still run, and the default action of the
// signal ends the process, leaving a core dump where the system's core settings allow one.
//
// The report is "<executable>_[YYYY-MM-DD_HH-MM-SS].txt" (local time) in the folder "Crashs"
// beside the executable; reports of crashes within the same second are appended to one file. It
// holds the date, processor, memory and system, the exception name and signal, the fault address
// with its module, the registers and the call stack of the crashing thread. It never holds the
// contents of variables or memory, which can carry passwords, digests and keys.
//
// The application object holds one: construction installs, destruction restores what was there.
class CrashHandler {
public:
    // Reports go to reportFolder instead of "Crashs" beside the executable when it is given.
    explicit CrashHandler(const char* reportFolder = nullptr);
    ~CrashHandler();
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;
};

// Installs the signal handlers and the terminate handler, keeping the ones they replace. The
// handlers run on the alternate stack of the crashing thread, so that a stack overflow is
// reported too: the calling thread gets one here (it keeps it until it ends), the engine's threads
// get theirs when they start, and other threads ask with EnsureThreadSignalStack. What a report needs that cannot be read safely after a crash (paths, processor and
// system texts, the time zone's offset) is gathered here. Installs nest: only the first installs
// and only the matching last RestoreCrashHandler restores.
void InstallCrashHandler(const char* reportFolder = nullptr);
void RestoreCrashHandler();

// The signal handler: writes the report with signal-safe calls only, one crash at a time, then
// hands the signal to the handler it replaced (or to the default action).
void CrashReportFilter(int signal, siginfo_t* info, void* context);

} // namespace Tamsel
