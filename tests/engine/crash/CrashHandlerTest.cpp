#include "engine/crash/CrashGuard.h"
#include "engine/crash/CrashHandler.h"
#include "engine/crash/CrashNames.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/system/Thread.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tamsel;

namespace {

// Bytes a crashing process holds in memory; a report must never show them.
char g_secretGlobal[] = "GLOBAL-SECRET-7f3a9c";
int g_markerFd = -1;

// Runs the body in a forked child that may not leave a core file and is ended by an alarm if it
// hangs; answers the child's wait status.
int RunInChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::alarm(120);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// The child starts with the default action, whatever a sanitizer installed in the test process,
// so that what follows the report is the system's.
void InstallWithDefaults(const std::string& folder)
{
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::signal(signal, SIG_DFL);
    InstallCrashHandler(folder.c_str());
}

__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashByNullWrite(volatile int* target)
{
    char secretLocal[32] = "LOCAL-SECRET-44b1e0";
    asm volatile("" : : "r"(secretLocal), "r"(g_secretGlobal) : "memory");
    *target = 42;
}

volatile bool g_recurse = true;

__attribute__((noinline)) int RecurseForever(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_recurse ? RecurseForever(depth + 1) + frame[0] : 0;
}

class OverflowingWork : public IThreadStarter {
public:
    void ThreadFunction() override { RecurseForever(0); }
};

__attribute__((noinline)) void ThrowUncaught()
{
    throw std::runtime_error("database on fire");
}

void EarlierHandler(int, siginfo_t*, void*)
{
    (void)!::write(g_markerFd, "earlier", 7);
    ::signal(SIGSEGV, SIG_DFL);
}

std::string ExecutableName()
{
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

std::vector<std::filesystem::path> ReportsIn(const std::string& folder)
{
    std::vector<std::filesystem::path> reports;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            reports.push_back(entry.path());
    return reports;
}

std::string OnlyReport(const std::string& folder)
{
    const auto reports = ReportsIn(folder);
    EXPECT_EQ(reports.size(), 1u);
    return reports.empty() ? std::string() : ScratchFolder::Read(reports.front().string());
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Whether the text has the shape of the pattern, where 'd' stands for a decimal digit and 'h' for
// an upper-case hexadecimal digit.
bool HasShape(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool fits = pattern[i] == 'd'   ? (c >= '0' && c <= '9')
                          : pattern[i] == 'h' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                              : c == pattern[i];
        if (!fits)
            return false;
    }
    return true;
}

// The rest of the line that starts with the marker, without its CR LF.
std::string LineStartingWith(const std::string& report, const std::string& marker)
{
    const std::size_t at = report.find(marker);
    if (at == std::string::npos)
        return std::string();
    const std::size_t end = report.find("\r\n", at);
    return report.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
}

std::string LocalStamp(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

TEST(CrashHandlerTest, NullDereferenceWritesTheReportAndEndsByTheSignal)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    const std::time_t before = std::time(nullptr);
    const int status = RunInChild([&] {
        InstallWithDefaults(folder);
        CrashByNullWrite(nullptr);
    });
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const auto reports = ReportsIn(folder);
    ASSERT_EQ(reports.size(), 1u);
    // "<executable>_[YYYY-MM-DD_HH-MM-SS].txt", in local time.
    const std::string name = reports.front().filename().string();
    const std::string prefix = ExecutableName() + "_[";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    const std::string stamp = name.substr(prefix.size());
    ASSERT_TRUE(HasShape(stamp, "dddd-dd-dd_dd-dd-dd].txt")) << name;
    EXPECT_GE(stamp.substr(0, 19), LocalStamp(before));
    EXPECT_LE(stamp.substr(0, 19), LocalStamp(after));

    const std::string report = ScratchFolder::Read(reports.front().string());
    EXPECT_EQ(report.rfind("Date ", 0), 0u);
    for (const char* part : {"*** Hardware ***\r\nProcessor: ", "\r\nNumber Of Processors: ", "\r\nPhysical Memory: ",
                             "*** Operation System ***", "Exception code: 0000000B ACCESS_VIOLATION\r\n",
                             "Signal: 11 SIGSEGV, code 1, address 0000000000000000\r\n", "\r\nRegisters:\r\n",
                             "\r\nCall stack:\r\n"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // The faulting instruction, in the executable.
    const std::string fault = LineStartingWith(report, "Fault address:  ");
    EXPECT_TRUE(HasShape(fault.substr(0, 17), "hhhhhhhhhhhhhhhh ")) << fault;
    EXPECT_NE(fault.find("/" + ExecutableName() + "+"), std::string::npos) << fault;
    // The frame that faulted comes first, named from the executable's symbols.
    const std::string frame = LineStartingWith(report, "Function\t\tModule\r\n");
    EXPECT_TRUE(HasShape(frame.substr(0, 36), "hhhhhhhhhhhhhhhh  hhhhhhhhhhhhhhhh  ")) << frame;
    EXPECT_NE(frame.find("CrashByNullWrite"), std::string::npos) << frame;
    EXPECT_NE(frame.find("\t\t/"), std::string::npos) << frame;
    EXPECT_EQ(report.find("SECRET"), std::string::npos) << report;
}

TEST(CrashHandlerTest, StackOverflowIsReportedFromTheAlternateStack)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    const int status = RunInChild([&] {
        InstallWithDefaults(folder);
        RecurseForever(0);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string report = OnlyReport(folder);
    EXPECT_NE(report.find("Exception code: 0000000B STACK_OVERFLOW\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("RecurseForever"), std::string::npos) << report;
}

TEST(CrashHandlerTest, StackOverflowOnAnotherThreadIsReported)
{
    struct Case {
        const char* thread;
        std::function<void()> overflow;
    };
    const Case cases[] = {
        {"engine thread",
         [] {
             OverflowingWork work;
             Thread thread;
             thread.Start(&work);
             thread.Wait();
         }},
        {"thread that asks",
         [] {
             std::thread([] {
                 EnsureThreadSignalStack();
                 RecurseForever(0);
             }).join();
         }},
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        const std::string folder = scratch / "Crashs";
        const int status = RunInChild([&] {
            InstallWithDefaults(folder);
            c.overflow();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << c.thread << " " << status;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV) << c.thread;
        const std::string report = OnlyReport(folder);
        EXPECT_NE(report.find("Exception code: 0000000B STACK_OVERFLOW\r\n"), std::string::npos) << c.thread << report;
        EXPECT_NE(report.find("\r\nRegisters:\r\n"), std::string::npos) << c.thread << report;
        EXPECT_NE(report.find("RecurseForever"), std::string::npos) << c.thread << report;
        // The report was written to its end, not cut off.
        EXPECT_TRUE(report.ends_with("\r\n\r\n")) << c.thread << report;
    }
}

TEST(CrashHandlerTest, ThreadSignalStackIsKeptOnceAndFreedWhenTheThreadEnds)
{
    stack_t first{};
    stack_t second{};
    std::thread([&] {
        EXPECT_TRUE(EnsureThreadSignalStack());
        ::sigaltstack(nullptr, &first);
        EXPECT_TRUE(EnsureThreadSignalStack());
        ::sigaltstack(nullptr, &second);
    }).join();
    ASSERT_FALSE(first.ss_flags & SS_DISABLE);
    EXPECT_EQ(second.ss_sp, first.ss_sp);
    EXPECT_GE(first.ss_size, 64u * 1024);
    // mincore fails with ENOMEM on memory that is not mapped.
    unsigned char resident = 0;
    errno = 0;
    EXPECT_EQ(::mincore(first.ss_sp, 1, &resident), -1);
    EXPECT_EQ(errno, ENOMEM);
}

TEST(CrashHandlerTest, UncaughtExceptionWritesOneReportAndAborts)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    const int status = RunInChild([&] {
        InstallWithDefaults(folder);
        ::close(STDERR_FILENO); // the runtime's own "terminate called" line
        std::thread([] { ThrowUncaught(); }).join();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string report = OnlyReport(folder);
    EXPECT_NE(report.find("Exception code: 00000000 UNCAUGHT_EXCEPTION\r\n"
                          "Exception: std::runtime_error: database on fire\r\n"),
              std::string::npos)
        << report;
    // The stack starts where the exception was thrown, not in the crash handler.
    EXPECT_NE(report.find("ThrowUncaught"), std::string::npos) << report;
    EXPECT_EQ(report.find("OnTerminate"), std::string::npos) << report;
    // The abort that follows does not report a second time.
    EXPECT_EQ(Count(report, "Date "), 1u) << report;
}

TEST(CrashHandlerTest, EarlierHandlerStillRuns)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    int marker[2];
    ASSERT_EQ(::pipe(marker), 0);
    const int status = RunInChild([&] {
        g_markerFd = marker[1];
        struct sigaction earlier = {};
        earlier.sa_sigaction = EarlierHandler;
        earlier.sa_flags = SA_SIGINFO;
        ::sigaction(SIGSEGV, &earlier, nullptr);
        InstallCrashHandler(folder.c_str());
        CrashByNullWrite(nullptr);
    });
    ::close(marker[1]);
    char received[16] = {};
    const ssize_t got = ::read(marker[0], received, sizeof(received) - 1);
    ::close(marker[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(std::string(received, got > 0 ? got : 0), "earlier");
    EXPECT_NE(OnlyReport(folder).find("ACCESS_VIOLATION"), std::string::npos);
}

TEST(CrashHandlerTest, CrashesOnSeveralThreadsAtOnceGiveOneWholeReport)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "Crashs";
    const int status = RunInChild([&] {
        InstallWithDefaults(folder);
        std::latch start(4);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                CrashByNullWrite(nullptr);
            });
        for (auto& thread : threads)
            thread.join();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::string all;
    for (const auto& report : ReportsIn(folder))
        all += ScratchFolder::Read(report.string());
    EXPECT_EQ(Count(all, "Date "), 1u) << all;
    EXPECT_EQ(Count(all, "Exception code: "), 1u) << all;
    EXPECT_EQ(Count(all, "Call stack:"), 1u) << all;
}

TEST(CrashHandlerTest, ReportGuardLetsOneThreadWriteAtATime)
{
    ASSERT_EQ(Crash::EnterReport(0), Crash::EReportEntry::Entered);
    EXPECT_EQ(Crash::EnterReport(0), Crash::EReportEntry::Recursive);
    std::atomic<int> otherEntry{-1};
    std::thread other([&] {
        otherEntry = Crash::EnterReport(0) == Crash::EReportEntry::Busy ? 1 : 0;
        if (Crash::EnterReport(60000) == Crash::EReportEntry::Entered)
            otherEntry = 2;
        Crash::LeaveReport();
    });
    while (otherEntry.load() == -1)
        std::this_thread::yield();
    EXPECT_EQ(otherEntry.load(), 1);
    Crash::LeaveReport();
    other.join();
    EXPECT_EQ(otherEntry.load(), 2);
}

TEST(CrashHandlerTest, RestoreGivesBackWhatWasInstalled)
{
    struct sigaction before = {};
    ::sigaction(SIGSEGV, nullptr, &before);
    const std::terminate_handler terminateBefore = std::get_terminate();
    {
        CrashHandler outer;
        {
            CrashHandler nested;
        }
        struct sigaction during = {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_EQ(during.sa_sigaction, CrashReportFilter) << "a nested handler must not restore early";
        EXPECT_NE(std::get_terminate(), terminateBefore);
    }
    struct sigaction after = {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}

TEST(CrashHandlerTest, SignalsAndCodesGiveExceptionNames)
{
    struct Case {
        int signal;
        int code;
        bool nearStack;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, "ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, true, "STACK_OVERFLOW"},
        {SIGSEGV, SI_USER, false, "Segmentation fault"}, // sent by kill, not a fault
        {SIGBUS, BUS_ADRALN, false, "DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, false, "IN_PAGE_ERROR"},
        {SIGFPE, FPE_INTDIV, false, "INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, false, "FLT_INVALID_OPERATION"},
        {SIGILL, ILL_PRVOPC, false, "PRIV_INSTRUCTION"},
        {SIGILL, ILL_ILLOPN, false, "ILLEGAL_INSTRUCTION"},
        {SIGABRT, SI_TKILL, false, "Aborted"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Crash::ExceptionNameOf(c.signal, c.code, c.nearStack), c.name) << c.signal << " " << c.code;
    EXPECT_TRUE(Crash::IsNearStackPointer(0x7ffc0000 - 16, 0x7ffc0000));
    EXPECT_FALSE(Crash::IsNearStackPointer(0, 0x7ffc0000));
}

TEST(CrashHandlerTest, CivilTimeOfSeconds)
{
    struct Case {
        std::int64_t seconds;
        std::int64_t year;
        int month, day, hour, minute, second;
    };
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {-1, 1969, 12, 31, 23, 59, 59},
        {951782400, 2000, 2, 29, 0, 0, 0},
        {4107542399, 2100, 2, 28, 23, 59, 59},
        {4107542400, 2100, 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Crash::SCivilTime time = Crash::CivilTimeOf(c.seconds);
        EXPECT_EQ(time.year, c.year) << c.seconds;
        EXPECT_EQ(time.month, c.month) << c.seconds;
        EXPECT_EQ(time.day, c.day) << c.seconds;
        EXPECT_EQ(time.hour * 3600 + time.minute * 60 + time.second, c.hour * 3600 + c.minute * 60 + c.second)
            << c.seconds;
    }
}
