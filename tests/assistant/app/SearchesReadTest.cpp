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

// A fault that came once the journal held `from` entries and lasted until it held `to`.
SFaultWindow FaultOver(std::size_t from, std::size_t to, bool endsSearch = true)
{
    SFaultWindow window;
    window.journalFrom = from;
    window.journalTo = to;
    window.endsSearch = endsSearch;
    return window;
}

} // namespace

TEST(SearchesReadTest, TheBaseComesFromTheRobotsLineForAJudgedBaseOnly)
{
    struct Case {
        const char* line;
        std::optional<std::int32_t> searchCount;
        SBaseLoot loot;
        const char* activity;
    };
    const Case cases[] = {
        {"Available loot(3), G: 120000, E: 98000, DE: 1200", 3, {120000, 98000, 1200}, ""},
        {"Available loot(12), G: 0, E: 5, DE: 0, Newly InActive", 12, {0, 5, 0}, "Newly InActive"},
        {"Available loot(3), Trophies: 21", std::nullopt, {}, ""},
        {"Available loots are same for three times continuously, restart COC task...", std::nullopt, {}, ""},
        {"No match, next...", std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<SBaseJudged> base = BaseJudged(c.line);
        ASSERT_EQ(base.has_value(), c.searchCount.has_value());
        if (!base)
            continue;
        EXPECT_EQ(base->searchCount, *c.searchCount);
        EXPECT_EQ(base->loot, c.loot);
        EXPECT_EQ(base->activity, c.activity);
    }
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
         {FaultOver(2, 3)},
         {}},
        {"a base passed over before a fault came, and one shown after it",
         {Shown(1), Shown(2), Shown(3), Shown(4), Shown(5), Drop()},
         {Read(1, 1), Read(3, 3), Read(5, 5)},
         {FaultOver(3, 3)},
         {1, 3}},
        {"a base passed over while a fault the robot plays through lasted",
         {Shown(1), Shown(2), Shown(3), Drop()},
         {Read(1, 1), Read(3, 3)},
         {FaultOver(1, 3, false)},
         {1}},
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
         {FaultOver(1, 1)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BasesNeverRead(c.journal, c.readings, c.faults), c.neverRead);
    }
}

// Every change the robot makes into restarting the emulator or reloading the game, or out of the game
// to the emulator's launcher, is a restart; finding the launcher while starting up is none.
TEST(SearchesReadTest, ARestartIsEveryChangeOfTheRobotThatRestartsTheEmulatorOrTheGame)
{
    struct Case {
        const char* from;
        const char* to;
        std::optional<ERestart> restart;
    };
    const Case cases[] = {
        {"eGameMatching", "eBSRestarting", ERestart::eEmulator},  // screenshots failed in a row
        {"eGameMain", "eGameRestarting", ERestart::eGameReload},  // a dialog of the game
        {"eGameMatching", "eBSReady", ERestart::eGameTask},       // the game's task removed: no base, frozen loot
        {"eGameReturnToBase", "eBSReady", ERestart::eGameTask},   // no way home
        {"eBSReady", "eUnknown", ERestart::eGameTask},            // the game's task removed from the launcher
        {"eUnknown", "eBSReady", std::nullopt},                   // the launcher found, the emulator just up
        {"eIdle", "eBSReady", std::nullopt},
        {"", "eBSReady", std::nullopt},                           // a change before the log was watched
        {"", "eBSRestarting", ERestart::eEmulator},
        {"eGameMatching", "eGameCombat", std::nullopt},
        {"eBSRestarting", "eUnknown", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestartIn(c.from, c.to), c.restart) << c.from << " to " << c.to;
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

SRobotMark Mark(ERobotMark kind, double second, std::optional<double> latestFrame)
{
    SRobotMark mark;
    mark.kind = kind;
    mark.ms = Ms(second);
    if (latestFrame)
        mark.latestFrameAskedMs = Ms(*latestFrame);
    return mark;
}

// A screenshot that timed out at the second, the latest frame the robot had then asked for at that one.
SRobotMark TimeOut(double second, double latestFrame)
{
    return Mark(ERobotMark::eScreenshotTimeOut, second, latestFrame);
}

// A restart of this kind from that state, after the robot's words.
SRobotMark RestartAfter(double second, ERestart kind, const char* from, const char* words)
{
    SRobotMark restart = Mark(ERobotMark::eRestart, second, second - 0.5);
    restart.restart = kind;
    restart.from = from;
    restart.words = words;
    return restart;
}

// The emulator restarted on screenshots that failed, or the game's task removed by a search that gave
// up waiting for a base.
SRobotMark Restart(double second, double latestFrame, bool searchGaveUp = false)
{
    SRobotMark restart = searchGaveUp ? RestartAfter(second, ERestart::eGameTask, "eGameMatching",
                                                     "No response during matching, try to restart COC task...")
                                      : RestartAfter(second, ERestart::eEmulator, "eGameMatching",
                                                     "Screenshot failed 6 times in a row! Restart BlueStacks...");
    restart.latestFrameAskedMs = Ms(latestFrame);
    restart.searchGaveUp = searchGaveUp;
    return restart;
}

// The emulator restarted on its hook's link closing, the latest frame asked for at `latestFrame`.
SRobotMark EmulatorGone(double second, double latestFrame)
{
    SRobotMark restart = RestartAfter(second, ERestart::eEmulator, "eUnknown", "BlueStacks has gone, try to start it.");
    restart.latestFrameAskedMs = Ms(latestFrame);
    return restart;
}

// A restart the robot made at the second, having last written to its game log at `decided`.
SRobotMark RestartDecidedAt(double second, double decided)
{
    SRobotMark restart = Restart(second, second - 0.5);
    restart.decidedMs = Ms(decided);
    return restart;
}

// A fault from 70 s to 80 s, or over the seconds given, that calls for these restarts.
SFaultWindow FaultCallingFor(std::vector<SWayBack> waysBack, double from = 70, double to = 80)
{
    SFaultWindow window;
    window.fromMs = Ms(from);
    window.toMs = Ms(to);
    window.fault = "a fault";
    window.waysBack = std::move(waysBack);
    return window;
}

const SWayBack kEmulatorRestartOnScreenshots{ERestart::eEmulator, {}, "Screenshot failed"};

} // namespace

// A restart counts against the robot unless the fault it came in calls for it, or a screenshot it
// asked for went unanswered while the machine stalled: one asked for since the latest frame that
// reached it, or one of the wait its search gave up on.
TEST(SearchesReadTest, ARestartIsTheFaultsWhenItCallsForItAndTheMachinesOnlyWhenItsOwnScreenshotsWentUnanswered)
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
    const SWayBack reloadAfterNotActive{ERestart::eGameReload, {}, "Not active"};
    const SWayBack reloadAfterPause{ERestart::eGameReload, "eTryStartLater", {}};
    const SWayBack taskRemovedOnWhiteScreen{ERestart::eGameTask, {}, "No response during matching"};
    const Case cases[] = {
        {"screenshots failed in a row while the machine stalled", screenshotsFailed, {}, {Span(25, 40)}, {6}, {}},
        {"screenshots failed in a row with no stall", screenshotsFailed, {}, {}, {}, {6}},
        {"a stall that ended before the robot's last frame", screenshotsFailed, {}, {Span(2, 8)}, {}, {6}},
        // A robot whose own timer stopped asking sees nothing either, with nothing unanswered.
        {"no frame for long during a stall, no screenshot asked for", {Restart(50, 9)}, {}, {Span(20, 30)}, {}, {0}},
        {"no frame for long, a screenshot asked for then unanswered during a stall",
         {TimeOut(30, 9), Restart(50, 9)},
         {},
         {Span(20, 30)},
         {1},
         {}},
        // The screenshot that timed out at 50 s was asked for at 40 s at the latest.
        {"no frame for long during a stall, then a screenshot asked for and unanswered with no stall",
         {TimeOut(50, 9), Restart(51, 9)},
         {},
         {Span(20, 30)},
         {},
         {1}},
        {"a restart the fault calls for, in its window",
         screenshotsFailed,
         {FaultCallingFor({kEmulatorRestartOnScreenshots})},
         {Span(25, 40)},
         {},
         {}},
        // A dialog clicked away in the fault's window, the game restarted after the click's wait.
        {"a restart decided on in a fault's window, made after it",
         {RestartDecidedAt(82, 79)},
         {FaultCallingFor({kEmulatorRestartOnScreenshots})},
         {},
         {},
         {}},
        {"a dialog clicked away in one fault's window, the game reloaded in the next one's",
         {[] {
             SRobotMark reload =
                 RestartAfter(82, ERestart::eGameReload, "eGameMatching", "Connect failed, restarting...");
             reload.decidedMs = Ms(79);
             return reload;
         }()},
         {FaultCallingFor({{ERestart::eGameReload, {}, "Connect failed"}}), FaultCallingFor({}, 80.5, 90)},
         {},
         {},
         {}},
        {"a restart decided on after a fault's window",
         {RestartDecidedAt(82, 81)},
         {FaultCallingFor({kEmulatorRestartOnScreenshots})},
         {},
         {},
         {0}},
        {"a box one tap clears answered by removing the game's task",
         {RestartAfter(75, ERestart::eGameTask, "eGameMain", "COC task removed")},
         {FaultCallingFor({})},
         {},
         {},
         {0}},
        {"a dialog answered by the game's reload after the robot named it",
         {RestartAfter(75, ERestart::eGameReload, "eGameMatching", "Not active, restarting...")},
         {FaultCallingFor({reloadAfterNotActive})},
         {},
         {},
         {}},
        {"a dialog one tap clears answered by restarting the emulator",
         {RestartAfter(75, ERestart::eEmulator, "eGameMain", "Not active, restarting...")},
         {FaultCallingFor({reloadAfterNotActive})},
         {},
         {},
         {0}},
        {"the restart a fault calls for, for a reason of another fault",
         {RestartAfter(75, ERestart::eGameTask, "eGameMatching",
                       "Available loots are same for three times continuously, restart COC task...")},
         {FaultCallingFor({taskRemovedOnWhiteScreen})},
         {},
         {},
         {0}},
        {"the game reloaded once a pause is over", {RestartAfter(75, ERestart::eGameReload, "eTryStartLater", "")},
         {FaultCallingFor({reloadAfterPause})}, {}, {}, {}},
        {"the game reloaded with no pause", {RestartAfter(75, ERestart::eGameReload, "eGameMain", "")},
         {FaultCallingFor({reloadAfterPause})}, {}, {}, {0}},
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
        // A frame asked for at 12 s, before the first restart, came in late between the two.
        {"the emulator restarted for the machine, restarted again before the robot saw a frame of it",
         {TimeOut(30, 9), Restart(50, 9), EmulatorGone(90, 12)},
         {},
         {Span(20, 30)},
         {1, 2},
         {}},
        {"the emulator restarted for the machine, restarted again once frames came",
         {TimeOut(30, 9), Restart(50, 9), EmulatorGone(90, 70)},
         {},
         {Span(20, 30)},
         {1},
         {2}},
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
        std::vector<std::size_t> counted;
        for (const SCountedRestart& restart : judged.counted)
            counted.push_back(restart.mark);
        EXPECT_EQ(excused, c.excused);
        EXPECT_EQ(counted, c.counted);
    }
}

// However the search came to give up (a white screen, a dialog over its tap), it waits the player's time
// for a base first: from its start, or from the last base it read.
TEST(SearchesReadTest, ASearchThatGaveUpSoonerThanThePlayersWaitCounts)
{
    const auto gaveUp = [](double second, double waitFrom) {
        SRobotMark mark = Mark(ERobotMark::eSearchGaveUp, second, second);
        mark.waitFromMs = Ms(waitFrom);
        return mark;
    };
    const std::vector<SRobotMark> marks{
        gaveUp(50, 14),        // the whole wait
        gaveUp(120, 100),      // twenty seconds after its last base
        Restart(121, 120, true),
        gaveUp(200, 165.1),    // the wait less the rounding of the robot's clock
    };
    EXPECT_EQ(SearchesGivenUpEarly(marks, kWaits), (std::vector<std::size_t>{1}));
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

// Every attack has its record, of its loot, but one whose end screen an excused restart hid before the
// robot read it: the slack is that attack's, and no other's.
TEST(SearchesReadTest, EveryAttackHasItsRecordButOneWhoseEndScreenWasHiddenAndNeverRead)
{
    const SAttackLoot a{120000, 98000, 0, 3000, 0};
    const SAttackLoot b{40000, 52000, 300, 0, 0};
    const SAttackLoot misread{40000, 52000, 800, 0, 0};
    const SAttackEnded seenA{a, false};
    const SAttackEnded hiddenA{a, true};
    const SAttackEnded seenB{b, false};
    const SAttackEnded leftOnItsEndScreen{std::nullopt, false};
    struct Case {
        const char* name;
        std::vector<SAttackEnded> attacks;
        std::vector<SAttackLoot> read;
        std::vector<SAttackLoot> records;
        std::size_t missing;
        std::size_t unexplained;
    };
    const Case cases[] = {
        {"every attack recorded", {seenA, seenB}, {a, b}, {a, b}, 0, 0},
        {"an attack without its record", {seenA, seenB}, {a, b}, {a}, 1, 0},
        {"the attack whose end screen was hidden without its record", {hiddenA, seenB}, {b}, {b}, 0, 0},
        {"a hidden end screen, and another attack whose end screen was read without its record",
         {hiddenA, seenB},
         {a, b},
         {a},
         1,
         0},
        {"a hidden end screen the robot read, without its record", {hiddenA, seenB}, {a, b}, {b}, 1, 0},
        {"two attacks of the same loot, the one hidden without its record", {seenA, hiddenA}, {a}, {a}, 0, 0},
        {"a record of an attack that never ended", {seenA}, {a, b}, {a, b}, 0, 1},
        {"an end screen misread", {seenB}, {misread}, {misread}, 1, 1},
        {"an attack the game was left on the end screen of, recorded",
         {seenA, leftOnItsEndScreen},
         {a, b},
         {a, b},
         0,
         0},
        {"an attack the game was left on the end screen of, without its record", {seenA, leftOnItsEndScreen}, {a}, {a},
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SRecordsJudged judged = JudgeRecords(c.attacks, c.read, c.records);
        EXPECT_EQ(judged.missing, c.missing);
        EXPECT_EQ(judged.unexplained, c.unexplained);
    }
}

TEST(SearchesReadTest, AnEndScreenReadComesFromTheRobotsLineForIt)
{
    EXPECT_EQ(EndScreenRead("Loot Gold: 120000(+3000), Elixir: 98000(+3000), DarkElixir: 0(+0), Trophies: 12"),
              (SAttackLoot{120000, 98000, 0, 3000, 0}));
    EXPECT_EQ(EndScreenRead("Loot Gold: 0(+0), Elixir: 0(+0), DarkElixir: 120(+40), Trophies: -8"),
              (SAttackLoot{0, 0, 120, 0, 40}));
    EXPECT_EQ(EndScreenRead("Available loot(3), G: 120000, E: 98000, DE: 1200"), std::nullopt);
}

// A run whose machine excused more than a fifth of its searches could hide a robot wrong on every fifth.
TEST(SearchesReadTest, ARunIsJudgeableWhileTheMachineExcusedAFifthOfItsSearchesAtMost)
{
    EXPECT_TRUE(Judgeable(0, 0, 0));
    EXPECT_TRUE(Judgeable(1, 1, 10));
    EXPECT_FALSE(Judgeable(2, 1, 10));
    EXPECT_FALSE(Judgeable(1, 0, 4));
}
