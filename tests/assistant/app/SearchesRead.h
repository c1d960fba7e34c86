#pragma once

#include "tests/tools/standin-emulator/GameJournalReading.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the robot read of the bases the game showed it, held against the game's journal: a base shown
// and never read is a base the search passed over blind, unless a fault ended the search it was in.
// The restarts the robot chose: each one counts against it unless the fault it came in calls for it,
// or its own screenshots went unanswered while the machine kept the run from a processor. And the
// records of the attacks, each held against the attack it stands for.

struct SBaseLoot {
    std::int64_t gold = 0;
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;

    bool operator==(const SBaseLoot&) const = default;
};

// A base as the robot judged it, from its line "Available loot(N), G: <gold>, E: <elixir>, DE: <dark
// elixir>": the search's count of bases, the loot, and the activity it found in the base's owner after
// it ("Active", "InActive", "Newly InActive"; empty when the loot met no rule and the owner was not looked at).
struct SBaseJudged {
    std::int32_t searchCount = 0;
    SBaseLoot loot;
    std::string activity;
};
std::optional<SBaseJudged> BaseJudged(std::string_view message);

// A base's loot as the robot read it, with the count of entries the game's journal held by then: the
// base read is among them.
struct SLootReading {
    SBaseLoot loot;
    std::size_t journalEntries = 0;
};

// What a change of the robot's state restarts: the game reloading after the robot tapped a dialog of
// it away (the robot waits for it), the game's task removed and the game started anew, or the emulator.
enum class ERestart { eGameReload, eGameTask, eEmulator };

// A restart a fault calls for: its kind, the state the robot leaves for it (empty: any), and the
// beginning of the robot's words for it (see SRobotMark::words; empty: any).
struct SWayBack {
    ERestart restart = ERestart::eGameReload;
    std::string from;
    std::string words;
};

// A fault, from when it came until the robot played again: on the program's clock, and as the count
// of entries the game's journal held at either end; its name, the restarts it calls for, and whether
// it can end a search (the bases of a search it came in need not all be read).
struct SFaultWindow {
    std::uint64_t fromMs = 0;
    std::uint64_t toMs = 0;
    std::size_t journalFrom = 0;
    std::size_t journalTo = 0;
    std::string fault{};
    std::vector<SWayBack> waysBack{};
    bool endsSearch = true;
};

// The journal's searched bases (as indices of its entries) that the robot never read, leaving out
// those on screen when a fault that ends a search came or shown while it lasted, and the last the
// journal holds (the run ended on it).
std::vector<std::size_t> BasesNeverRead(std::span<const GameJournalEntry> journal,
                                        std::span<const SLootReading> readings, std::span<const SFaultWindow> faults);

// What the robot's change of state (as its log names the states) restarts: a change into the states
// that reload the game or restart the emulator, from the game to the emulator's launcher (the game's
// task removed), or from the launcher to looking at the screen afresh (the task removed from there).
// At start-up, and after the emulator came back, the robot goes from looking at the screen to the
// launcher: that is no restart, nor is a change from a state not known (empty: the program started
// before it was watched).
std::optional<ERestart> RestartIn(std::string_view from, std::string_view to);

// The robot's log lines that tell whether it could see the game and what it chose: a screenshot not
// answered within its time, a restart it chose, and its search giving up waiting for a base. Each holds
// when the latest frame that had reached the robot by then was asked for (the program's clock; none
// before the first).
enum class ERobotMark { eScreenshotTimeOut, eRestart, eSearchGaveUp };
struct SRobotMark {
    ERobotMark kind = ERobotMark::eRestart;
    std::uint64_t ms = 0; // the program's clock
    std::optional<std::uint64_t> latestFrameAskedMs{};
    // A restart's: what it restarts, the states it went from and to, and the robot's words for it: its
    // last warning since its change of state before, or without one its last line to its game log since,
    // as they stood when it first asked for the state it went to.
    ERestart restart = ERestart::eGameReload;
    std::string from{};
    std::string to{};
    std::string words{};
    // A restart's: whether its search had waited for a base until it gave up.
    bool searchGaveUp = false;
    // A restart's: when the robot last wrote to its game log before it, where it says what it saw and
    // chose (a dialog it clicked away, then restarting the game after the click's wait).
    std::optional<std::uint64_t> decidedMs{};
    // A search's that gave up: the latest its wait for a base can have begun, the search's start or the
    // last base it read.
    std::uint64_t waitFromMs = 0;
};

// "eGameMatching to eBSReady, after "No response during matching, ...""
std::string RestartDescribed(const SRobotMark& restart);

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

// A restart that counts against the robot, and the latest fault in whose window it came, if any (one that
// does not call for it).
struct SCountedRestart {
    std::size_t mark = 0;
    std::optional<std::size_t> fault;
};

struct SRestartsJudged {
    std::vector<SExcusedRestart> excused;
    std::vector<SCountedRestart> counted;
};

// The robot's restarts. One made, or decided on, within a fault's window is the fault's when the fault
// calls for it. Any other is excused only when a screenshot the robot asked for went unanswered during
// a stall: one asked for after the latest frame that reached the robot before the restart, or for a
// search that gave up waiting for a base, one of its wait. Such a restart of the emulator also excuses
// the robot's further restarts of the emulator until a frame reaches the robot again.
SRestartsJudged JudgeRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                              std::span<const SClockSpan> stalls, const SRobotWaits& waits);

// The searches (their marks) that gave up waiting for a base sooner than the player's wait after they
// began waiting, whatever the fault.
std::vector<std::size_t> SearchesGivenUpEarly(std::span<const SRobotMark> marks, const SRobotWaits& waits);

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

// What an attack brought home as its end screen shows it: the loot taken and the bonus (the elixir
// bonus equals the gold one).
struct SAttackLoot {
    std::int64_t gold = 0;
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;
    std::int64_t bonusGold = 0;
    std::int64_t bonusDarkElixir = 0;

    auto operator<=>(const SAttackLoot&) const = default;
    // As a report to the server carries it: loot and bonus together.
    SAttackLoot Gained() const { return {gold + bonusGold, elixir + bonusGold, darkElixir + bonusDarkElixir, 0, 0}; }
};

// The robot's line for an end screen it read, "Loot Gold: G(+B), Elixir: E(+B), DarkElixir: D(+BD), ...".
std::optional<SAttackLoot> EndScreenRead(std::string_view message);

// An attack whose end screen the game showed: what it brought when the game took the end (none when the
// game was left on its end screen), and whether an excused restart's time-outs hid that screen.
struct SAttackEnded {
    std::optional<SAttackLoot> loot;
    bool hidden = false;
};

// How a kind of record (history rows, reports) agrees with the attacks: the attacks without their
// record, and the records of no attack.
struct SRecordsJudged {
    std::size_t missing = 0;
    std::size_t unexplained = 0;
};

// Each attack must have its record, unless its end screen was hidden and the robot never read it; a
// record stands for one attack, of the same loot or one whose loot the game never took. Ambiguous
// loot goes in the robot's favour: the records of a loot serve the attacks it had to record first.
SRecordsJudged JudgeRecords(std::span<const SAttackEnded> attacks, std::span<const SAttackLoot> read,
                            std::span<const SAttackLoot> records);

// Whether the run says enough of the robot to be judged: what the machine excused (restarts, and bases
// its time-outs hid) stays within a fifth of the searches the game showed.
bool Judgeable(std::size_t excusedRestarts, std::size_t basesHidden, std::size_t searches);
