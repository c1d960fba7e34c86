#pragma once

#include "tests/tools/standin-emulator/GameJournalReading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the robot read of the bases the game showed it, held against the game's journal: a base shown
// and never read is a base the search passed over blind, unless a fault ended the search it was in.
// And the restarts the robot chose: each one outside a fault counts against it, unless its own
// screenshots went unanswered while the machine kept the run from a processor.

struct SBaseLoot {
    std::int64_t gold = 0;
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;

    bool operator==(const SBaseLoot&) const = default;
};

// A base's loot as the robot read it, with the count of entries the game's journal held by then: the
// base read is among them.
struct SLootReading {
    SBaseLoot loot;
    std::size_t journalEntries = 0;
};

// A fault that can end a search, from when it came until the robot played again: on the program's
// clock, and as the count of entries the game's journal held at either end.
struct SFaultWindow {
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
    std::size_t journalFrom = 0;
    std::size_t journalTo = 0;
};

// The loot of the robot's line for a base it judged, "Available loot(N), G: <gold>, E: <elixir>,
// DE: <dark elixir>" (and the base's activity after it); none for any other line.
std::optional<SBaseLoot> LootRead(std::string_view message);

// The journal's searched bases (as indices of its entries) that the robot never read, leaving out
// those on screen when a fault came or shown while it lasted, and the last the journal holds (the run
// ended on it).
std::vector<std::size_t> BasesNeverRead(std::span<const GameJournalEntry> journal,
                                        std::span<const SLootReading> readings, std::span<const SFaultWindow> faults);

// Whether the robot's change of state (as its log names the states) restarts the emulator or the game:
// into the states that do, from the game to the emulator's launcher (the game's task removed), or from
// the launcher to looking at the screen afresh (the game's task removed from there). At start-up, and
// after the emulator came back, the robot goes from looking at the screen to the launcher: that is no
// restart, nor is a change from a state not known (empty: the program started before it was watched).
bool IsRestart(std::string_view from, std::string_view to);

// The robot's log lines that tell whether it could see the game: a screenshot not answered within its
// time, and a restart it chose (a change to a state that restarts the emulator or the game, or to the
// emulator's launcher from the game). Each holds when the latest frame that had reached the robot by
// then was asked for (the program's clock; none before the first).
enum class ERobotMark { eScreenshotTimeOut, eRestart };
struct SRobotMark {
    ERobotMark kind = ERobotMark::eRestart;
    std::uint64_t ms = 0; // the program's clock
    std::optional<std::uint64_t> latestFrameAskedMs;
    // A restart's: the robot's own words for it, and whether its search had waited for a base until it
    // gave up.
    std::string reason;
    bool searchGaveUp = false;
    // A restart's: when the robot last wrote to its game log before it, where it says what it saw and
    // chose (a dialog it clicked away, then restarting the game after the click's wait).
    std::optional<std::uint64_t> decidedMs;
};

// A stretch of the program's clock: one in which the machine kept the run waiting for a processor, or
// one in which no screenshot the robot asked for reached it.
struct SClockSpan {
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
};

// The robot's waits, on the program's clock: its search's for a base, a screenshot's for its answer,
// and what reading a base takes once a frame shows it (a tick of the search, its settle, the next
// frame, with room for a loaded machine).
struct SRobotWaits {
    std::uint64_t searchMs = 0;
    std::uint64_t screenshotAnswerMs = 0;
    std::uint64_t baseReadingMs = 0;
};

// A restart the machine brought about: the stretches before it in which the robot saw nothing while a
// stall of the machine lasted, and the first such stall (of those given).
struct SExcusedRestart {
    std::size_t mark = 0;
    std::size_t stall = 0;
    std::vector<SClockSpan> blind;
};

struct SRestartsJudged {
    std::vector<SExcusedRestart> excused;
    // The restarts (their marks) outside every fault that nothing excuses.
    std::vector<std::size_t> counted;
};

// The robot's restarts outside every fault's window (made there, or decided on there and made after its
// end: a fault the robot answered within its window is the fault's), each excused only when the screenshots it
// restarted on went unanswered during a stall: for any restart, no frame reached the robot within a
// screenshot's time before it; for a search that gave up waiting for a base, also a screenshot of its
// wait that timed out.
SRestartsJudged JudgeRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                              std::span<const SClockSpan> stalls, const SRobotWaits& waits);

// When an entry of a file that grows appeared, on the program's clock: after the look before the one
// that found it, and by that one.
struct SShownAt {
    std::uint64_t afterMs = 0;
    std::uint64_t byMs = 0;
};

// Of the entries given (indices), those that can have been shown while an excused restart's robot saw
// nothing, or within a base's reading before that began: what the restart's own time-outs hid.
std::vector<std::size_t> ShownWhileBlind(std::span<const SShownAt> shown, std::span<const std::size_t> entries,
                                         std::span<const SExcusedRestart> excused, const SRobotWaits& waits);

// Whether every attack that ended has its record: as many records as attacks, but for the attacks whose
// end screen an excused restart's time-outs hid.
bool EveryAttackRecorded(std::size_t records, std::size_t attacks, std::size_t endScreensHidden);

// Whether the run says enough of the robot to be judged: what the machine excused (restarts, and bases
// its time-outs hid) stays within a fifth of the searches the game showed.
bool Judgeable(std::size_t excusedRestarts, std::size_t basesHidden, std::size_t searches);
