#include "engine/crash/CrashHandler.h"

#include "engine/crash/CrashGuard.h"
#include "engine/crash/CrashReport.h"
#include "engine/crash/FixedText.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/io/FileManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// How long a second crashing thread waits for the first one's report before it goes on without
// one.
constexpr int kReportWaitMilliseconds = 10000;

// Everything the handlers use, set up at installation: after a crash nothing may allocate.
struct SInstallation {
    int installs = 0;
    struct sigaction previous[kSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    Crash::SCrashMachine machine;
    char folder[PATH_MAX] = {};
    // The folder, "/", the executable's name and "_[": the report's path up to its time.
    char pathPrefix[PATH_MAX + NAME_MAX + 4] = {};
    long utcOffsetSeconds = 0;
};

SInstallation g_installation;
std::mutex g_installMutex;

int IndexOfSignal(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

Crash::SCivilTime SignalSafeLocalTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Crash::CivilTimeOf(static_cast<std::int64_t>(now.tv_sec) + g_installation.utcOffsetSeconds);
}

// Creates the folder when needed and writes one report into the file of this second.
void WriteReportFile(const Crash::SCrashCause& cause)
{
    if (::mkdir(g_installation.folder, 0777) != 0 && errno != EEXIST)
        return;
    const Crash::SCivilTime now = SignalSafeLocalTimeNow();
    Crash::FixedText<sizeof(SInstallation::pathPrefix) + 32> path;
    path.Add(g_installation.pathPrefix).Dec(now.year, 4).Add('-').Dec(now.month, 2).Add('-').Dec(now.day, 2);
    path.Add('_').Dec(now.hour, 2).Add('-').Dec(now.minute, 2).Add('-').Dec(now.second, 2).Add("].txt");
    const int fd = ::open(path.Data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    Crash::WriteCrashReport(fd, cause, g_installation.machine, now);
    ::close(fd);
}

bool IsHandler(const struct sigaction& action)
{
    if (action.sa_flags & SA_SIGINFO)
        return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// "type: message" of the exception being handled, or of the one that ended the program.
const char* DescribeCurrentException()
{
    static Crash::FixedText<1024> text;
    text.Clear();
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return "no exception (std::terminate was called directly)";
    int status = -1;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    text.Add(status == 0 && readable ? readable : type->name());
    std::free(readable);
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        text.Add(": ").Add(error.what());
    } catch (...) {
    }
    return text.Data();
}

__attribute__((noinline)) void OnTerminate()
{
    Crash::SCrashCause cause;
    cause.exceptionText = DescribeCurrentException();
    cause.callerAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    // The entry is kept: the abort below ends the process, and its SIGABRT must not report again.
    if (Crash::EnterReport(kReportWaitMilliseconds) == Crash::EReportEntry::Entered)
        WriteReportFile(cause);
    const std::terminate_handler previous = g_installation.previousTerminate;
    if (previous && previous != OnTerminate)
        previous();
    std::abort();
}

void PrepareReportPaths(const char* reportFolder)
{
    const FileManager& files = FileManager::GetInstance();
    const String& folderOfExecutable = files.GetExeDir();
    const String name = files.GetExePath().substr(folderOfExecutable.size());

    Crash::FixedText<sizeof(SInstallation::folder)> folder;
    if (reportFolder && *reportFolder)
        folder.Add(reportFolder);
    else
        folder.Add(folderOfExecutable.c_str()).Add("Crashs");
    Crash::CopyText(g_installation.folder, sizeof(g_installation.folder), folder.Data());

    Crash::FixedText<sizeof(SInstallation::pathPrefix)> prefix;
    prefix.Add(folder.Data()).Add('/').Add(name.empty() ? "program" : name.c_str()).Add("_[");
    Crash::CopyText(g_installation.pathPrefix, sizeof(g_installation.pathPrefix), prefix.Data());
}

long CurrentUtcOffset()
{
    ::tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    return ::localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

} // namespace

void CrashReportFilter(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const int index = IndexOfSignal(signal);
    const Crash::EReportEntry entry = Crash::EnterReport(kReportWaitMilliseconds);
    if (entry == Crash::EReportEntry::Entered) {
        Crash::SCrashCause cause;
        cause.signal = signal;
        cause.info = info;
        cause.context = static_cast<const ucontext_t*>(context);
        WriteReportFile(cause);
    }

    // Hand the signal to what was installed before: a fault comes back by itself when the
    // faulting instruction runs again, a sent signal (raise, kill, abort) is raised anew. Either
    // way it arrives once this handler has returned.
    struct sigaction previous = {};
    previous.sa_handler = SIG_DFL;
    if (index >= 0)
        previous = g_installation.previous[index];
    // An earlier handler may recover from the signal; then later crashes need their own reports.
    if (entry == Crash::EReportEntry::Entered && IsHandler(previous))
        Crash::LeaveReport();
    ::sigaction(signal, &previous, nullptr);
    if (!info || info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

void InstallCrashHandler(const char* reportFolder)
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_installation.installs++ > 0)
        return;
    PrepareReportPaths(reportFolder);
    Crash::GatherCrashMachine(g_installation.machine);
    g_installation.utcOffsetSeconds = CurrentUtcOffset();
    Crash::PrepareStackWalk();
    EnsureThreadSignalStack();

    struct sigaction action = {};
    action.sa_sigaction = CrashReportFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_installation.previous[i]);
    g_installation.previousTerminate = std::set_terminate(OnTerminate);
}

void RestoreCrashHandler()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_installation.installs == 0 || --g_installation.installs > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_installation.previous[i], nullptr);
    std::set_terminate(g_installation.previousTerminate);
}

CrashHandler::CrashHandler(const char* reportFolder)
{
    InstallCrashHandler(reportFolder);
}

CrashHandler::~CrashHandler()
{
    RestoreCrashHandler();
}

} // namespace Tamsel
