#pragma once

#include "tests/tools/standin-emulator/GameJournalReading.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// What the robot read of the bases the game showed it, held against the game's journal: a base shown
// and never read is a base the search passed over blind, unless a fault ended the search it was in.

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

// How many of the restarts (on the program's clock) came outside every fault's window.
std::size_t RestartsOutsideFaults(std::span<const std::uint64_t> restartsMs, std::span<const SFaultWindow> faults);

// A moment of the run: on the program's clock and in real time, with how many entries the game's
// journal and how many end screens the game's screen log held by then.
struct SRunMoment {
    std::uint64_t ms = 0;
    std::chrono::steady_clock::time_point at{};
    std::size_t journalEntries = 0;
    std::size_t endScreens = 0;
};

// The robot's log lines that a stall of the machine can be behind: a screenshot not answered within
// its time, the restarts such time-outs end in (screenshots failed in a row, a search that showed no
// base), and its return to the village.
enum class ERobotMark { eScreenshotTimeOut, eScreenshotsRestart, eSearchRestart, eVillage };
struct SRobotMark {
    ERobotMark kind = ERobotMark::eVillage;
    SRunMoment moment;
};

// A stretch of real time in which the machine kept the run waiting for a processor.
struct SStallSpan {
    std::chrono::steady_clock::time_point from{};
    std::chrono::steady_clock::time_point to{};
};

// A restart that a stall of the machine, not a fault, brought about: from where its time-outs began to
// the robot's return to the village (or the run's end). Its window excuses what a fault's does, and
// the end screens shown in it may go unread.
struct SStalledRestart {
    SFaultWindow window;
    std::size_t endScreensFrom = 0;
    std::size_t endScreensTo = 0;
    std::size_t stall = 0; // of the stalls given
};

// The robot's restarts on a time-out that came outside every fault's window after a stall of the
// machine reached into their lead-up: for screenshots failed in a row, from the first of the time-outs
// just before it; for a search that showed no base, the search's wait (real time) before it.
std::vector<SStalledRestart> StalledRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                                             std::span<const SStallSpan> stalls, std::chrono::milliseconds searchWait,
                                             const SRunMoment& end);
