#include "tests/assistant/app/SearchesRead.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

bool InAFault(std::uint64_t ms, std::span<const SFaultWindow> faults)
{
    return std::any_of(faults.begin(), faults.end(),
                       [ms](const SFaultWindow& fault) { return ms >= fault.fromMs && ms <= fault.toMs; });
}

bool IsSearch(const GameJournalEntry& entry)
{
    return entry.event == "search";
}

// "search GOLD ELIXIR DARKELIXIR COST"
SBaseLoot LootShown(const GameJournalEntry& search)
{
    return {search.Number(0), search.Number(1), search.Number(2)};
}

} // namespace

std::optional<SBaseLoot> LootRead(std::string_view message)
{
    // The same beginning with "Trophies: T" reads the base's trophies, not its loot.
    if (!message.starts_with("Available loot("))
        return std::nullopt;
    const std::string text(message);
    const std::size_t figures = text.find("), G: ");
    SBaseLoot loot;
    if (figures == std::string::npos ||
        std::sscanf(text.c_str() + figures, "), G: %" SCNd64 ", E: %" SCNd64 ", DE: %" SCNd64, &loot.gold,
                    &loot.elixir, &loot.darkElixir) != 3)
        return std::nullopt;
    return loot;
}

std::vector<std::size_t> BasesNeverRead(std::span<const GameJournalEntry> journal,
                                        std::span<const SLootReading> readings, std::span<const SFaultWindow> faults)
{
    // Bases are read in the order the game showed them, each before the next is asked for: a reading
    // is of the last base with its loot among those shown by then and after the last one read. Two
    // bases can offer the same loot (a restarted game shows its bases over again): the one on screen
    // is the later, never one shown after the reading, and an earlier one went unread (a fault may
    // have ended its search). A reading of no such base is a second look at one already read.
    std::vector<bool> read(journal.size());
    std::size_t next = 0;
    for (const SLootReading& reading : readings) {
        for (std::size_t i = std::min(reading.journalEntries, journal.size()); i > next; --i) {
            if (IsSearch(journal[i - 1]) && LootShown(journal[i - 1]) == reading.loot) {
                read[i - 1] = true;
                next = i;
                break;
            }
        }
    }
    const auto endedByFault = [&](std::size_t entry) {
        return std::any_of(faults.begin(), faults.end(), [entry](const SFaultWindow& fault) {
            return entry + 1 >= fault.journalFrom && entry < fault.journalTo;
        });
    };
    std::vector<std::size_t> neverRead;
    for (std::size_t i = 0; i < journal.size(); ++i)
        if (IsSearch(journal[i]) && !read[i] && i + 1 != journal.size() && !endedByFault(i))
            neverRead.push_back(i);
    return neverRead;
}

bool IsRestart(std::string_view from, std::string_view to)
{
    if (to == "eBSRestarting" || to == "eGameRestarting")
        return true;
    if (to == "eBSReady")
        return !from.empty() && from != "eUnknown" && from != "eIdle";
    return to == "eUnknown" && from == "eBSReady";
}

namespace {

bool Overlap(const SClockSpan& a, const SClockSpan& b)
{
    return a.fromMs <= b.toMs && a.toMs >= b.fromMs;
}

std::uint64_t Before(std::uint64_t ms, std::uint64_t span)
{
    return ms > span ? ms - span : 0;
}

// The stretches before the restart in which no screenshot reached the robot: since the latest frame
// that did was asked for, when that is longer ago than a screenshot's answer takes, and for a search
// that gave up, each screenshot of its wait that timed out since the frame before it was asked for.
std::vector<SClockSpan> BlindBefore(std::span<const SRobotMark> marks, const SRobotMark& restart,
                                    const SRobotWaits& waits)
{
    std::vector<SClockSpan> blind;
    const std::uint64_t latestFrame = restart.latestFrameAskedMs.value_or(0);
    if (restart.ms - std::min(latestFrame, restart.ms) > waits.screenshotAnswerMs)
        blind.push_back({latestFrame, restart.ms});
    if (!restart.searchGaveUp)
        return blind;
    for (const SRobotMark& timeOut : marks)
        if (timeOut.kind == ERobotMark::eScreenshotTimeOut && timeOut.ms <= restart.ms &&
            timeOut.ms >= Before(restart.ms, waits.searchMs))
            blind.push_back({timeOut.latestFrameAskedMs.value_or(Before(timeOut.ms, waits.screenshotAnswerMs)),
                             timeOut.ms});
    return blind;
}

} // namespace

SRestartsJudged JudgeRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                              std::span<const SClockSpan> stalls, const SRobotWaits& waits)
{
    SRestartsJudged judged;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const SRobotMark& restart = marks[i];
        if (restart.kind != ERobotMark::eRestart || InAFault(restart.ms, faults) ||
            (restart.decidedMs && InAFault(*restart.decidedMs, faults)))
            continue;
        SExcusedRestart excused{i, stalls.size(), {}};
        for (const SClockSpan& blind : BlindBefore(marks, restart, waits)) {
            const auto stall = std::find_if(stalls.begin(), stalls.end(),
                                            [&](const SClockSpan& span) { return Overlap(span, blind); });
            if (stall == stalls.end())
                continue;
            excused.stall = std::min(excused.stall, static_cast<std::size_t>(stall - stalls.begin()));
            excused.blind.push_back(blind);
        }
        if (excused.blind.empty())
            judged.counted.push_back(i);
        else
            judged.excused.push_back(std::move(excused));
    }
    return judged;
}

std::vector<std::size_t> ShownWhileBlind(std::span<const SShownAt> shown, std::span<const std::size_t> entries,
                                         std::span<const SExcusedRestart> excused, const SRobotWaits& waits)
{
    std::vector<std::size_t> hidden;
    for (const std::size_t entry : entries) {
        if (entry >= shown.size())
            continue;
        // A frame of the entry may have come before the robot went blind, too late to be read.
        const SClockSpan canHaveShown{shown[entry].afterMs, shown[entry].byMs};
        const bool blind = std::any_of(excused.begin(), excused.end(), [&](const SExcusedRestart& restart) {
            return std::any_of(restart.blind.begin(), restart.blind.end(), [&](const SClockSpan& span) {
                return Overlap(canHaveShown, {Before(span.fromMs, waits.baseReadingMs), span.toMs});
            });
        });
        if (blind)
            hidden.push_back(entry);
    }
    return hidden;
}

bool EveryAttackRecorded(std::size_t records, std::size_t attacks, std::size_t endScreensHidden)
{
    return records <= attacks && records + endScreensHidden >= attacks;
}

bool Judgeable(std::size_t excusedRestarts, std::size_t basesHidden, std::size_t searches)
{
    return (excusedRestarts + basesHidden) * 5 <= searches;
}
