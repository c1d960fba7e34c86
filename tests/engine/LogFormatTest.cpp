#include "engine/core/Clock.h"
#include "engine/log/FileAppenderHTML.h"
#include "engine/log/FileAppenderText.h"
#include "engine/log/LogFormatHTML.h"
#include "engine/log/LogFormatText.h"
#include "engine/log/LogLineParts.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "engine/log/RollingFileAppender.h"
#include "engine/log/SkeletonLog.h"
#include "ScratchFolder.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tamsel;
using namespace std::chrono_literals;

namespace {

// 2026-01-05 09:03:07.042 UTC
constexpr std::chrono::seconds kMorning{1767603787};
const std::string kFileEnd =
    "---------------------------------------------file-end---------------------------------------------\r\r\n";
const std::string kStoredFooter = "</body>\r\r\n</html>";

std::string Stored(std::string_view text)
{
    std::string stored;
    for (const char c : text) {
        if (c == '\n')
            stored += '\r';
        stored += c;
    }
    return stored;
}

std::string ReadFile(std::string_view path)
{
    return ScratchFolder::Read(std::string(path));
}

// Local time in UTC, a clock at kMorning and a fresh folder for the files of one test.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_previousZone = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_previousZone)
            setenv("TZ", m_previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Names compare as engine strings, as the appenders hand them out.
    String File(const std::string& name) const { return String((m_folder / name).string()); }

    ManualClock m_clock{IClock::WallTime(kMorning + 42ms)};
    ScopedClock m_installed{m_clock};
    ScratchFolder m_scratch;
    const std::filesystem::path m_folder{m_scratch.Dir()};
    std::optional<std::string> m_previousZone;
};

// The line that tells records lost to the test's full disk, written at the given seconds past 09:03.
std::string LostNotice(const char* at, const std::string& what)
{
    return Stored(std::string("[2026-01-05 09:03:") + at + "] Log [Error] LogFile, " + what +
                  ": the log file could not be written (File too large)\n");
}

String TextLine(const char* log, const char* level, const char* function, const char* message)
{
    return String("[2026-01-05 09:03:07.042] ") + log + level + function + ", " + message + "\n";
}

} // namespace

TEST_F(LogFileTest, TextLineFormatWithAndWithoutALevelTag)
{
    LogFormatText format;
    const std::int64_t time = kMorning.count();
    EXPECT_EQ(format.Format(time, 42, "Logic", LOG_LEVEL_INFO, "a.cpp", 3, "Robot::Start", "go"),
              TextLine("Logic", " [Info ] ", "Robot::Start", "go"));
    EXPECT_EQ(format.Format(time, 42, "Logic", LOG_LEVEL_WARNING, "", 0, "F", "m"), TextLine("Logic", " [Warn ] ", "F", "m"));
    EXPECT_EQ(format.Format(time, 42, "Logic", 700, "", 0, "F", "m"), TextLine("Logic", "", "F", "m"));
    EXPECT_EQ(format.Format(time, 5, "L", LOG_LEVEL_FATAL, "", 0, "F", "<b>").substr(20, 10), ".005] L [F");
}

// The text up to the seconds is kept from line to line; it must follow every change of second,
// also backwards, and the milliseconds keep their three digits.
TEST_F(LogFileTest, TimeStampsFollowEachSecondAndPadTheMilliseconds)
{
    const std::int64_t time = kMorning.count();
    const struct {
        std::int64_t time;
        std::int32_t milliseconds;
        const char* text;
    } cases[] = {
        {time, 0, "[2026-01-05 09:03:07.000]"},     {time, 999, "[2026-01-05 09:03:07.999]"},
        {time + 1, 100, "[2026-01-05 09:03:08.100]"}, {time, 7, "[2026-01-05 09:03:07.007]"},
        {time + 86400, 50, "[2026-01-06 09:03:07.050]"}, {time, 1000, "[2026-01-05 09:03:07.1000]"},
    };
    for (const auto& c : cases) {
        String text;
        AppendTimeStamp(text, c.time, c.milliseconds);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(LogFileTest, HtmlEntryEscapesOutsideTextAndLinksTheSource)
{
    LogFormatHTML format;
    const String entry = format.Format(kMorning.count(), 42, "Net<1>", LOG_LEVEL_ERROR, "src\\net/Session.cpp", 77,
                                       "Session::OnRecv", "reply \"<script>\" & more");
    EXPECT_EQ(entry, "<div class=\"Error\">\n"
                     "<span class=\"log_time\">[2026-01-05 09:03:07.042]</span>\n"
                     "<span class=\"log_realm\">Net&lt;1&gt;</span>\n"
                     "<span class=\"log_level\">[Error]</span>\n"
                     "<span class=\"log_content\">Session::OnRecv,&nbsp;reply &quot;&lt;script&gt;&quot; &amp; more</span>\n"
                     "<span class=\"log_file_line\">[file: <a class=\"log_file_line_filelink\" "
                     "href=\"src\\net/Session.cpp\">Session.cpp</a>, line: 77]</span>\n"
                     "</div>\n");
    const String noFile = format.Format(kMorning.count(), 0, "L", LOG_LEVEL_INFO, "", 1, "F", "m");
    EXPECT_NE(noFile.find("href=\"\"></a>, line: 1]"), String::npos);
    EXPECT_NE(format.Format(0, 0, "L", LOG_LEVEL_INFO, "dir/", 1, "F", "m").find("\"dir/\"></a>"), String::npos);
}

TEST_F(LogFileTest, TextFileBytesWithByteOrderMarkOnlyOnce)
{
    const std::string path(File("Log/app.log"));
    {
        SkeletonLog log("Logic", LOG_LEVEL_DEBUG);
        log.AddAppender(new FileAppenderText(path, true, LOG_ENCODING_UTF8, 32));
        log.Log(LOG_LEVEL_INFO, "src/Robot.cpp", 12, "Robot::Start", "started");
    }
    const std::string first = "\xEF\xBB\xBF" + Stored(TextLine("Logic", " [Info ] ", "Robot::Start", "started")) + kFileEnd;
    EXPECT_EQ(ReadFile(path), first);
    {
        FileAppenderText again(path, true, LOG_ENCODING_UTF8, 32);
        again.Write(LOG_LEVEL_INFO, "second\n");
    }
    EXPECT_EQ(ReadFile(path), first + "second\r\n" + kFileEnd);

    struct Case {
        std::int32_t encoding;
        std::string mark;
    };
    for (const Case& c : {Case{0, ""}, Case{2, "\xFF\xFE"}, Case{3, "\xFE\xFF"}, Case{7, ""}}) {
        { FileAppenderText truncating(path, false, c.encoding, 32); }
        EXPECT_EQ(ReadFile(path), c.mark + kFileEnd) << c.encoding;
    }
}

// A warning or worse is in the file once it is logged, with whatever came before it; lesser records
// wait for the flush count.
TEST_F(LogFileTest, AWarningOrWorseReachesTheFileWhenLogged)
{
    struct Case {
        std::int32_t level;
        bool inTheFile;
    };
    const Case cases[] = {{LOG_LEVEL_DEBUG, false}, {LOG_LEVEL_INFO, false}, {LOG_LEVEL_WARNING, true},
                          {LOG_LEVEL_ERROR, true}, {LOG_LEVEL_FATAL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string path(File("app.log"));
        FileAppenderText appender(path, false, LOG_ENCODING_NONE, 32);
        appender.Write(LOG_LEVEL_INFO, "before\n");
        appender.Write(c.level, "this one\n");
        EXPECT_EQ(ReadFile(path), c.inTheFile ? "before\r\nthis one\r\n" : "");
    }
}

// The log thread flushes what it wrote within about a second, however long the program then stays
// silent: an idle program's last records are in the file, not in a buffer a signal or crash loses.
TEST_F(LogFileTest, AnIdleLogThreadFlushesWhatItWrote)
{
    const std::string path(File("app.log"));
    auto* log = new SkeletonLog("Default", LOG_LEVEL_DEBUG);
    log->AddAppender(new FileAppenderText(path, false, LOG_ENCODING_NONE, 1000));
    LogManager manager(log, true);
    log->Log(LOG_LEVEL_INFO, "a.cpp", 1, "A::B", "the last word");
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (ReadFile(path).find("the last word") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(ReadFile(path).find("the last word"), std::string::npos) << "not in the file 5 s after it was logged";
}

TEST_F(LogFileTest, ALogFileKeepsWholeRecordsOnAFullDiskAndAfterACut)
{
    const std::string path(File("app.log"));
    {
        // A record cut off by a crash: the next one starts a line of its own.
        std::ofstream(path, std::ios::binary) << "cut off";
        FileAppenderText appender(path, true, LOG_ENCODING_NONE, 2);
        appender.Write(LOG_LEVEL_INFO, "one\n");
        appender.Write(LOG_LEVEL_INFO, "two\n");
        {
            // Two records and most of the next pair fit: the pair goes whole.
            FileSizeLimit fullDisk(ReadFile(path).size() + 12);
            appender.Write(LOG_LEVEL_INFO, "three\n");
            appender.Write(LOG_LEVEL_INFO, "four\n");
            EXPECT_EQ(ReadFile(path), "cut off\r\none\r\ntwo\r\n");
        }
        appender.Write(LOG_LEVEL_INFO, "five\n");
    }
    EXPECT_EQ(ReadFile(path), "cut off\r\none\r\ntwo\r\n" +
                                  LostNotice("07.042", "2 records written from [2026-01-05 09:03:07.042] to "
                                                       "[2026-01-05 09:03:07.042] were lost") +
                                  "five\r\n" + kFileEnd);
}

// What a full disk cost is told in the file once it takes writes again, before the next record or
// the file's end: a notice cut off with the records it came before is told again, with them.
TEST_F(LogFileTest, RecordsLostToAFullDiskAreToldOnceTheFileTakesWritesAgain)
{
    const std::string path(File("app.log"));
    {
        FileAppenderText appender(path, false, LOG_ENCODING_NONE, 2);
        appender.Write(LOG_LEVEL_INFO, "one\n");
        appender.Write(LOG_LEVEL_INFO, "two\n");
        {
            FileSizeLimit fullDisk(ReadFile(path).size());
            appender.Write(LOG_LEVEL_INFO, "three\n");
            m_clock.Advance(1s);
            appender.Write(LOG_LEVEL_INFO, "four\n");
            m_clock.Advance(1s);
            appender.Write(LOG_LEVEL_INFO, "five\n");
            appender.Write(LOG_LEVEL_INFO, "six\n");
        }
        m_clock.Advance(1s);
        appender.Write(LOG_LEVEL_INFO, "seven\n");
        appender.Write(LOG_LEVEL_INFO, "eight\n");
        appender.Write(LOG_LEVEL_INFO, "nine\n");
        appender.Write(LOG_LEVEL_INFO, "ten\n");
        {
            FileSizeLimit fullDisk(ReadFile(path).size());
            m_clock.Advance(1s);
            appender.Write(LOG_LEVEL_INFO, "eleven\n");
            appender.Flush();
        }
        m_clock.Advance(1s);
    }
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\n" +
                                  LostNotice("10.042", "4 records written from [2026-01-05 09:03:07.042] to "
                                                       "[2026-01-05 09:03:09.042] were lost") +
                                  "seven\r\neight\r\nnine\r\nten\r\n" +
                                  LostNotice("12.042", "1 record written at [2026-01-05 09:03:11.042] was lost") +
                                  kFileEnd);
}

TEST_F(LogFileTest, HtmlFileIsContinuedOverItsFooterOnly)
{
    const std::string path(File("app.html"));
    const std::string header = Stored(
        "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n<title>" +
        path +
        "</title>\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"_tamsel.css\" />\r\n"
        "<script type=\"text/javascript\" src=\"_tamsel.js\"></script>\r\n</head>\r\n<body>\r\n"
        "<script type=\"text/javascript\">generateControlHeader();</script>\r\n");
    const std::string fileEnd = Stored(
        "<p>---------------------------------------------file-end---------------------------------------------</p>\r\n");
    { FileAppenderHTML html(path, false, LOG_ENCODING_UTF8, 32); }
    EXPECT_EQ(ReadFile(path), header + fileEnd + kStoredFooter);

    { FileAppenderHTML html(path, true, LOG_ENCODING_UTF8, 32); html.Write(LOG_LEVEL_INFO, "<div>x</div>\n"); }
    EXPECT_EQ(ReadFile(path), header + fileEnd + "<div>x</div>\r\n" + fileEnd + kStoredFooter);

    // A file cut short (no footer) keeps every byte and is continued at its end.
    const std::string cut = header + "<div>crash</div>\r\n";
    std::ofstream(std::string(path), std::ios::binary | std::ios::trunc) << cut;
    { FileAppenderHTML html(path, true, LOG_ENCODING_UTF8, 32); }
    EXPECT_EQ(ReadFile(path), cut + fileEnd + kStoredFooter);

    // Sixteen bytes or less hold no entry: a fresh header at the start.
    std::ofstream(std::string(path), std::ios::binary | std::ios::trunc) << "tiny";
    { FileAppenderHTML html(path, true, LOG_ENCODING_NONE, 32); }
    const std::string fresh = ReadFile(path);
    EXPECT_EQ(fresh.substr(0, 6), "<html>");
    EXPECT_NE(fresh.find("charset=gb2312"), std::string::npos);
    EXPECT_EQ(fresh.find("tiny"), std::string::npos);
}

TEST_F(LogFileTest, NextFileNameTable)
{
    struct Case {
        const char* base;
        const char* type;
        std::int32_t maxIndex;
        std::int64_t clockSeconds;
        const char* first;
        const char* second;
    };
    const std::int64_t morning = kMorning.count();
    const std::int64_t nineAm = morning - 3 * 60 - 7;
    const std::vector<Case> cases{
        {"Log/app.log", "Day", 20, morning, "Log/app_2026-01-05_00.log", "Log/app_2026-01-05_01.log"},
        {"Log/app.log", "Hour", 20, nineAm, "Log/app_2026-01-05_ 9_00.log", "Log/app_2026-01-05_ 9_01.log"},
        {"Log/app.log", "Minute", 20, morning, "Log/app_2026-01-05_ 9. 3_00.log", "Log/app_2026-01-05_ 9. 3_01.log"},
        {"Log/app.log", "Size", 20, morning, "Log/app_00.log", "Log/app_01.log"},
        {"app.log", "Size", 10, morning, "app_0.log", "app_1.log"},
        {"app.log", "Size", 101, morning, "app_000.log", "app_001.log"},
        {"app", "Size", 20, morning, "app_00.", "app_01."},
        {"Log/app.log", "size", 20, morning, "Log/app.log", "Log/app.log"},
        {"app.log", "Size", 1, morning, "app_0.log", "app_0.log"},
        {"app.log", "Size", 0, morning, "app_0.log", "app_0.log"},
        {"app.log", "Size", -5, morning, "app_0.log", "app_0.log"},
    };
    for (const Case& c : cases) {
        m_clock.SetWall(IClock::WallTime(std::chrono::seconds(c.clockSeconds)));
        RollingFileAppender policy(c.base, false, ParseRollingType(c.type), 1024, c.maxIndex);
        EXPECT_EQ(policy.NextFileName(true), c.first) << c.base << " " << c.type << " " << c.maxIndex;
        EXPECT_EQ(policy.NextFileName(false), c.second) << c.base << " " << c.type << " " << c.maxIndex;
    }

    RollingFileAppender wrapping("app.log", false, ROLLING_SIZE, 1024, 3);
    std::string names;
    for (int i = 0; i < 5; ++i)
        names += std::string(wrapping.NextFileName(i == 0)) + " ";
    EXPECT_EQ(names, "app_0.log app_1.log app_2.log app_0.log app_1.log ");
}

TEST_F(LogFileTest, SkipExistingStartsAtTheFirstFreeIndex)
{
    std::ofstream(std::string(File("app_00.log"))) << "x";
    std::ofstream(std::string(File("app_01.log"))) << "x";
    RollingFileAppender policy(File("app.log"), true, ROLLING_SIZE, 1024, 20);
    EXPECT_EQ(policy.NextFileName(true), File("app_02.log"));
    EXPECT_EQ(policy.NextFileName(false), File("app_03.log"));

    // Every index taken: index 0 is reused.
    std::ofstream(std::string(File("app_0.log"))) << "x";
    std::ofstream(std::string(File("app_1.log"))) << "x";
    RollingFileAppender full(File("app.log"), true, ROLLING_SIZE, 1024, 2);
    EXPECT_EQ(full.NextFileName(true), File("app_0.log"));
    EXPECT_EQ(full.NextFileName(false), File("app_1.log"));
}

TEST_F(LogFileTest, SizeRollWalksTheIndexesAndTruncatesReusedFiles)
{
    const std::string line(39, 'a');
    {
        RollingFileAppenderText appender(File("app.log"), false, ROLLING_SIZE, 100, 2, LOG_ENCODING_NONE, 32);
        for (int i = 0; i < 2; ++i)
            appender.Write(LOG_LEVEL_INFO, String(line + "\n"));  // 40 each: 80 in file 0
        appender.Write(LOG_LEVEL_INFO, String("B" + line + "\n"));  // would make 120: file 1
        appender.Write(LOG_LEVEL_INFO, String(std::string(150, 'C') + "\n"));  // alone beyond the size: back to file 0
    }
    EXPECT_EQ(ReadFile(File("app_1.log")), Stored("B" + line + "\n"));
    EXPECT_EQ(ReadFile(File("app_0.log")), Stored(std::string(150, 'C') + "\n") + kFileEnd);
}

TEST_F(LogFileTest, DayRollStartsTheNewDaysFileAtIndexZero)
{
    m_clock.SetWall(IClock::WallTime(kMorning + 14h + 56min + 50s));  // 23:59:57 on the 5th
    {
        RollingFileAppenderText appender(File("Log/app.log"), false, ROLLING_SIZE | ROLLING_DAY, 1 << 20, 20,
                                         LOG_ENCODING_UTF8, 32);
        appender.Write(LOG_LEVEL_INFO, "before midnight\n");
        m_clock.SetWall(IClock::WallTime(kMorning + 14h + 57min));  // 00:00:07 on the 6th
        appender.Write(LOG_LEVEL_INFO, "after midnight\n");
    }
    EXPECT_EQ(ReadFile(File("Log/app_2026-01-05_00.log")), "\xEF\xBB\xBF" + Stored("before midnight\n"));
    EXPECT_EQ(ReadFile(File("Log/app_2026-01-06_00.log")), "\xEF\xBB\xBF" + Stored("after midnight\n") + kFileEnd);
}

TEST_F(LogFileTest, RollingAppenderContinuesItsFirstFileAcrossRuns)
{
    for (int run = 0; run < 2; ++run) {
        RollingFileAppenderText appender(File("app.log"), false, ROLLING_SIZE | ROLLING_DAY, 1 << 20, 20,
                                         LOG_ENCODING_UTF8, 32);
        appender.Write(LOG_LEVEL_INFO, "run\n");
    }
    EXPECT_EQ(ReadFile(File("app_2026-01-05_00.log")), "\xEF\xBB\xBF" + Stored("run\n") + kFileEnd + Stored("run\n") + kFileEnd);
}

TEST_F(LogFileTest, StandaloneLogsWriteTheirOwnFileAndTheConsole)
{
    const std::string defaultFile(File("default.log"));
    const std::string ownFile(File("own.html"));
    ::testing::internal::CaptureStdout();
    {
        LogManager manager(LOG_LEVEL_INFO, defaultFile, 0, 32, LOG_ENCODING_UTF8, false);
        ASSERT_TRUE(manager.CreateLog("Own", ownFile, LOG_LEVEL_DEBUG, 1, 32, LOG_ENCODING_UTF8));
        EXPECT_FALSE(manager.CreateLog("Own", ownFile, LOG_LEVEL_DEBUG, 1, 32, LOG_ENCODING_UTF8));
        manager.GetDefaultLog()->Log(LOG_LEVEL_WARNING, "a.cpp", 1, "A::B", "to default");
        manager.GetLog("Own")->Log(LOG_LEVEL_DEBUG, "a.cpp", 2, "A::C", "to own");
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Standard output is not a terminal here: the lines come without colour sequences.
    EXPECT_EQ(console, std::string(TextLine("Default", " [Warn ] ", "A::B", "to default")) +
                           std::string(TextLine("Own", " [Debug] ", "A::C", "to own")));
    EXPECT_EQ(ReadFile(defaultFile),
              "\xEF\xBB\xBF" + Stored(TextLine("Default", " [Warn ] ", "A::B", "to default")) + kFileEnd);
    EXPECT_NE(ReadFile(ownFile).find("<span class=\"log_content\">A::C,&nbsp;to own</span>"), std::string::npos);
}

// Flushes come from any thread while the log thread writes and rolls: every line must reach a
// file, and a file closed by a roll must not be flushed afterwards.
TEST_F(LogFileTest, FlushesFromOtherThreadsLoseNoLineWhileTheLogThreadRolls)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 5000;
    constexpr int kFlushEvery = 50;
    {
        auto* log = new SkeletonLog("Default", LOG_LEVEL_DEBUG);
        log->AddAppender(new RollingFileAppenderText(File("app.log"), false, ROLLING_SIZE, 32 * 1024, 100,
                                                     LOG_ENCODING_NONE, 8));
        LogManager manager(log, true);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&manager, log, t] {
                for (int i = 1; i <= kLines; ++i) {
                    TLOG_DEFAULT(LOG_LEVEL_INFO, "line " << t << " " << i);
                    if (i % kFlushEvery == 0)
                        (i / kFlushEvery) % 2 ? log->Flush() : manager.FlushAll();
                }
            });
        for (auto& thread : threads)
            thread.join();
    }
    std::set<std::string> seen;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        ++files;
        std::istringstream lines(ReadFile(entry.path().string()));
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t at = line.find(", line "); at != std::string::npos)
                seen.insert(line.substr(at));
    }
    EXPECT_GT(files, 2) << "the size limit makes the appender roll";
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}
