#pragma once

#include "tests/assistant/app/CpuWaits.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What comes of the end-to-end run's first play. Its records are the program's and fail at once when
// they do not agree, however the machine ran; only a wait for the robot's play that ran out while the
// machine kept the run from a processor is played again, slower. Once the robot is stopped nothing more
// can come: a record missing then is lost, not late.

// What one attack brought: the loot taken and the bonus, as the end screen shows them.
struct SLoot {
    std::int64_t gold = 0;
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;
    std::int64_t bonusGold = 0; // the elixir bonus is the same
    std::int64_t bonusDarkElixir = 0;

    bool operator==(const SLoot&) const = default;
    // What came into the stores with the bonus.
    std::array<std::int64_t, 3> Gained() const { return {gold + bonusGold, elixir + bonusGold, darkElixir + bonusDarkElixir}; }
};

void PrintTo(const SLoot& loot, std::ostream* out);

// Every record of the attacks, read once the robot stopped.
struct SAttackRecords {
    // The game's journal: what each end screen paid, and the bases searched.
    std::vector<SLoot> paid;
    std::int64_t searched = 0;
    // The combat history's rows, and those that could not be read.
    std::vector<SLoot> history;
    std::vector<std::string> unreadableHistory;
    // The reports the server received: what each attack brought home, and the searches all of them
    // counted (upgrades are reported too, without an attack).
    std::vector<std::array<std::int64_t, 3>> reported;
    std::int64_t reportedSearches = 0;
    // The statistics the main window shows: attacks, searches, gold, elixir, dark elixir.
    std::array<std::string, 5> shown;
};

// Whether each attack of the journal has come to every record: what the run waits for once the robot
// stopped, before it compares them.
bool EveryAttackRecorded(const SAttackRecords& records);
// What does not agree, a line each; empty when every record agrees.
std::string Disagreements(const SAttackRecords& records);

// The run's wait for the robot's play that ran out: what it waited for, with what the game showed, and
// when, in real time since the watch of the machine's stalls began.
struct SWaitRanOut {
    std::string what;
    std::chrono::milliseconds from{0};
    std::chrono::milliseconds to{0};
};

// What a play came to: its failures but the records' (empty: none); its wait for the robot's play that
// ran out, if one did; and the records of the attacks, read once the robot stopped (none when the play
// ended before that).
struct SPlay {
    std::string failures;
    std::optional<SWaitRanOut> waitRanOut;
    std::optional<SAttackRecords> records;
};

enum class EAfterFirstPlay { eDone, ePlayAgain, eFail };

struct SFirstPlayVerdict {
    EAfterFirstPlay next = EAfterFirstPlay::eDone;
    // Why the run fails, or, for a run played again, the wait and the stalls in it, each line a warning
    // ("warning: ...") that outlives a passing test in the test command's summary.
    std::string text;
};

// The first play with the machine's stalls during it.
SFirstPlayVerdict AfterFirstPlay(const SPlay& play, const std::vector<CpuWaits::SStall>& stalls,
                                 double timeScale, double slowerTimeScale);
