#include "tests/assistant/app/SearchesRead.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>

namespace {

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

std::optional<SBaseJudged> BaseJudged(std::string_view message)
{
    // The same beginning with "Trophies: T" reads the base's trophies, not its loot.
    if (!message.starts_with("Available loot("))
        return std::nullopt;
    const std::string text(message);
    SBaseJudged base;
    int activityAt = -1;
    if (std::sscanf(text.c_str(), "Available loot(%" SCNd32 "), G: %" SCNd64 ", E: %" SCNd64 ", DE: %" SCNd64 "%n",
                    &base.searchCount, &base.loot.gold, &base.loot.elixir, &base.loot.darkElixir, &activityAt) != 4 ||
        activityAt < 0)
        return std::nullopt;
    const std::string_view rest = message.substr(static_cast<std::size_t>(activityAt));
    if (rest.starts_with(", "))
        base.activity = rest.substr(2);
    return base;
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
            return fault.endsSearch && entry + 1 >= fault.journalFrom && entry < fault.journalTo;
        });
    };
    std::vector<std::size_t> neverRead;
    for (std::size_t i = 0; i < journal.size(); ++i)
        if (IsSearch(journal[i]) && !read[i] && i + 1 != journal.size() && !endedByFault(i))
            neverRead.push_back(i);
    return neverRead;
}

std::optional<ERestart> RestartIn(std::string_view from, std::string_view to)
{
    if (to == "eBSRestarting")
        return ERestart::eEmulator;
    if (to == "eGameRestarting")
        return ERestart::eGameReload;
    if ((to == "eBSReady" && !from.empty() && from != "eUnknown" && from != "eIdle") ||
        (to == "eUnknown" && from == "eBSReady"))
        return ERestart::eGameTask;
    return std::nullopt;
}

std::string RestartDescribed(const SRobotMark& restart)
{
    return restart.from + " to " + restart.to +
           (restart.words.empty() ? ", with no words" : ", after \"" + restart.words + "\"");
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

bool Fits(const SWayBack& way, const SRobotMark& restart)
{
    return way.restart == restart.restart && (way.from.empty() || way.from == restart.from) &&
           restart.words.starts_with(way.words);
}

// The faults in whose window the restart was made or decided on: a dialog clicked away in one fault's
// window restarts the game after the click's wait, which may end in the next one's.
std::vector<std::size_t> FaultsOf(const SRobotMark& restart, std::span<const SFaultWindow> faults)
{
    const auto in = [](std::uint64_t ms, const SFaultWindow& fault) { return ms >= fault.fromMs && ms <= fault.toMs; };
    std::vector<std::size_t> of;
    for (std::size_t i = 0; i < faults.size(); ++i)
        if (in(restart.ms, faults[i]) || (restart.decidedMs && in(*restart.decidedMs, faults[i])))
            of.push_back(i);
    return of;
}

// A screenshot that timed out: from the earliest it can have been asked for (after the latest frame
// that had reached the robot, and after the time-out before it: one is asked for at a time) to its
// time-out. The robot saw nothing new in all of it.
SClockSpan SinceAskable(std::span<const SRobotMark> marks, std::size_t timeOut)
{
    std::uint64_t askedAfter = marks[timeOut].latestFrameAskedMs.value_or(0);
    for (std::size_t i = timeOut; i-- > 0;)
        if (marks[i].kind == ERobotMark::eScreenshotTimeOut) {
            askedAfter = std::max(askedAfter, marks[i].ms);
            break;
        }
    return {askedAfter, marks[timeOut].ms};
}

// The stretches the robot was blind in before the restart that the machine can have caused, each with
// the wait of the unanswered screenshot that shows it: since the latest frame that reached the robot,
// where a screenshot asked for since timed out; and for a search that gave up, each screenshot of its
// wait that timed out. The wait is the screenshot's time for an answer before its time-out: it was
// asked for then at the latest, and a robot that asked nothing before it saw nothing for its own sake.
struct SBlindStretch {
    SClockSpan blind;
    SClockSpan unanswered;
};
std::vector<SBlindStretch> BlindBefore(std::span<const SRobotMark> marks, std::size_t restartAt,
                                       const SRobotWaits& waits)
{
    const SRobotMark& restart = marks[restartAt];
    std::vector<SBlindStretch> stretches;
    for (std::size_t i = 0; i < restartAt; ++i) {
        const SRobotMark& timeOut = marks[i];
        if (timeOut.kind != ERobotMark::eScreenshotTimeOut)
            continue;
        const SClockSpan askable = SinceAskable(marks, i);
        const SClockSpan unanswered{std::max(askable.fromMs, Before(timeOut.ms, waits.screenshotAnswerMs)), timeOut.ms};
        if (timeOut.latestFrameAskedMs == restart.latestFrameAskedMs)
            stretches.push_back({{askable.fromMs, restart.ms}, unanswered});
        else if (restart.searchGaveUp && timeOut.ms >= Before(restart.ms, waits.searchMs))
            stretches.push_back({askable, unanswered});
    }
    return stretches;
}

} // namespace

SRestartsJudged JudgeRestarts(std::span<const SRobotMark> marks, std::span<const SFaultWindow> faults,
                              std::span<const SClockSpan> stalls, const SRobotWaits& waits)
{
    SRestartsJudged judged;
    // The last restart of the emulator the machine brought about: the emulator started again may not
    // take the hook within the robot's wait on a loaded machine, or the old one may go only then, so
    // until a frame reaches the robot again its further restarts of the emulator are that one's.
    std::optional<SExcusedRestart> emulatorRestarted;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const SRobotMark& restart = marks[i];
        if (restart.kind != ERobotMark::eRestart)
            continue;
        const std::vector<std::size_t> in = FaultsOf(restart, faults);
        if (std::any_of(in.begin(), in.end(), [&](std::size_t fault) {
                return std::any_of(faults[fault].waysBack.begin(), faults[fault].waysBack.end(),
                                   [&](const SWayBack& way) { return Fits(way, restart); });
            }))
            continue;
        if (emulatorRestarted && restart.restart == ERestart::eEmulator) {
            const std::uint64_t restartedMs = marks[emulatorRestarted->mark].ms;
            if (restart.latestFrameAskedMs.value_or(0) <= restartedMs) {
                judged.excused.push_back({i, emulatorRestarted->stall, {{restartedMs, restart.ms}}});
                continue;
            }
        }
        const std::optional<std::size_t> fault = in.empty() ? std::nullopt : std::optional<std::size_t>(in.back());
        SExcusedRestart excused{i, stalls.size(), {}};
        for (const SBlindStretch& stretch : BlindBefore(marks, i, waits)) {
            const auto stall = std::find_if(stalls.begin(), stalls.end(), [&](const SClockSpan& span) {
                return Overlap(span, stretch.unanswered);
            });
            if (stall == stalls.end())
                continue;
            excused.stall = std::min(excused.stall, static_cast<std::size_t>(stall - stalls.begin()));
            excused.blind.push_back(stretch.blind);
        }
        if (excused.blind.empty()) {
            judged.counted.push_back({i, fault});
            continue;
        }
        if (restart.restart == ERestart::eEmulator)
            emulatorRestarted = excused;
        judged.excused.push_back(std::move(excused));
    }
    return judged;
}

std::vector<std::size_t> SearchesGivenUpEarly(std::span<const SRobotMark> marks, const SRobotWaits& waits)
{
    // The search counts its wait in ticks of half a second, dropping what a late tick ran over: its
    // wait can only be longer than the ticks say, but for the rounding of a clock read in milliseconds.
    constexpr std::uint64_t kClockRounding = 100;
    std::vector<std::size_t> early;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i].kind == ERobotMark::eSearchGaveUp &&
            marks[i].ms - std::min(marks[i].waitFromMs, marks[i].ms) + kClockRounding < waits.searchMs)
            early.push_back(i);
    return early;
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

std::optional<SAttackLoot> EndScreenRead(std::string_view message)
{
    if (!message.starts_with("Loot Gold: "))
        return std::nullopt;
    const std::string text(message);
    SAttackLoot loot;
    std::int64_t bonusElixir = 0;
    if (std::sscanf(text.c_str(),
                    "Loot Gold: %" SCNd64 "(+%" SCNd64 "), Elixir: %" SCNd64 "(+%" SCNd64 "), DarkElixir: %" SCNd64
                    "(+%" SCNd64 ")",
                    &loot.gold, &loot.bonusGold, &loot.elixir, &bonusElixir, &loot.darkElixir,
                    &loot.bonusDarkElixir) != 6)
        return std::nullopt;
    return loot;
}

SRecordsJudged JudgeRecords(std::span<const SAttackEnded> attacks, std::span<const SAttackLoot> read,
                            std::span<const SAttackLoot> records)
{
    struct SCounts {
        std::size_t attacks = 0;
        std::size_t seen = 0; // attacks whose end screen nothing hid
        std::size_t read = 0;
        std::size_t records = 0;
    };
    std::map<SAttackLoot, SCounts> byLoot;
    std::size_t endsNotTaken = 0;
    std::size_t endsNotTakenSeen = 0;
    for (const SAttackEnded& attack : attacks) {
        if (!attack.loot) {
            ++endsNotTaken;
            endsNotTakenSeen += !attack.hidden;
            continue;
        }
        SCounts& counts = byLoot[*attack.loot];
        ++counts.attacks;
        counts.seen += !attack.hidden;
    }
    for (const SAttackLoot& loot : read)
        ++byLoot[loot].read;
    for (const SAttackLoot& loot : records)
        ++byLoot[loot].records;
    SRecordsJudged judged;
    // Records of a loot no attack that the game took the end of brought: each stands for an attack the
    // game was left on the end screen of.
    std::size_t otherRecords = 0;
    for (const auto& [loot, counts] : byLoot) {
        // Every attack the robot could see the end of, and every end screen it read, has its record.
        const std::size_t owed = std::max(counts.seen, counts.read);
        judged.missing += owed - std::min(owed, counts.records);
        otherRecords += counts.records - std::min(counts.records, counts.attacks);
    }
    judged.missing += endsNotTakenSeen - std::min(endsNotTakenSeen, otherRecords);
    judged.unexplained = otherRecords - std::min(otherRecords, endsNotTaken);
    return judged;
}

bool Judgeable(std::size_t excusedRestarts, std::size_t basesHidden, std::size_t searches)
{
    return (excusedRestarts + basesHidden) * 5 <= searches;
}
