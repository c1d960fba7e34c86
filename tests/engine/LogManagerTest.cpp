#include "engine/core/Exception.h"
#include "engine/log/IAppender.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "engine/log/MemoryLogListener.h"
#include "engine/log/SkeletonLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tamsel;

namespace {

// Keeps every formatted line; counts how many capturing appenders were deleted.
class CapturingAppender : public IAppender {
public:
    explicit CapturingAppender(std::vector<std::string>* lines) : m_lines(lines) {}
    ~CapturingAppender() override { ++deleted; }
    void Write(std::int32_t, const String& text) override { m_lines->emplace_back(text); }
    void Flush() override { ++flushes; }

    static inline std::atomic<int> deleted{0};
    int flushes = 0;

private:
    std::vector<std::string>* m_lines;
};

SkeletonLog* MakeCapturingLog(const char* name, std::int32_t level, std::vector<std::string>* lines)
{
    auto* log = new SkeletonLog(name, level);
    log->AddAppender(new CapturingAppender(lines));
    return log;
}

// Runs the body in a forked child; false when it does not end within the bound (a deadlock) or
// ends any other way than returning.
template <class Body>
bool EndsInChild(Body body, std::chrono::seconds bound)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    for (auto waited = std::chrono::milliseconds(0); waited < bound; waited += std::chrono::milliseconds(20)) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

} // namespace

TEST(LogLevel, ParsesExactNamesOnly)
{
    const std::map<std::string, std::int32_t> table{
        {"All", 0},      {"Debug", 256},   {"Info", 512}, {"Warning", 768}, {"Error", 1024},
        {"Fatal", 1280}, {"debug", 1536}, {"Warn", 1536}, {"", 1536},
    };
    for (const auto& [name, level] : table)
        EXPECT_EQ(ParseLogLevel(name), level) << name;
}

TEST(SkeletonLog, ThresholdTableAndLogVersusLogFormat)
{
    struct Case {
        std::int32_t threshold;
        std::vector<bool> passes;  // Debug, Info, Warning, Error, Fatal
    };
    const std::vector<Case> cases{
        {LOG_LEVEL_ERROR, {false, false, false, true, true}},
        {LOG_LEVEL_ALL, {true, true, true, true, true}},
        {LOG_LEVEL_UNKNOWN, {false, false, false, false, false}},
    };
    const std::int32_t levels[] = {LOG_LEVEL_DEBUG, LOG_LEVEL_INFO, LOG_LEVEL_WARNING, LOG_LEVEL_ERROR,
                                   LOG_LEVEL_FATAL};
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        std::unique_ptr<SkeletonLog> log(MakeCapturingLog("T", c.threshold, &lines));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(log->IsLevelEnabled(levels[i]), c.passes[i]) << c.threshold << " " << levels[i];
            lines.clear();
            log->LogFormat(levels[i], "f.cpp", 1, "F::G", "n=%d", i);
            EXPECT_EQ(lines.size(), c.passes[i] ? 1u : 0u);
            // Log does not test the level.
            log->Log(levels[i], "f.cpp", 1, "F::G", "always");
            EXPECT_EQ(lines.size(), c.passes[i] ? 2u : 1u);
        }
    }
}

TEST(SkeletonLog, LogFormatCutsLongTextsAt2047Characters)
{
    MemoryLogListener listener;
    LogManager manager(new SkeletonLog("Default", LOG_LEVEL_DEBUG), false);
    manager.SetLogListener(&listener);
    const std::string longText(3000, 'x');
    manager.GetDefaultLog()->LogFormat(LOG_LEVEL_INFO, "f.cpp", 1, "F::G", "%s", longText.c_str());
    ASSERT_EQ(listener.Count(), 1u);
    EXPECT_EQ(listener.Lines()[0].message.size(), 2047u);
}

TEST(LogManager, UnknownNameLeavesNothingBehindForALaterCreateLog)
{
    LogManager manager(new SkeletonLog("Default", LOG_LEVEL_DEBUG), false);
    EXPECT_EQ(manager.GetLog("Network"), nullptr);
    EXPECT_TRUE(manager.CreateLog("Network", LOG_LEVEL_ERROR));
    ASSERT_NE(manager.GetLog("Network"), nullptr);
    EXPECT_TRUE(manager.GetLog("Network")->IsLevelEnabled(LOG_LEVEL_ERROR));
    EXPECT_FALSE(manager.GetLog("Network")->IsLevelEnabled(LOG_LEVEL_WARNING));
    // A taken name and a missing source still fail.
    EXPECT_FALSE(manager.CreateLog("Network", LOG_LEVEL_DEBUG));
    EXPECT_FALSE(manager.CreateLog("Other", nullptr, LOG_LEVEL_DEBUG));
    EXPECT_FALSE(manager.AddLog(nullptr));
}

TEST(LogManager, CreatedLogsShareDefaultsAppendersWhichAreDeletedOnce)
{
    CapturingAppender::deleted = 0;
    std::vector<std::string> lines;
    {
        LogManager manager(MakeCapturingLog("Default", LOG_LEVEL_DEBUG, &lines), false);
        ASSERT_TRUE(manager.CreateLog("Logic", LOG_LEVEL_DEBUG));
        ASSERT_TRUE(manager.CreateLog("Zeta", LOG_LEVEL_DEBUG));  // sorts after "Default"
        manager.GetLog("Logic")->Log(LOG_LEVEL_INFO, "a.cpp", 3, "Robot::Start", "hello");
        manager.GetLog("Zeta")->Log(LOG_LEVEL_INFO, "a.cpp", 4, "Robot::Stop", "bye");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(" Logic [Info ] Robot::Start, hello\n"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(" Zeta [Info ] Robot::Stop, bye\n"), std::string::npos) << lines[1];
        EXPECT_TRUE(manager.GetLog("Logic")->IsAppenderShared());
        EXPECT_FALSE(manager.GetDefaultLog()->IsAppenderShared());
    }
    EXPECT_EQ(CapturingAppender::deleted, 1);
}

// Two logs sharing with each other from two threads at once take their locks in opposite orders
// unless both are taken together.
TEST(SkeletonLog, SharingBothWaysAtOnceDoesNotDeadlock)
{
    const bool ended = EndsInChild(
        [] {
            SkeletonLog first("First", LOG_LEVEL_DEBUG);
            SkeletonLog second("Second", LOG_LEVEL_DEBUG);
            std::atomic<int> ready{0};
            const auto share = [&ready](SkeletonLog* from, SkeletonLog* to) {
                ++ready;
                while (ready.load() < 2) {
                }
                for (int i = 0; i < 1000000; ++i)
                    from->ShareAppenders(to);
            };
            std::thread forth(share, &first, &second);
            std::thread back(share, &second, &first);
            forth.join();
            back.join();
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(ended);
}

TEST(LogManager, ListenerSeesEveryRecordWithItsSource)
{
    ScopedLogCapture capture;
    ILog* logic = FindLog("Logic");
    ASSERT_NE(logic, nullptr);
    const int count = 3;
    TLOG(logic, LOG_LEVEL_WARNING, "count=" << count);
    TLOG_NAMED("Network", LOG_LEVEL_DEBUG, "connected");
    TLOG_DEFAULT(LOG_LEVEL_ERROR, "plain text");
    TLOG_NAMED("NoSuchLog", LOG_LEVEL_FATAL, "dropped");

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].logName, "Logic");
    EXPECT_EQ(lines[0].level, LOG_LEVEL_WARNING);
    EXPECT_EQ(lines[0].message, "count=3");
    EXPECT_NE(lines[0].file.find("LogManagerTest.cpp"), std::string::npos);
    EXPECT_GT(lines[0].line, 0);
    EXPECT_EQ(lines[1].logName, "Network");
    EXPECT_EQ(lines[2].logName, "Default");
    EXPECT_TRUE(capture.Contains("plain", "Default"));
    EXPECT_FALSE(capture.Contains("plain", "Logic"));
}

TEST(LogManager, MacroMessageIsNotEvaluatedBelowTheThreshold)
{
    ScopedLogCapture capture;
    FindLog("Logic")->SetLevel(LOG_LEVEL_ERROR);
    int evaluated = 0;
    auto touch = [&] { return ++evaluated; };
    TLOG_NAMED("Logic", LOG_LEVEL_INFO, "n=" << touch());
    EXPECT_EQ(evaluated, 0);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(LogManager, EngineExceptionsWriteTheirMessageToTheDefaultLog)
{
    ScopedLogCapture capture;
    try {
        throw RangeException("Read exceeds the size of the buffer!");
    } catch (const Exception&) {
    }
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].logName, "Default");
    EXPECT_EQ(lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_NE(lines[0].message.find("Read exceeds the size of the buffer!"), std::string::npos);
}

TEST(LogManager, AsyncWritesEveryRecordInPerThreadOrderBeforeDestruction)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    std::vector<std::string> lines;
    {
        LogManager manager(MakeCapturingLog("Default", LOG_LEVEL_DEBUG, &lines), true);
        ASSERT_TRUE(manager.IsAsync());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    TLOG_DEFAULT(LOG_LEVEL_INFO, "t" << t << " " << i);
            });
        for (auto& thread : threads)
            thread.join();
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        const std::size_t at = line.find(", t");
        ASSERT_NE(at, std::string::npos) << line;
        const int thread = std::stoi(line.substr(at + 3));
        const int index = std::stoi(line.substr(line.find(' ', at + 3) + 1));
        ASSERT_EQ(index, next[thread]) << line;
        ++next[thread];
    }
}

TEST(LogManager, FlushAllWritesQueuedRecordsFirst)
{
    std::vector<std::string> lines;
    LogManager manager(MakeCapturingLog("Default", LOG_LEVEL_DEBUG, &lines), true);
    for (int i = 0; i < 100; ++i)
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, i);
    manager.FlushAll();
    EXPECT_EQ(lines.size(), 100u);
}

TEST(Logging, QualifiedFunctionNameTable)
{
    const std::map<std::string, std::string> table{
        {"bool Tamsel::Packet::writeInto(const void*, uint32_t)", "Tamsel::Packet::writeInto"},
        {"static void Tamsel::BaseApp::Run()", "Tamsel::BaseApp::Run"},
        {"int main(int, char**)", "main"},
        {"Tamsel::Packet::Packet(uint32_t, bool)", "Tamsel::Packet::Packet"},
        {"std::map<int, std::pair<int, int> > Ns::Cls::Get(int) const", "Ns::Cls::Get"},
        {"void Ns::Cls<T>::Run(T) [with T = std::vector<int, std::allocator<int> >]", "Ns::Cls<T>::Run"},
        {"Tamsel::Packet& Tamsel::Packet::operator<<(int32_t)", "Tamsel::Packet::operator<<"},
        {"Tamsel::Packet& Tamsel::Packet::operator>>(int32_t&)", "Tamsel::Packet::operator>>"},
        {"bool Ns::Fn::operator()(int) const", "Ns::Fn::operator()"},
        {"Ns::Cls::operator bool() const", "Ns::Cls::operator bool"},
    };
    for (const auto& [pretty, name] : table)
        EXPECT_EQ(QualifiedFunctionName(pretty), name) << pretty;
}
