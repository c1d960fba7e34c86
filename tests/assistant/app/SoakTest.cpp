// The unattended run: the program plays the stand-in game while faults arrive on a schedule made
// from one seed, and after each one it must be back to playing within the recovery states' limits
// with nothing lost. CTest runs it with one fault of each kind; scripts/soak.sh runs it for as
// many cycles as asked (QUILLFERN_SOAK_CYCLES, QUILLFERN_SOAK_SEED, QUILLFERN_SOAK_RUN, the folder
// kept for a look afterwards; a run that failed keeps its folder anyway) and QUILLFERN_TIME_SCALE.

#include "tests/assistant/app/ChosenBases.h"
#include "tests/assistant/app/FailedRunFolder.h"
#include "tests/assistant/app/FaultHold.h"
#include "tests/assistant/app/SearchLog.h"
#include "tests/assistant/app/SearchesRead.h"
#include "tests/assistant/app/SoakFaults.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/platform/TempFolder.h"
#include "tests/tools/standin-emulator/GameJournalReading.h"

#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/SettingsFile.h"
#include "engine/core/Clock.h"
#include "engine/text/StringUtil.h"
#include "platform/hook/HookServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <span>

namespace {

using namespace std::chrono_literals;

// The robot's copy of the system settings, read under the lock under which its thread renews it.
Ravelin::SSetting_System SystemSettings(const Robot& robot)
{
    Tamsel::ScopedLock lock(ApplicationServices::getSingleton().settingsMutex);
    return robot.settings.sys;
}

// The process's cost, as the system counts it.
struct ProcessFigures {
    double cpuSeconds = 0;
    long residentKb = 0;
    int descriptors = 0;

    static ProcessFigures Now()
    {
        ProcessFigures figures;
        std::ifstream stat("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 11; ++i)
            fields >> field;
        unsigned long long user = 0, system = 0;
        fields >> user >> system;
        figures.cpuSeconds = static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:"))
                figures.residentKb = std::stol(line.substr(6));
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++figures.descriptors;
        return figures;
    }
};

std::ostream& operator<<(std::ostream& out, const ProcessFigures& figures)
{
    return out << "CPU " << figures.cpuSeconds << " s, resident " << figures.residentKb << " KB, descriptors "
               << figures.descriptors;
}

// What each row of the combat history says the attack brought, file by file in the order of their
// dates, each file beginning with its header line; a row is "date time,kind,result,trophies,activity,
// gold,%,elixir,%,dark elixir,%,bonus gold,bonus dark elixir".
using HistoryFiles = std::map<std::filesystem::path, std::vector<SAttackLoot>>;
HistoryFiles HistoryRows()
{
    const std::filesystem::path folder = StandinRun::HistoryFolder();
    if (!std::filesystem::exists(folder))
        return {};
    HistoryFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::vector<SAttackLoot>& rows = files[entry.path()];
        std::ifstream file(entry.path());
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            std::vector<std::string> cells;
            std::istringstream cellsOf(line);
            for (std::string cell; std::getline(cellsOf, cell, ',');)
                cells.push_back(cell);
            const auto number = [&](std::size_t cell) {
                return cell < cells.size() ? std::atoll(cells[cell].c_str()) : -1;
            };
            if (!line.empty())
                rows.push_back({number(5), number(7), number(9), number(11), number(12)});
        }
    }
    return files;
}

// The rows added to the history since it held `before`. A run dates its rows by the program's clock,
// which runs faster than the day: an earlier run in the same folder may have filled the file of a
// later date than the rows of this one go to.
std::vector<SAttackLoot> RowsAddedSince(const HistoryFiles& before)
{
    std::vector<SAttackLoot> added;
    for (const auto& [file, rows] : HistoryRows()) {
        const auto earlier = before.find(file);
        const std::size_t kept = earlier == before.end() ? 0 : std::min(earlier->second.size(), rows.size());
        added.insert(added.end(), rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    }
    return added;
}

// The attacks whose end screen the game showed, in turn: each brought what the game's journal says of
// the end it took (a "result" when the player went home from the end screen), and its screen was
// hidden when it is among those given.
std::vector<SAttackEnded> EndedAttacks(const std::string& emulatorLog, std::span<const GameJournalEntry> journal,
                                       std::span<const std::size_t> hiddenEndScreens)
{
    std::vector<SAttackLoot> taken;
    for (const GameJournalEntry& entry : journal)
        if (entry.event == "result")
            taken.push_back({entry.Number(1), entry.Number(2), entry.Number(3), entry.Number(4), entry.Number(5)});
    std::vector<SAttackEnded> attacks;
    std::size_t nextTaken = 0;
    std::istringstream lines(emulatorLog);
    bool onEndScreen = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("screen "))
            continue;
        if (onEndScreen && line == "screen returning" && nextTaken < taken.size())
            attacks.back().loot = taken[nextTaken++];
        onEndScreen = line == "screen result";
        if (onEndScreen)
            attacks.push_back({std::nullopt, std::find(hiddenEndScreens.begin(), hiddenEndScreens.end(),
                                                       attacks.size()) != hiddenEndScreens.end()});
    }
    return attacks;
}

// Crash reports the program could have left in its home or beside its executable: the program
// built for players, or this test program, which is the program in this run.
std::vector<std::filesystem::path> CrashReports(const std::filesystem::path& home)
{
    std::vector<std::filesystem::path> reports;
    const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const std::filesystem::path& folder :
         {home / "Crashs", std::filesystem::path(QUILLFERN_BUILD_FOLDER) / "assistant/app/Crashs", running / "Crashs"})
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                reports.push_back(entry.path());
    return reports;
}

// What the records at the server say the attacks brought: loot and bonus together.
std::vector<SAttackEnded> Gained(std::vector<SAttackEnded> attacks)
{
    for (SAttackEnded& attack : attacks)
        if (attack.loot)
            attack.loot = attack.loot->Gained();
    return attacks;
}

std::vector<SAttackLoot> Gained(std::vector<SAttackLoot> loot)
{
    std::transform(loot.begin(), loot.end(), loot.begin(), [](const SAttackLoot& one) { return one.Gained(); });
    return loot;
}

std::string ChoiceDescribed(const SAttackChoice& choice)
{
    std::ostringstream text;
    if (choice.base)
        text << "base " << choice.base->searchCount << " of its search, G " << choice.base->loot.gold << ", E "
             << choice.base->loot.elixir << ", DE " << choice.base->loot.darkElixir << ", "
             << (choice.base->activity.empty() ? "owner not judged" : choice.base->activity);
    else
        text << "no base judged";
    text << ", the player's trophies " << choice.playerTrophies;
    return text.str();
}

struct KindTally {
    int injected = 0;
    // Of a fault only a search, or a later moment of the game, shows: what it must meet, and the faults
    // that lasted until they met it.
    std::string mustMeet;
    int met = 0;
    // For each that did not: what never came while it lasted.
    std::vector<std::string> missed;
    int recovered = 0;
    std::chrono::milliseconds longest{0};
};

class SoakTest : public ::testing::Test {
protected:
    ~SoakTest() override
    {
        // The program logs into the search log to its end, and the search log's thread reads the
        // run's clock and time scale, which go with the run: the program ends first, then the search
        // log, then the run.
        game.EndProgram();
        m_searchLog.reset();
        if (!keptRun)
            KeepFolderOfFailedRun(folder);
    }

    // Attacks that ended: the game showed their end screen.
    std::size_t AttacksEnded() const { return CountLines(game.EmulatorLog(), "screen result"); }

    // Whether the robot is playing: in the village or searching, on a screen of the game that a
    // player sees while playing (the log's last screen names it).
    bool Playing(std::size_t logFrom) const
    {
        if (m_wasLoggedIn && !game.LoggedIn())
            return false;
        const EGameState state = game.TheRobot().currentState;
        if (state != eGameMain && state != eGameMatching && state != eGameCombat)
            return false;
        const std::string log = game.EmulatorLog();
        return log.find("\nscreen village", logFrom) != std::string::npos ||
               log.find("\nscreen matching", logFrom) != std::string::npos;
    }

    // Waits for the phase the fault is meant for; false when the robot never got there.
    bool ReachPhase(EFaultPhase phase)
    {
        return StandinRun::PlayUntil([&] { return game.TheRobot().currentState == PhaseState(phase); },
                                     game.RealTime(kPhaseLimit));
    }

    static EGameState PhaseState(EFaultPhase phase)
    {
        return phase == EFaultPhase::eSearching ? eGameMatching : eGameMain;
    }

    // The end of the line where the emulator's log says it took the command, looking from that place in
    // it (a line's start) on: a screen it logged before, as the command was sent, says nothing of what
    // came of it.
    std::size_t AfterCommand(std::size_t logFrom, const std::string& command) const
    {
        const std::string took = "command " + command + "\n";
        const std::size_t at = ("\n" + game.EmulatorLogSince(logFrom)).find("\n" + took);
        return at == std::string::npos ? logFrom : logFrom + at + took.size() - 1;
    }

    bool TurnedAwayFromPlaying() const
    {
        const EGameState state = game.TheRobot().currentState;
        return state != eGameMain && state != eGameMatching && state != eGameCombat;
    }

    // Injects the fault, holds a lasting one as FaultHold says, ends it, and waits for the robot to
    // play again. A fault only a search shows comes before one begins, and is held until a search's
    // clouds came and went under it: the robot played through it then, or turned away. Whether it
    // came back in time.
    bool InjectAndRecover(const FaultKind& kind, KindTally& tally)
    {
        const std::size_t logFrom = game.EmulatorLog().size();
        m_wasLoggedIn = game.LoggedIn();
        auto start = std::chrono::steady_clock::now();
        const std::uint64_t cameAtMs = Tamsel::MonotonicMilliseconds();
        const std::size_t journalWhenItCame = m_searchLog->JournalEntries();
        const bool cameInSearch = game.TheRobot().currentState == eGameMatching;
        ++tally.injected;
        tally.mustMeet = kind.showsInSearch ? "a search" : kind.shownAs.empty() ? "" : "its screen";
        std::cout << "fault " << kind.name << " (robot in " << EGameStateToString(game.TheRobot().currentState) << ")"
                  << std::endl;
        for (const std::string& command : kind.on)
            Send(kind, command, true);
        if (!kind.off.empty()) {
            FaultHold hold(kind, kPhaseLimit);
            // The hold ends itself: the real time given only guards against a hang.
            StandinRun::PlayUntil(
                [&] {
                    const std::chrono::milliseconds sinceOn(Tamsel::MonotonicMilliseconds() - cameAtMs);
                    return !hold.StaysOn(sinceOn, game.EmulatorLogSince(logFrom), TurnedAwayFromPlaying());
                },
                game.RealTime(hold.Longest()) + 1min);
            // The way back is timed from the moment that met the fault.
            if (const std::optional<std::chrono::milliseconds> began = hold.MeetingBegan())
                start += std::chrono::duration_cast<std::chrono::steady_clock::duration>(game.RealTime(*began));
            if (!tally.mustMeet.empty()) {
                if (hold.Met())
                    ++tally.met;
                else
                    tally.missed.push_back(hold.Missed());
            }
            // The emulator that had the fault may be gone already, and its fault with it.
            for (const std::string& command : kind.off)
                Send(kind, command, false);
        }
        // A fault the game shows only later (a crash at the next screenshot) has had its time
        // once the screenshot period passed a few times.
        game.PlayFor(2s);
        const std::size_t logAfter =
            kind.target == EFaultTarget::eServer ? game.EmulatorLog().size() : AfterCommand(logFrom, kind.on.front());
        const bool back = StandinRun::PlayUntil([&] { return Playing(logAfter); },
                                                game.RealTime(RecoveryLimit(kind, SystemSettings(game.TheRobot()))));
        // A fault that came during a search ends that search, though maybe only after the robot is back:
        // a dialog over the "find a match" tap leaves the search unstarted, and the robot waits for a
        // base until its white-screen time-out. The search it hit is the fault's until the robot leaves it.
        if (!kind.playedThrough && back && cameInSearch)
            StandinRun::PlayUntil([&] { return game.TheRobot().currentState != eGameMatching; },
                                  game.RealTime(RecoveryLimit(kind, SystemSettings(game.TheRobot()))));
        m_faults.push_back({cameAtMs, Tamsel::MonotonicMilliseconds(), journalWhenItCame, m_searchLog->JournalEntries(),
                            kind.name, kind.waysBack, !kind.playedThrough});
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            (std::chrono::steady_clock::now() - start) * game.timeScale);
        tally.longest = std::max(tally.longest, took);
        tally.recovered += back;
        std::cout << "  " << (back ? "back to playing after " : "NOT back after ") << took.count() / 1000 << " s"
                  << std::endl;
        return back;
    }

    void Send(const FaultKind& kind, const std::string& command, bool mustArrive)
    {
        const auto sendOnce = [&] {
            return kind.target == EFaultTarget::eServer ? game.SendToServer(command)
                                                        : game.SendToEmulator(command) == 0;
        };
        // An emulator that is starting again, or too busy to answer within its wait on a loaded
        // machine, misses a command: one that must arrive is sent again for a while (a fault or an
        // event that arrives twice is the same fault).
        const bool arrived = mustArrive ? StandinRun::PlayUntil(sendOnce, std::chrono::minutes(1)) : sendOnce();
        EXPECT_TRUE(arrived || !mustArrive) << command;
    }

    // Injects the schedule's faults, each at a moment of its phase, and waits for the robot to come
    // back; with `oneFaultPerCycle` also for an attack to end after each. False when the robot
    // gave up.
    bool PlayFaults(std::size_t& cycles, FaultSchedule& schedule, bool oneFaultPerCycle,
                    std::map<std::string, KindTally>& tallies)
    {
        for (ScheduledFault fault = schedule.Next(AttacksEnded(), cycles); fault.kind;
             fault = schedule.Next(AttacksEnded(), cycles)) {
            const FaultKind& kind = *fault.kind;
            // The fault comes at a moment of the phase; should the robot have moved on meanwhile
            // (into a battle, whose end it could then not see), at a moment of the next visit.
            do {
                if (!ReachPhase(fault.phase)) {
                    ADD_FAILURE() << "never reached the phase for " << kind.name << "\n" << RecentScreens();
                    return false;
                }
                game.PlayFor(schedule.DelayBeforeFault(fault.phase));
            } while (game.TheRobot().currentState != PhaseState(fault.phase));
            EXPECT_TRUE(InjectAndRecover(kind, tallies[kind.name]))
                << kind.name << ": the robot did not come back\n" << RecentScreens();
            if (oneFaultPerCycle) {
                const std::size_t attacks = AttacksEnded();
                if (!StandinRun::PlayUntil([&] { return AttacksEnded() > attacks; }, game.RealTime(kCycleLimit))) {
                    ADD_FAILURE() << "no attack ended after " << kind.name << "\n" << RecentScreens();
                    return false;
                }
            }
            std::cout << "  cycle " << AttacksEnded() << ": " << ProcessFigures::Now() << std::endl;
            if (!m_afterTenAttacks && AttacksEnded() >= 10)
                m_afterTenAttacks = ProcessFigures::Now();
            // A file "stop" beside the run ends a long run after this cycle, with its checks.
            if (std::filesystem::exists(game.run.parent_path() / "stop"))
                cycles = std::min(cycles, AttacksEnded());
        }
        return true;
    }

    // The end of the game's screen log, where a failure shows.
    std::string RecentScreens() const
    {
        const std::string screens = game.ScreensShown();
        return screens.substr(screens.size() > 3000 ? screens.size() - 3000 : 0);
    }

    // The run: `cycles` attacks ended, faults from the schedule (all of them, or one after every
    // attack while the cycles last), then everything that must not be lost is checked.
    void Play(std::size_t cycles, FaultSchedule& schedule, bool oneFaultPerCycle)
    {
        ASSERT_TRUE(game.StartStandins());
        // The robot plays from its start, and on a loaded machine attacks before the registration is
        // through: every row from here on is one of the attacks the run counts.
        const HistoryFiles rowsBefore = HistoryRows();
        ASSERT_TRUE(game.StartProgram());
        m_searchLog.emplace(Journal(), game.run / "emulator/input.log", [this] {
            const Robot& robot = game.TheRobot();
            const std::int64_t asked = robot.frameStamp.capturedAtMs;
            return SearchLog::SRobotNow{asked < 0 ? std::nullopt : std::optional<std::uint64_t>(asked), robot.trophies};
        });
        const std::filesystem::path settingsFile = game.home / "Soak.cfg";
        Tamsel::WString settingsPath;
        Tamsel::StringUtil::Utf8ToWide(settingsFile.string().c_str(), settingsPath);
        ASSERT_TRUE(StandinRun::App().GetServices()->SaveUserSettings(settingsPath));
        const std::string settingsBefore = ReadFile(settingsFile);

        ASSERT_TRUE(game.RegisterAndLogIn("soakplayer", "Soak#2026"));
        ASSERT_TRUE(StandinRun::PlayUntil([&] { return game.TheRobot().currentState == eGameMain; },
                                          game.RealTime(kPhaseLimit)))
            << RecentScreens();
        const ProcessFigures atStart = ProcessFigures::Now();
        const auto rowsWritten = [&] { return RowsAddedSince(rowsBefore); };
        const auto startedAt = std::chrono::steady_clock::now();

        std::map<std::string, KindTally> tallies;
        // A run that gives up still reports what it found and checks what it played.
        if (PlayFaults(cycles, schedule, oneFaultPerCycle, tallies) &&
            !StandinRun::PlayUntil([&] { return AttacksEnded() >= cycles && Playing(0); },
                                   game.RealTime(kCycleLimit * static_cast<int>(std::max<std::size_t>(cycles, 1)))))
            ADD_FAILURE() << "the run did not end playing\n" << RecentScreens();
        // The last attack's row is written when the end screen is read: give it the time to go
        // through before counting.
        StandinRun::PlayUntil([&] { return rowsWritten().size() >= AttacksEnded(); }, game.RealTime(30s));
        const ProcessFigures atEnd = ProcessFigures::Now();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
        const std::size_t attacks = AttacksEnded();
        const std::string server = game.ServerOutput();
        const bool loggedIn = server.find("send RegisterOrLoginOK") != std::string::npos;
        const SAttackReports reports = AttackReports(server);
        const SRobotWaits waits{
            static_cast<std::uint64_t>(std::max(SystemSettings(game.TheRobot()).whiteScreenDelayTime, 1)) * 1000,
            HookServer::kScreenshotAnswerMs, kBaseReadingMs};
        game.EndProgram();
        // The game's journal is complete now that nobody plays, and so are the robot's readings.
        const std::vector<GameJournalEntry> journal = GameJournalEntries(Journal());
        const std::size_t journalSearches = static_cast<std::size_t>(std::count_if(
            journal.begin(), journal.end(), [](const GameJournalEntry& entry) { return entry.event == "search"; }));
        const std::vector<SLootReading> readings = m_searchLog->Readings();
        // A restart the machine brought about hides what came in its own time-outs.
        const std::vector<CpuWaits::SStall> stalls = game.Waits().Stalls();
        const std::vector<SRobotMark> marks = m_searchLog->Marks();
        const SRestartsJudged restarts = JudgeRestarts(marks, m_faults, StallsOnTheClock(stalls), waits);
        const std::vector<std::size_t> givenUpEarly = SearchesGivenUpEarly(marks, waits);
        const std::vector<std::size_t> unread = BasesNeverRead(journal, readings, m_faults);
        const std::vector<std::size_t> basesHidden =
            ShownWhileBlind(m_searchLog->JournalShown(), unread, restarts.excused, waits);
        std::vector<std::size_t> neverRead;
        std::set_difference(unread.begin(), unread.end(), basesHidden.begin(), basesHidden.end(),
                            std::back_inserter(neverRead));
        const std::vector<SShownAt> endScreensShown = m_searchLog->EndScreensShown();
        std::vector<std::size_t> endScreens(endScreensShown.size());
        std::iota(endScreens.begin(), endScreens.end(), std::size_t{0});
        const std::vector<std::size_t> endScreensHidden =
            ShownWhileBlind(endScreensShown, endScreens, restarts.excused, waits);
        const std::vector<SAttackEnded> attacksEnded = EndedAttacks(game.EmulatorLog(), journal, endScreensHidden);
        const std::vector<SAttackLoot> endScreensRead = m_searchLog->EndScreensRead();
        const SRecordsJudged rows = JudgeRecords(attacksEnded, endScreensRead, rowsWritten());
        const SRecordsJudged reported = JudgeRecords(Gained(attacksEnded), Gained(endScreensRead), reports.gained);
        Ravelin::SCOCSettings readBack;
        const Ravelin::SSettingsFileResult readResult = Ravelin::ReadSettingsFile(settingsFile, readBack);
        const std::vector<SAttackChoice> choices = m_searchLog->Choices();
        std::ostringstream choicesRejected;
        std::size_t rejectedChoices = 0;
        for (const SAttackChoice& choice : choices)
            if (const std::string rejected = ChoiceRejected(choice, readBack.match); !rejected.empty()) {
                choicesRejected << "    " << ChoiceDescribed(choice) << ": " << rejected << "\n";
                ++rejectedChoices;
            }
        const std::size_t restartsChosen = static_cast<std::size_t>(std::count_if(
            marks.begin(), marks.end(), [](const SRobotMark& mark) { return mark.kind == ERobotMark::eRestart; }));

        std::ostringstream report;
        report << "soak: " << attacks << " attacks ended in " << seconds << " s at time scale " << game.timeScale
               << ", seed " << schedule.Seed() << "\n";
        for (const auto& [name, tally] : tallies)
            report << "  " << name << ": injected " << tally.injected
                   << (tally.mustMeet.empty() ? std::string() : ", met " + tally.mustMeet + " " + std::to_string(tally.met))
                   << ", recovered " << tally.recovered << ", longest way back " << tally.longest.count() / 1000
                   << " s (game time)\n";
        report << "  history rows " << rowsWritten().size() << " (" << rows.missing << " attacks without theirs, "
               << rows.unexplained << " of no attack), reports at the server "
               << (loggedIn ? std::to_string(reports.gained.size()) + " (" + std::to_string(reported.missing) +
                                  " attacks without theirs, " + std::to_string(reported.unexplained) + " of no attack)"
                            : std::string("none (no login)"))
               << ", end screens read " << endScreensRead.size() << "\n";
        report << "  bases attacked: " << choices.size() << ", " << rejectedChoices
               << " of them rejected by the settings:\n" << choicesRejected.str();
        report << "  searches: " << journalSearches << " in the game's journal, " << reports.searches
               << " reported to the server\n";
        report << "  bases shown and never read: " << neverRead.size() << " outside a search a fault ended and"
               << " the time-outs of a restart the machine brought about, " << basesHidden.size() << " in those"
               << " time-outs (" << readings.size() << " readings of a base's loot)\n";
        report << "  restarts the robot chose: " << restartsChosen << ", " << restarts.counted.size()
               << " of them called for by no fault, with nothing to excuse them:\n";
        for (const SCountedRestart& restart : restarts.counted)
            report << "    at " << marks[restart.mark].ms / 1000 << " s of the game's time: "
                   << RestartDescribed(marks[restart.mark])
                   << (restart.fault ? ", while " + m_faults[*restart.fault].fault + " lasted" : std::string()) << "\n";
        report << "  restarts the machine brought about (their screenshots unanswered during a stall): "
               << restarts.excused.size() << ", with " << endScreensHidden.size()
               << " end screens in their time-outs\n";
        for (const SExcusedRestart& restart : restarts.excused)
            report << "    at " << marks[restart.mark].ms / 1000 << " s of the game's time: "
                   << RestartDescribed(marks[restart.mark]) << "\n  " << Described({stalls[restart.stall]});
        report << "  searches that gave up waiting for a base sooner than the player's " << waits.searchMs / 1000
               << " s: " << givenUpEarly.size() << "\n";
        for (const std::size_t mark : givenUpEarly)
            report << "    at " << marks[mark].ms / 1000 << " s of the game's time, after "
                   << (marks[mark].ms - marks[mark].waitFromMs) / 1000 << " s\n";
        const auto longest = std::max_element(stalls.begin(), stalls.end(), [](const auto& a, const auto& b) {
            return a.length < b.length;
        });
        report << "  stalls of the machine (cpu-waits.log): " << stalls.size();
        if (longest != stalls.end())
            report << ", the longest:\n" << Described({*longest});
        else
            report << "\n";
        report << "  start: " << atStart << "\n";
        if (m_afterTenAttacks)
            report << "  after 10 attacks: " << *m_afterTenAttacks << "\n";
        report << "  end:   " << atEnd << "\n";
        std::cout << report.str() << std::flush;
        std::ofstream(game.run / "soak-report.txt") << report.str();

        EXPECT_EQ(rows.missing, 0u) << "attacks that ended without their history row";
        EXPECT_EQ(rows.unexplained, 0u) << "history rows of no attack the game showed";
        if (loggedIn) {
            EXPECT_EQ(reported.missing, 0u) << "attacks that ended without their report at the server";
            EXPECT_EQ(reported.unexplained, 0u) << "reports at the server of no attack the game showed";
        }
        EXPECT_EQ(ReadFile(settingsFile), settingsBefore) << "the settings file is intact";
        EXPECT_TRUE(readResult) << readResult.detail;
        EXPECT_EQ(choicesRejected.str(), "") << "bases attacked that the player's settings reject";
        EXPECT_TRUE(givenUpEarly.empty()) << "searches that gave up waiting for a base before the player's wait";
        EXPECT_TRUE(CrashReports(game.home).empty()) << "no crash report";
        EXPECT_EQ(neverRead.size(), 0u) << "bases the game showed that the robot passed over unread:\n"
                                        << JournalLines(journal, neverRead);
        EXPECT_TRUE(restarts.counted.empty())
            << "the robot restarted where no fault called for it, and saw the game meanwhile";
        EXPECT_TRUE(Judgeable(restarts.excused.size(), basesHidden.size(), journalSearches))
            << "the machine excused too much of the run to judge the robot: " << restarts.excused.size()
            << " restarts and " << basesHidden.size() << " bases of " << journalSearches << " searches";
        for (const auto& [name, tally] : tallies) {
            EXPECT_EQ(tally.recovered, tally.injected) << name;
            if (!tally.mustMeet.empty()) {
                std::string missed;
                for (const std::string& words : tally.missed)
                    missed += "\n  " + words + " while the fault was on";
                EXPECT_EQ(tally.met, tally.injected) << name << ":" << missed;
            }
        }
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The attack reports the server received, "recv ReportCombatStats GOLD ELIXIR DARK 1 SEARCHES"
    // (the village's upgrade reports carry 0 there): what each says the attack brought, and the
    // searches they count.
    struct SAttackReports {
        std::vector<SAttackLoot> gained;
        long searches = 0;
    };
    static SAttackReports AttackReports(const std::string& serverOutput)
    {
        SAttackReports reports;
        std::istringstream lines(serverOutput);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string recv, message;
            long gold = 0, elixir = 0, dark = 0, searches = 0;
            int combat = 0;
            if (words >> recv >> message >> gold >> elixir >> dark >> combat >> searches && recv == "recv" &&
                message == "ReportCombatStats" && combat == 1) {
                reports.gained.push_back({gold, elixir, dark, 0, 0});
                reports.searches += searches;
            }
        }
        return reports;
    }

    std::filesystem::path Journal() const { return game.run / "emulator/journal.log"; }

    // The stalls on the program's clock, which runs the run's time scale times as fast as real time.
    std::vector<SClockSpan> StallsOnTheClock(const std::vector<CpuWaits::SStall>& stalls) const
    {
        const auto now = std::chrono::steady_clock::now();
        const double nowMs = static_cast<double>(Tamsel::MonotonicMilliseconds());
        const auto onTheClock = [&](std::chrono::steady_clock::time_point at) {
            const double before = std::chrono::duration<double, std::milli>(now - at).count() * game.timeScale;
            return static_cast<std::uint64_t>(std::max(0.0, nowMs - before));
        };
        std::vector<SClockSpan> spans;
        for (const CpuWaits::SStall& stall : stalls) {
            const auto from = game.Waits().Started() + stall.from;
            spans.push_back({onTheClock(from), onTheClock(from + stall.length)});
        }
        return spans;
    }

    // The entries as the journal wrote them, each with its place among them.
    static std::string JournalLines(std::span<const GameJournalEntry> journal, std::span<const std::size_t> entries)
    {
        std::ostringstream lines;
        for (const std::size_t entry : entries) {
            lines << "  #" << entry << ": " << journal[entry].ms << " " << journal[entry].event;
            for (const std::string& field : journal[entry].fields)
                lines << " " << field;
            lines << "\n";
        }
        return lines.str();
    }

    // Give-up limits only, in the game's time: a phase of the cycle and a whole cycle. On a machine
    // slower than the time scale assumes every step of the robot costs more game time, and a stay
    // in the village that waits for the camp to fill while donations empty it took over 12 minutes
    // on two loaded cores.
    static constexpr std::chrono::milliseconds kPhaseLimit = 30min;
    static constexpr std::chrono::milliseconds kCycleLimit = 45min;
    // The search looks for a base every half second of the game's time, lets it settle a fifth of a
    // second and reads it on the next frame: a second, and as much again twice over for a loaded machine.
    static constexpr std::uint64_t kBaseReadingMs = 3000;

    // Whether the program was logged in when the fault came: then it must be again to be back.
    bool m_wasLoggedIn = false;
    // The process's figures once ten attacks ended: what later growth is measured from.
    std::optional<ProcessFigures> m_afterTenAttacks;
    // Every fault's window, with the restarts it calls for.
    std::vector<SFaultWindow> m_faults;
    // Made once the program runs; it outlives the program, which logs into it to its end.
    std::optional<SearchLog> m_searchLog;
    TempFolder folder;
    const std::optional<std::string> keptRun = Environment("QUILLFERN_SOAK_RUN");
    StandinRun game{keptRun ? std::filesystem::path(*keptRun) : folder / "run",
                    std::stod(Environment("QUILLFERN_TIME_SCALE").value_or("10"))};
};

} // namespace

// One fault of each kind, back to back from one seed, then an attack: the program plays on after
// every one and loses nothing.
TEST_F(SoakTest, AfterOneFaultOfEachKindTheProgramPlaysOnAndLosesNothing)
{
    const std::optional<std::string> cycles = Environment("QUILLFERN_SOAK_CYCLES");
    FaultSchedule schedule(std::stoul(Environment("QUILLFERN_SOAK_SEED").value_or("1")), !cycles);
    Play(cycles ? std::stoul(*cycles) : 1, schedule, cycles.has_value());
}
