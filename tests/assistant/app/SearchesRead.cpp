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

std::size_t RestartsOutsideFaults(std::span<const std::uint64_t> restartsMs, std::span<const SFaultWindow> faults)
{
    return static_cast<std::size_t>(std::count_if(restartsMs.begin(), restartsMs.end(), [&](std::uint64_t at) {
        return !InAFault(at, faults);
    }));
}

std::vector<SStalledRestart> StalledRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                                             std::span<const SStallSpan> stalls, std::chrono::milliseconds searchWait,
                                             const SRunMoment& end)
{
    std::vector<SStalledRestart> stalled;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const SRobotMark& restart = marks[i];
        if ((restart.kind != ERobotMark::eScreenshotsRestart && restart.kind != ERobotMark::eSearchRestart) ||
            InAFault(restart.moment.ms, faults))
            continue;
        // Where its lead-up began, and the run as the last mark before then found it.
        SRunMoment begin = restart.moment;
        std::chrono::steady_clock::time_point leadUp = restart.moment.at;
        if (restart.kind == ERobotMark::eScreenshotsRestart) {
            for (std::size_t j = i; j > 0 && marks[j - 1].kind == ERobotMark::eScreenshotTimeOut; --j)
                begin = marks[j - 1].moment;
            leadUp = begin.at;
        } else {
            leadUp -= searchWait;
            begin = {};
            for (std::size_t j = 0; j < i && marks[j].moment.at <= leadUp; ++j)
                begin = marks[j].moment;
        }
        const auto stall = std::find_if(stalls.begin(), stalls.end(), [&](const SStallSpan& span) {
            return span.from <= restart.moment.at && span.to >= leadUp;
        });
        if (stall == stalls.end())
            continue;
        SRunMoment back = end;
        for (std::size_t j = i + 1; j < marks.size(); ++j)
            if (marks[j].kind == ERobotMark::eVillage) {
                back = marks[j].moment;
                break;
            }
        stalled.push_back({{begin.ms, back.ms, begin.journalEntries, back.journalEntries},
                           begin.endScreens,
                           back.endScreens,
                           static_cast<std::size_t>(stall - stalls.begin())});
    }
    return stalled;
}
