#include "tests/assistant/app/SearchesRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Every change the robot makes into restarting the emulator or the game, or out of the game to the
// emulator's launcher, is a restart; finding the launcher while starting up is none.
TEST(SearchesReadTest, ARestartIsEveryChangeOfTheRobotThatRestartsTheEmulatorOrTheGame)
{
    struct Case {
        const char* from;
        const char* to;
        bool restart;
    };
    const Case cases[] = {
        {"eGameMatching", "eBSRestarting", true},       // screenshots failed in a row
        {"eGameMain", "eGameRestarting", true},         // a dialog of the game
        {"eGameMatching", "eBSReady", true},            // the game's task removed: no base, frozen loot
        {"eGameReturnToBase", "eBSReady", true},        // no way home
        {"eBSReady", "eUnknown", true},                 // the game's task removed from the launcher
        {"eUnknown", "eBSReady", false},                // the launcher found, the emulator just up
        {"eIdle", "eBSReady", false},
        {"", "eBSReady", false},                        // a change before the log was watched
        {"", "eBSRestarting", true},
        {"eGameMatching", "eGameCombat", false},
        {"eBSRestarting", "eUnknown", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRestart(c.from, c.to), c.restart) << c.from << " to " << c.to;
}

namespace {

// The robot's waits as the faulted run sets them: 35 s for a base, 10 s for a screenshot's answer, 3 s
// to read a base.
const SRobotWaits kWaits{35000, 10000, 3000};

std::uint64_t Ms(double second)
{
    return static_cast<std::uint64_t>(second * 1000);
}

SClockSpan Span(double from, double to)
{
    return {Ms(from), Ms(to)};
}

// A screenshot that timed out at the second, the latest frame the robot had then asked for at that one.
SRobotMark TimeOut(double second, double latestFrame)
{
    return {ERobotMark::eScreenshotTimeOut, Ms(second), Ms(latestFrame), {}, false, {}};
}

SRobotMark Restart(double second, double latestFrame, bool searchGaveUp = false)
{
    return {ERobotMark::eRestart, Ms(second), Ms(latestFrame), "eGameMatching to eBSReady", searchGaveUp, {}};
}

// A restart the robot made at the second, having last written to its game log at `decided`.
SRobotMark RestartDecidedAt(double second, double decided)
{
    SRobotMark restart = Restart(second, second - 0.5);
    restart.decidedMs = Ms(decided);
    return restart;
}

} // namespace

// A restart outside every fault counts against the robot unless the screenshots it restarted on went
// unanswered while the machine stalled: no frame reached it within a screenshot's time before it, or a
// screenshot of the wait its search gave up on timed out.
TEST(SearchesReadTest, ARestartIsTheMachinesOnlyWhenItsOwnScreenshotsWentUnansweredDuringAStall)
{
    struct Case {
        const char* name;
        std::vector<SRobotMark> marks;
        std::vector<SFaultWindow> faults;
        std::vector<SClockSpan> stalls;
        std::vector<std::size_t> excused;
        std::vector<std::size_t> counted;
    };
    // Six screenshots in a row timed out, no frame since the one asked for at 9 s.
    std::vector<SRobotMark> screenshotsFailed;
    for (int i = 0; i < 6; ++i)
        screenshotsFailed.push_back(TimeOut(20 + 10.3 * i, 9));
    screenshotsFailed.push_back(Restart(71.5, 9));
    const Case cases[] = {
        {"screenshots failed in a row while the machine stalled", screenshotsFailed, {}, {Span(25, 40)}, {6}, {}},
        {"screenshots failed in a row with no stall", screenshotsFailed, {}, {}, {}, {6}},
        {"a stall that ended before the robot's last frame", screenshotsFailed, {}, {Span(2, 8)}, {}, {6}},
        {"a restart in a fault's window", screenshotsFailed, {{Ms(70), Ms(80), 0, 0}}, {Span(25, 40)}, {}, {}},
        // A dialog clicked away in the fault's window, the game restarted after the click's wait.
        {"a restart decided on in a fault's window, made after it", {RestartDecidedAt(82, 79)}, {{Ms(70), Ms(80), 0, 0}},
         {}, {}, {}},
        {"a restart decided on after a fault's window", {RestartDecidedAt(82, 81)}, {{Ms(70), Ms(80), 0, 0}}, {}, {}, {0}},
        {"a search that gave up, a screenshot of its wait timed out during a stall",
         {TimeOut(30, 19), Restart(50, 49.7, true)},
         {},
         {Span(22, 24)},
         {1},
         {}},
        {"a search that gave up while frames arrived, the machine stalled meanwhile",
         {Restart(50, 49.7, true)},
         {},
         {Span(20, 30)},
         {},
         {0}},
        {"a search that gave up, a screenshot timed out during a stall before its wait",
         {TimeOut(10, 0), Restart(50, 49.7, true)},
         {},
         {Span(2, 4)},
         {},
         {1}},
        {"a live game taken for frozen on a frame just read, screenshots timed out during a stall before",
         {TimeOut(45, 35), Restart(50, 49.7)},
         {},
         {Span(36, 46)},
         {},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SRestartsJudged judged = JudgeRestarts(c.marks, c.faults, c.stalls, kWaits);
        std::vector<std::size_t> excused;
        for (const SExcusedRestart& restart : judged.excused)
            excused.push_back(restart.mark);
        EXPECT_EQ(excused, c.excused);
        EXPECT_EQ(judged.counted, c.counted);
    }
}

// What a restart the machine brought about hides: what was shown while its robot saw nothing, or too
// little before that to be read; not what it could see before, nor the attack after it.
TEST(SearchesReadTest, AnExcusedRestartHidesOnlyWhatCameInItsOwnTimeOuts)
{
    const std::vector<SRobotMark> marks{TimeOut(30, 19), Restart(50, 49.7, true)};
    const std::vector<SClockSpan> stalls{Span(22, 24)};
    const SRestartsJudged judged = JudgeRestarts(marks, {}, stalls, kWaits);
    ASSERT_EQ(judged.excused.size(), 1u);
    const std::vector<SShownAt> shown{
        {Ms(24), Ms(25)},   // while no screenshot was answered
        {Ms(16.5), Ms(17)}, // two seconds before the robot went blind: too soon to be read
        {Ms(10), Ms(11)},   // on screen for eight seconds of frames: a base the search passed over
        {Ms(51), Ms(52)},   // after the restart
    };
    EXPECT_EQ(ShownWhileBlind(shown, std::vector<std::size_t>{0, 1, 2, 3}, judged.excused, kWaits),
              (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ShownWhileBlind(shown, std::vector<std::size_t>{2, 3}, judged.excused, kWaits),
              std::vector<std::size_t>{});
}

TEST(SearchesReadTest, EveryAttackHasItsRecordButThoseWhoseEndScreenAnExcusedRestartHid)
{
    EXPECT_TRUE(EveryAttackRecorded(3, 3, 0));
    EXPECT_FALSE(EveryAttackRecorded(2, 3, 0)) << "an attack missing from the history";
    EXPECT_TRUE(EveryAttackRecorded(2, 3, 1));
    EXPECT_FALSE(EveryAttackRecorded(4, 3, 0)) << "a record of an attack that never ended";
}

// A run whose machine excused more than a fifth of its searches could hide a robot wrong on every fifth.
TEST(SearchesReadTest, ARunIsJudgeableWhileTheMachineExcusedAFifthOfItsSearchesAtMost)
{
    EXPECT_TRUE(Judgeable(0, 0, 0));
    EXPECT_TRUE(Judgeable(1, 1, 10));
    EXPECT_FALSE(Judgeable(2, 1, 10));
    EXPECT_FALSE(Judgeable(1, 0, 4));
}
