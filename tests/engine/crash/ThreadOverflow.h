#pragma once

#include "engine/crash/CrashHandler.h"
#include "tests/engine/ScratchFolder.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Stack overflows on the program's own threads, provoked in a forked child with the crash handler
// installed, so that a test can see whether the overflow left a report.
namespace ThreadOverflow {

// ThreadSanitizer ends a child forked from a process with threads once the child starts one, and
// answers an overflow itself: under it the crash handler's report cannot be seen.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kReportsVisible = false;
#else
inline constexpr bool kReportsVisible = true;
#endif
inline constexpr const char* kReportsHidden = "ThreadSanitizer takes the crash handler's place";

inline volatile bool g_recurse = true;

__attribute__((noinline)) inline int RecurseForever(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_recurse ? RecurseForever(depth + 1) + frame[0] : 0;
}

// Runs the body in a forked child with the crash handler installed (the signals' default actions
// behind it, whatever a sanitizer installed); answers the report it wrote, or "" when it wrote none.
inline std::string ReportOfChild(const std::function<void()>& body)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::alarm(120);
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ::signal(signal, SIG_DFL);
        Tamsel::InstallCrashHandler(folder.c_str());
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        return ScratchFolder::Read(entry.path().string());
    return {};
}

inline std::set<pid_t> Threads()
{
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(std::stoi(entry.path().filename().string()));
    return threads;
}

inline bool IsAsleep(pid_t thread)
{
    const std::string stat = ScratchFolder::Read("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] == 'S';
}

// For a thread that runs none of the test's code: `start` begins it, and once it waits for its work
// it is sent a signal whose handler recurses without end on the thread's own stack. Call it inside
// ReportOfChild; it does not return.
inline void OverflowThreadStartedBy(const std::function<void()>& start)
{
    const std::set<pid_t> before = Threads();
    start();
    pid_t started = 0;
    for (pid_t thread : Threads())
        if (!before.contains(thread))
            started = thread;
    if (started == 0)
        ::_exit(2);
    while (!IsAsleep(started))
        ::usleep(1000);
    struct sigaction recurse {};
    recurse.sa_handler = [](int) { RecurseForever(0); };
    ::sigaction(SIGUSR1, &recurse, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), started, SIGUSR1);
    for (;;)
        ::pause();
}

} // namespace ThreadOverflow
