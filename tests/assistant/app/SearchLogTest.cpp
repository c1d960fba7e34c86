#include "tests/assistant/app/SearchLog.h"

#include "tests/platform/TempFolder.h"

#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/SkeletonLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct SLine {
    const char* logName;
    std::int32_t level;
    const char* message;
};

// The restarts a search log makes of the robot's lines, in the order they were written.
std::vector<SRobotMark> RestartsOf(const std::vector<SLine>& lines)
{
    std::optional<Tamsel::LogManager> logs;
    if (!Tamsel::LogManager::getSingletonPtr())
        logs.emplace(new Tamsel::SkeletonLog("Default", Tamsel::LOG_LEVEL_DEBUG), false);
    TempFolder folder;
    SearchLog log(folder / "journal.log", folder / "input.log", [] { return SearchLog::SRobotNow{}; });
    for (const SLine& line : lines)
        log.OnLog(line.logName, line.level, "f.cpp", 1, "Robot::F", line.message);
    return log.Marks();
}

} // namespace

// A restart's words are what the robot said when it asked for the restart: its input thread may warn
// of a tap the vanished emulator did not take between the request and the change.
TEST(SearchLogTest, ARestartsWordsAreWhatTheRobotSaidWhenItAskedForIt)
{
    constexpr std::int32_t kWarning = Tamsel::LOG_LEVEL_WARNING;
    constexpr std::int32_t kDebug = Tamsel::LOG_LEVEL_DEBUG;
    const struct {
        const char* name;
        std::vector<SLine> lines;
        const char* words;
    } cases[] = {
        {"a warning between the request and the change",
         {{"Default", kDebug, "Change state to: eGameMain"},
          {"Logic", kWarning, "BlueStacks has gone, try to start it."},
          {"Default", kDebug, "Request state: eBSRestarting"},
          {"Logic", kWarning, "Tap at 405,282 not delivered: no BlueStacks window."},
          {"Default", kDebug, "Change state to: eBSRestarting"}},
         "BlueStacks has gone, try to start it."},
        {"a request for another state, refused, before the warning",
         {{"Default", kDebug, "Change state to: eGameMain"},
          {"Default", kDebug, "Request state: eGameMatching"},
          {"Logic", kWarning, "Screenshot failed 6 times in a row! Restart BlueStacks..."},
          {"Default", kDebug, "Change state to: eBSRestarting"}},
         "Screenshot failed 6 times in a row! Restart BlueStacks..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SRobotMark> restarts = RestartsOf(c.lines);
        ASSERT_EQ(restarts.size(), 1u);
        EXPECT_EQ(restarts[0].to, "eBSRestarting");
        EXPECT_EQ(restarts[0].words, c.words);
    }
}
