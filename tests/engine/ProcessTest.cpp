#include "engine/core/Exception.h"
#include "engine/system/Process.h"
#include "engine/system/ProcessReaper.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/crash/ThreadOverflow.h"
#include "tests/platform/SignalSets.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tamsel;

TEST(Process, TokenizesCommandLinesHonouringDoubleQuotes)
{
    struct Case {
        const char* line;
        std::vector<const char*> tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"tool ", {"tool"}},
        {"a  b\tc", {"a", "b", "c"}},
        {R"("C:\Program Files\Tool\HD-Quit.exe" )", {R"(C:\Program Files\Tool\HD-Quit.exe)"}},
        {R"(run "two words" x"y z"w)", {"run", "two words", "xy zw"}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(say \"hi\")", {"say", "\"hi\""}},
        {R"(path\\ "end\\" "q\\\"x")", {R"(path\\)", R"(end\)", R"(q\"x)"}},
        {"x; rm -rf / $(id) `id` | cat", {"x;", "rm", "-rf", "/", "$(id)", "`id`", "|", "cat"}},
        {R"("unterminated quote)", {"unterminated quote"}},
    };
    for (const Case& c : cases) {
        Vector<String> tokens = Process::TokenizeCommandLine(c.line);
        ASSERT_EQ(tokens.size(), c.tokens.size()) << c.line;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i], c.tokens[i]) << c.line;
    }
}

TEST(Process, AQuotedArgumentComesBackWholeAndUnchanged)
{
    const char* arguments[] = {
        "plain", "", "two words", "tab\there", R"(say "hi")", R"(C:\Program Files\)", R"(a\"b)", R"(\\server\x)",
        R"(/tmp/my "best" app's.apk)", "\"", "\\",
    };
    for (const char* argument : arguments) {
        const String line = "tool " + Process::QuoteArgument(argument) + " next";
        const Vector<String> tokens = Process::TokenizeCommandLine(line);
        ASSERT_EQ(tokens.size(), 3u) << line;
        EXPECT_EQ(tokens[1], argument) << line;
        EXPECT_EQ(tokens[2], "next") << line;
    }
    EXPECT_EQ(Process::QuoteArgument("HD-Quit.exe"), "HD-Quit.exe");
}

TEST(Process, LaunchesWithoutAShellAndReportsTheExitCode)
{
    Process process;
    EXPECT_EQ(process.Wait(), 0); // no child
    EXPECT_FALSE(process.IsRunning());
    std::int32_t user = 5, kernel = 5;
    process.GetTimes(user, kernel);
    EXPECT_EQ(user, 5); // untouched without a child

    ASSERT_TRUE(process.Launch("/bin/sh", R"(-c "exit 7")", ""));
    EXPECT_GT(process.GetPid(), 0);
    EXPECT_EQ(process.Wait(), 7);
    EXPECT_EQ(process.Wait(), 7);
    EXPECT_FALSE(process.IsRunning());
    process.GetTimes(user, kernel);
    EXPECT_EQ(user, 0);

    // Shell syntax in the arguments reaches the program as plain text.
    auto dir = std::filesystem::temp_directory_path() / ("quillfern-process-" + std::to_string(Process::GetCurrentPid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(process.Launch("touch", "\"marker; touch injected\"", dir.string().c_str()));
    EXPECT_EQ(process.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "marker; touch injected"));
    EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
    std::filesystem::remove_all(dir);

    // Our descriptors stay ours, even those not marked close-on-exec.
    int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    ASSERT_TRUE(process.Launch("/bin/sh", "-c \"test -e /proc/self/fd/" + String(std::to_string(inherited).c_str()) + "\"", ""));
    EXPECT_EQ(process.Wait(), 1);
    ::close(inherited);

    EXPECT_FALSE(process.Launch("/nonexistent/program", "", ""));
    EXPECT_FALSE(process.Launch("/bin/true", "", "/nonexistent/folder"));
    EXPECT_FALSE(process.Launch("", "", ""));
}

// A child that outlives its caller must not hold the caller's pipes: whoever reads the caller's
// output (a shell's $(...), a test runner) would wait for the child's end, not the caller's.
TEST(Process, ALaunchedChildKeepsNoneOfOurStandardStreams)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int ourOutput = ::dup(STDOUT_FILENO);
    ASSERT_GE(ourOutput, 0);
    ASSERT_EQ(::dup2(pipeEnds[1], STDOUT_FILENO), STDOUT_FILENO);
    Process child;
    const bool launched = child.Launch("sleep", "30", "");
    ::dup2(ourOutput, STDOUT_FILENO);
    ::close(ourOutput);
    ::close(pipeEnds[1]);
    ASSERT_TRUE(launched);

    // The spawn returns once the child runs its program: with our end closed, nobody writes.
    pollfd reader{pipeEnds[0], POLLIN, 0};
    EXPECT_EQ(::poll(&reader, 1, 0), 1);
    EXPECT_TRUE(reader.revents & POLLHUP);
    ::close(pipeEnds[0]);
    for (const char* stream : {"0", "1", "2"})
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(child.GetPid()) + "/fd/" + stream),
                  "/dev/null")
            << stream;
    child.Kill();

    // Asked for, the streams are ours.
    ASSERT_TRUE(child.Launch("/bin/sh", "-c \"test /proc/self/fd/1 -ef /proc/" +
                                            String(std::to_string(Process::GetCurrentPid()).c_str()) + "/fd/1\"",
                             "", Process::StandardStreams::Shared));
    EXPECT_EQ(child.Wait(), 0);
}

// Neither what we ignore nor what we block reaches the child: a shell starts its background commands
// with SIGINT and SIGQUIT ignored, and the emulator we start must still end on them.
TEST(Process, ALaunchedChildStartsWithEverySignalAtItsDefaultAndNoneBlocked)
{
    const auto interrupt = std::signal(SIGINT, SIG_IGN);
    const auto quit = std::signal(SIGQUIT, SIG_IGN);
    sigset_t blocked, ours;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &ours);
    Process child;
    const bool launched = child.Launch("sleep", "30", "");
    ::pthread_sigmask(SIG_SETMASK, &ours, nullptr);
    std::signal(SIGQUIT, quit);
    std::signal(SIGINT, interrupt);
    ASSERT_TRUE(launched);

    const SignalSets there = ReadSignalSets("/proc/" + std::to_string(child.GetPid()) + "/status");
    child.Kill();
    EXPECT_EQ(there.ignored & kStandardSignals, 0u) << std::hex << there.ignored;
    EXPECT_EQ(there.blocked, 0u) << std::hex << there.blocked;
}

TEST(Process, KillEndsAndForgetsTheChild)
{
    Process process;
    ASSERT_TRUE(process.Launch("sleep", "30", ""));
    EXPECT_TRUE(process.IsRunning());
    std::int32_t user = 5, kernel = 5;
    process.GetTimes(user, kernel);
    EXPECT_EQ(user, 0);
    EXPECT_EQ(kernel, 0);
    process.Kill();
    EXPECT_EQ(process.GetPid(), -1);
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(process.Wait(), 0);

    Process other;
    ASSERT_TRUE(other.Launch("sleep", "30", ""));
    Process::KillPid(other.GetPid());
    EXPECT_EQ(other.Wait(), 128 + 9);
}

TEST(Process, KillPidReportsItsFailures)
{
    EXPECT_THROW(Process::KillPid(0), NotFoundException);
    EXPECT_THROW(Process::KillPid(-1), NotFoundException);
    EXPECT_THROW(Process::KillPid(0x3FFFFFFF), NotFoundException);
    if (::geteuid() != 0) {
        EXPECT_THROW(Process::KillPid(1), NoPermissionException);
    }
}

TEST(Process, ConvertsTicksToWholeSeconds)
{
    EXPECT_EQ(Process::SecondsFromTicks(19999999, 10000000), 1); // truncated
    EXPECT_EQ(Process::SecondsFromTicks(199, 100), 1);
    EXPECT_EQ(Process::SecondsFromTicks(5, 0), -1);
}

namespace {

// A zombie keeps its entry under /proc until it is reaped.
bool Gone(std::int32_t pid)
{
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

std::int32_t Adopted(ProcessReaper& reaper, const char* seconds)
{
    auto child = std::make_unique<Process>();
    EXPECT_TRUE(child->Launch("sleep", seconds, ""));
    const std::int32_t pid = child->GetPid();
    reaper.Adopt(std::move(child));
    return pid;
}

} // namespace

// Children let go without a wait leave no zombies: each is reaped once it has ended, however long it
// ran after it was let go; one still running is left alone.
TEST(ProcessReaper, ReapsEveryAdoptedChildOnceItHasEnded)
{
    ProcessReaper reaper;
    const std::int32_t quick = Adopted(reaper, "0");
    const std::int32_t later = Adopted(reaper, "0.3");
    const std::int32_t running = Adopted(reaper, "30");
    EXPECT_TRUE(Eventually([&] { return Gone(quick) && Gone(later); }));
    EXPECT_FALSE(Gone(running));
    EXPECT_EQ(reaper.GetWaiting(), 1u);

    Process::KillPid(running);
    EXPECT_TRUE(Eventually([&] { return Gone(running); }));
    EXPECT_EQ(reaper.GetWaiting(), 0u);
}

// The reaper's thread runs the crash handler on a stack of its own: an overflow there leaves a report.
TEST(ProcessReaper, AnOverflowOnItsThreadLeavesACrashReport)
{
    if (!ThreadOverflow::kReportsVisible)
        GTEST_SKIP() << ThreadOverflow::kReportsHidden;
    const std::string report = ThreadOverflow::ReportOfChild([] {
        ThreadOverflow::OverflowThreadStartedBy([] {
            auto* reaper = new ProcessReaper;
            // A child that ends with the process that adopted it.
            auto child = std::make_unique<Process>();
            child->Launch("sh", "-c \"while kill -0 $PPID 2>/dev/null; do sleep 0.1; done\"", "");
            reaper->Adopt(std::move(child));
        });
    });
    EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << report;
}
