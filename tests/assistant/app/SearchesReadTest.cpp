#include "tests/assistant/app/SearchesRead.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

GameJournalEntry Shown(std::int64_t gold, std::int64_t elixir = 30000, std::int64_t darkElixir = 0)
{
    return {0, "search", {std::to_string(gold), std::to_string(elixir), std::to_string(darkElixir), "750"}};
}

GameJournalEntry Drop()
{
    return {0, "drop", {"archer", "112", "301"}};
}

// A reading of this gold (the other figures as Shown gives them) once the journal held `entries`.
SLootReading Read(std::int64_t gold, std::size_t entries)
{
    return {{gold, 30000, 0}, entries};
}

} // namespace

TEST(SearchesReadTest, TheLootComesFromTheRobotsLineForAJudgedBaseOnly)
{
    EXPECT_EQ(LootRead("Available loot(3), G: 120000, E: 98000, DE: 1200"), (SBaseLoot{120000, 98000, 1200}));
    EXPECT_EQ(LootRead("Available loot(12), G: 0, E: 5, DE: 0, Newly InActive"), (SBaseLoot{0, 5, 0}));
    EXPECT_EQ(LootRead("Available loot(3), Trophies: 21"), std::nullopt);
    EXPECT_EQ(LootRead("Available loots are same for three times continuously, restart COC task..."), std::nullopt);
    EXPECT_EQ(LootRead("No match, next..."), std::nullopt);
}

// A base the game showed and the robot never read is one the search passed over blind, unless a fault
// ended the search while it was on screen or the run ended on it.
TEST(SearchesReadTest, ABaseShownAndNeverReadCountsUnlessAFaultOrTheRunsEndExplainsIt)
{
    struct Case {
        const char* name;
        std::vector<GameJournalEntry> journal;
        std::vector<SLootReading> readings;
        std::vector<SFaultWindow> faults;
        std::vector<std::size_t> neverRead;
    };
    const Case cases[] = {
        {"each base read after it was shown", {Shown(1), Shown(2), Drop()}, {Read(1, 1), Read(2, 2)}, {}, {}},
        {"a base passed over between two read", {Shown(1), Shown(2), Shown(3), Drop()}, {Read(1, 1), Read(3, 3)}, {},
         {1}},
        {"the run ended on the last base shown", {Shown(1), Shown(2)}, {Read(1, 1)}, {}, {}},
        {"the base on screen when a fault came, and one shown while it lasted",
         {Shown(1), Shown(2), Shown(3), Shown(4), Drop()},
         {Read(1, 1), Read(4, 4)},
         {{0, 0, 2, 3}},
         {}},
        {"a base passed over before a fault came, and one shown after it",
         {Shown(1), Shown(2), Shown(3), Shown(4), Shown(5), Drop()},
         {Read(1, 1), Read(3, 3), Read(5, 5)},
         {{0, 0, 3, 3}},
         {1, 3}},
        {"two bases with the same loot, both read", {Shown(1), Shown(1), Drop()}, {Read(1, 1), Read(1, 2)}, {}, {}},
        {"two bases with the same loot, the second passed over",
         {Shown(1), Shown(1), Shown(2), Drop()},
         {Read(1, 1), Read(2, 3)},
         {},
         {1}},
        {"a second look at a base whose loot a later base offers again",
         {Shown(1), Shown(2), Shown(1), Shown(3), Drop()},
         {Read(1, 1), Read(1, 1), Read(2, 2), Read(1, 3), Read(3, 4)},
         {},
         {}},
        {"a reading of no base shown", {Shown(1), Shown(2), Drop()}, {Read(9, 1), Read(1, 1), Read(2, 2)}, {}, {}},
        {"a base on screen when a fault came, shown again by the restarted game and read there",
         {Shown(1), Shown(1), Drop()},
         {Read(1, 2)},
         {{0, 0, 1, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BasesNeverRead(c.journal, c.readings, c.faults), c.neverRead);
    }
}

TEST(SearchesReadTest, ARestartCountsWhenItCameOutsideEveryFault)
{
    const std::vector<SFaultWindow> faults{{1000, 2000, 0, 0}, {5000, 9000, 0, 0}};
    const std::vector<std::uint64_t> restarts{999, 1000, 2000, 2001, 7000, 9500};
    EXPECT_EQ(RestartsOutsideFaults(restarts, faults), 3u);
    EXPECT_EQ(RestartsOutsideFaults(restarts, {}), restarts.size());
}

namespace {

const std::chrono::steady_clock::time_point kRunBegan = std::chrono::steady_clock::now();

// A moment at a whole second of the run: on both clocks, and with as many journal entries and end
// screens as seconds.
SRunMoment At(int second)
{
    const auto count = static_cast<std::size_t>(second);
    return {count * 1000, kRunBegan + std::chrono::seconds(second), count, count};
}

SRobotMark Mark(ERobotMark kind, int second)
{
    return {kind, At(second)};
}

// A stalled restart's window and end screens, in seconds of the run.
using Stretch = std::array<std::uint64_t, 4>;

Stretch StretchOf(const SStalledRestart& restart)
{
    return {restart.window.fromMs / 1000, restart.window.toMs / 1000, restart.window.journalFrom, restart.endScreensTo};
}

} // namespace

// A restart on time-outs is the machine's when a stall reached into its lead-up: it then counts as a
// fault that came from its lead-up's beginning until the robot was back in its village.
TEST(SearchesReadTest, ARestartOnTimeOutsIsTheMachinesWhenAStallReachedIntoItsLeadUp)
{
    using enum ERobotMark;
    const std::vector<SRobotMark> screenshotsFailed{Mark(eVillage, 1), Mark(eScreenshotTimeOut, 10),
                                                   Mark(eScreenshotTimeOut, 12), Mark(eScreenshotsRestart, 15),
                                                   Mark(eVillage, 30)};
    const std::vector<SRobotMark> searchShowedNoBase{Mark(eVillage, 1), Mark(eSearchRestart, 40), Mark(eVillage, 50)};
    const auto stall = [](int from, int to) { return SStallSpan{At(from).at, At(to).at}; };
    struct Case {
        const char* name;
        std::vector<SRobotMark> marks;
        std::vector<SFaultWindow> faults;
        std::vector<SStallSpan> stalls;
        std::vector<Stretch> stretches;
    };
    const Case cases[] = {
        {"screenshots failed in a row after a stall", screenshotsFailed, {}, {stall(8, 11)}, {{10, 30, 10, 30}}},
        {"screenshots failed in a row with no stall", screenshotsFailed, {}, {}, {}},
        {"a stall that ended before the time-outs began", screenshotsFailed, {}, {stall(2, 9)}, {}},
        {"a restart in a fault's window", screenshotsFailed, {{14000, 20000, 0, 0}}, {stall(8, 11)}, {}},
        {"a search that showed no base, a stall in its wait", searchShowedNoBase, {}, {stall(20, 22)}, {{1, 50, 1, 50}}},
        {"a search that showed no base, a stall before its wait", searchShowedNoBase, {}, {stall(2, 3)}, {}},
        {"the robot never back in its village",
         {Mark(eScreenshotTimeOut, 10), Mark(eScreenshotsRestart, 15)},
         {},
         {stall(12, 13)},
         {{10, 99, 10, 99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Stretch> stretches;
        for (const SStalledRestart& restart : StalledRestarts(c.marks, c.faults, c.stalls, 35s, At(99)))
            stretches.push_back(StretchOf(restart));
        EXPECT_EQ(stretches, c.stretches);
    }
}
