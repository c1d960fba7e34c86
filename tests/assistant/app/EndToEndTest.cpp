// The program as ./scripts/run.sh starts it, on the stand-ins, with the player's presses: whole cycles
// played, and every record of them compared. QUILLFERN_END_TO_END_RUN names a folder to keep the
// runs in for a look afterwards; a run that failed keeps its folder anyway.

#include "tests/assistant/app/FailedRunFolder.h"
#include "tests/assistant/app/FirstPlay.h"
#include "tests/assistant/app/PlayingProgram.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/TempFolder.h"
#include "tests/tools/standin-emulator/GameJournalReading.h"

#include <wx/checkbox.h>
#include <wx/choice.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

using namespace std::chrono_literals;
using PlayingProgram::Pages;

void Tick(wxCheckBox* box)
{
    box->SetValue(true);
    GuiTest::RaiseFrom(box, wxEVT_CHECKBOX);
}

// Every clock of the program and the stand-ins runs this many times faster than real time
// (tests/assistant/app/CMakeLists.txt says why a sanitizer build runs them slower). A wait for the
// robot's play that ran out while the machine kept the run waiting for a processor gets a second run
// at a third of it.
constexpr double kTimeScale = QUILLFERN_APP_TEST_TIME_SCALE;
constexpr double kSlowerTimeScale = kTimeScale / 3;
constexpr std::size_t kCycles = 3;

std::int64_t Number(const std::string& text)
{
    return std::atoll(text.c_str());
}

// The loot and bonus of every row of the combat history, and the rows that cannot be read, the files
// in the order of their dates.
void ReadHistory(SAttackRecords& records)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(StandinRun::HistoryFolder()))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        std::ifstream file(path);
        std::string line;
        std::getline(file, line); // the header
        while (std::getline(file, line)) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');)
                cells.push_back(cell);
            if (cells.size() == 13)
                records.history.push_back(
                    {Number(cells[5]), Number(cells[7]), Number(cells[9]), Number(cells[11]), Number(cells[12])});
            else
                records.unreadableHistory.push_back(line);
        }
    }
}

std::vector<std::string> ServerLines(const StandinRun& game, std::string_view prefix)
{
    std::istringstream output(game.ServerOutput());
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);)
        if (line.starts_with(prefix))
            lines.push_back(line);
    return lines;
}

// The combat reports the server received.
void ReadReports(const StandinRun& game, SAttackRecords& records)
{
    for (const std::string& line : ServerLines(game, "recv ReportCombatStats")) {
        std::istringstream words(line);
        std::string recv, name;
        std::array<std::int64_t, 3> gained{};
        int combat = 0;
        std::int64_t searched = 0;
        words >> recv >> name >> gained[0] >> gained[1] >> gained[2] >> combat >> searched;
        if (combat == 1)
            records.reported.push_back(gained);
        records.reportedSearches += searched;
    }
}

std::vector<GameJournalEntry> Journal(const StandinRun& game, std::string_view event)
{
    return GameJournalEntries(game.run / "emulator/journal.log", event);
}

// Every record of the attacks as it stands.
SAttackRecords Records(const StandinRun& game, const FrameMainOverviewPage& overview)
{
    SAttackRecords records;
    for (const GameJournalEntry& result : Journal(game, "result"))
        records.paid.push_back({result.Number(1), result.Number(2), result.Number(3), result.Number(4), result.Number(5)});
    records.searched = static_cast<std::int64_t>(Journal(game, "search").size());
    ReadHistory(records);
    ReadReports(game, records);
    records.shown = {overview.m_textCombatTimes->GetValue().ToStdString(),
                     overview.m_textSearchTimes->GetValue().ToStdString(),
                     overview.m_textGoldTotalLoot->GetValue().ToStdString(),
                     overview.m_textElixirTotalLoot->GetValue().ToStdString(),
                     overview.m_textDarkElixirTotalLoot->GetValue().ToStdString()};
    return records;
}

// The drops of the battle whose result is the n-th: those journaled after the result before it.
std::vector<GameJournalEntry> DropsOfBattle(const StandinRun& game, std::size_t n)
{
    std::vector<GameJournalEntry> drops;
    std::size_t results = 0;
    for (const GameJournalEntry& entry : GameJournalEntries(game.run / "emulator/journal.log")) {
        if (entry.event == "result" && results++ == n)
            break;
        if (entry.event == "result")
            drops.clear();
        else if (entry.event == "drop")
            drops.push_back(entry);
    }
    return drops;
}

// Whether the game showed these screens in this order, each after the one before it (the emulator
// logs "screen NAME" whenever its game changes screen).
bool ShowedInTurn(const StandinRun& game, std::initializer_list<std::string_view> screens)
{
    const std::string log = game.EmulatorLog();
    std::size_t from = 0;
    for (std::string_view screen : screens) {
        const std::string line = "\nscreen " + std::string(screen) + "\n";
        from = log.find(line, from);
        if (from == std::string::npos)
            return false;
        from += line.size() - 1;
    }
    return true;
}

// Whether the game showed the village after its n-th end screen.
bool BackHomeAfterResults(const StandinRun& game, std::size_t n)
{
    const std::string log = game.EmulatorLog();
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        from = log.find("\nscreen result\n", from);
        if (from == std::string::npos)
            return false;
        ++from;
    }
    return log.find("\nscreen village\n", from) != std::string::npos;
}

std::string ProgramLog(const StandinRun& game)
{
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(game.home / "Log"))
        text += ReadWhole(entry.path());
    return text;
}

// Runs the main loop until the condition holds or the time (game time) ran out.
bool PlayUntil(const StandinRun& game, const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return StandinRun::PlayUntil(condition, game.RealTime(limit));
}

std::chrono::milliseconds SinceWatchBegan(const StandinRun& game)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 game.Waits().Started());
}

// Runs the main loop until the robot played as the run waits for; when the time (game time) ran out
// first, the wait is the run's that ran out, with the screens the game showed.
bool WaitFor(const StandinRun& game, std::optional<SWaitRanOut>& ranOut, const char* what,
             const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const std::chrono::milliseconds from = SinceWatchBegan(game);
    if (PlayUntil(game, condition, limit))
        return true;
    ranOut = SWaitRanOut{std::string(what) + "\n" + game.ScreensShown(), from, SinceWatchBegan(game)};
    return false;
}

// The player registers, switches the upgrades on and presses Start; the program plays three whole
// cycles or more; the player stops it. Then every record of the attacks is read, for the comparison.
// A wait for the robot's play that runs out ends the run, as `play.waitRanOut`, not as a failure.
void Play(StandinRun& game, SPlay& play)
{
    std::optional<SWaitRanOut>& ranOut = play.waitRanOut;
    ASSERT_TRUE(game.StartStandins());
    std::filesystem::remove_all(StandinRun::HistoryFolder());
    ASSERT_TRUE(game.OpenProgram());
    GUIFrameMain& frame = *StandinRun::App().GetMainFrame();
    Robot& robot = game.TheRobot();

    // The player registers on the server, which logs the new account in.
    const std::chrono::milliseconds registered = SinceWatchBegan(game);
    if (!game.RegisterAndLogIn("Farmer07", "Harvest#7")) {
        ranOut = SWaitRanOut{"the server did not log the new account in\n" + game.ServerOutput(), registered,
                             SinceWatchBegan(game)};
        return;
    }
    EXPECT_EQ(ServerLines(game, "send RegisterOrLoginOK register farmer07").size(), 1u) << game.ServerOutput();

    // The walls of level 6 are raised with gold and the buildings of the layout upgraded.
    FrameMainUpgradePage& upgrade = Pages::Upgrade(frame);
    for (wxCheckBox* box : {upgrade.m_checkWalls, upgrade.m_checkUseGold, upgrade.m_checkBuildings,
                            upgrade.m_checkEnableLayoutUpgrade})
        Tick(box);
    upgrade.m_choiceWallLevelGold->SetSelection(0);
    GuiTest::RaiseFrom(upgrade.m_choiceWallLevelGold, wxEVT_CHOICE);

    ASSERT_TRUE(game.PressStartStop());
    ASSERT_TRUE(robot.thinking);
    if (!WaitFor(game, ranOut, "the robot never came to the village", [&] { return robot.currentState == eGameMain; },
                 30min))
        return;
    EXPECT_NE(game.EmulatorLog().find("hook installed"), std::string::npos);

    // The first battle, as the player sees it in the live view.
    const bool attacked = WaitFor(game, ranOut, "no battle began", [&] {
        return ShowedInTurn(game, {"village", "matching", "battle"});
    }, 50min);
    GuiTest::SaveWindowPng(&frame, "EndToEnd_Attacking");
    if (!attacked)
        return;

    // Three whole cycles or more, until the collectors had something to give (their signs show
    // after about four of them) and a request in the chat was answered: the last battle's loot came
    // home and the village shows again. The player stops the robot there, before another attack can
    // begin.
    const bool played = WaitFor(game, ranOut, "the robot did not play three whole cycles", [&] {
        const std::size_t battles = Journal(game, "result").size();
        return battles >= kCycles && !Journal(game, "collect").empty() && !Journal(game, "donate").empty() &&
               BackHomeAfterResults(game, battles);
    }, 80min);
    game.PressStartStop();
    if (!played ||
        !WaitFor(game, ranOut, "the robot did not stop", [&] { return robot.currentState == eIdle; }, 10min))
        return;

    // Every record is read once the last ones arrived: each attack's report at the server, its row in the
    // history and the statistics the main window shows. The robot is stopped, so a record that has not
    // come by then is lost: the comparison says which, however the machine ran.
    const FrameMainOverviewPage& overview = Pages::Overview(frame);
    PlayUntil(game, [&] { return EveryAttackRecorded(Records(game, overview)); }, 10min);
    const SAttackRecords& records = play.records.emplace(Records(game, overview));

    // The game's own record: the village's work, the bases searched, the drops.
    const std::size_t attacks = records.paid.size();
    ASSERT_GE(attacks, kCycles);
    EXPECT_GE(Journal(game, "train").size(), attacks);
    EXPECT_GE(Journal(game, "request").size(), attacks);
    EXPECT_FALSE(Journal(game, "donate").empty());
    EXPECT_FALSE(Journal(game, "upgrade").empty());
    EXPECT_GE(records.searched, static_cast<std::int64_t>(attacks));
    for (std::size_t n = 0; n < attacks; ++n)
        EXPECT_FALSE(DropsOfBattle(game, n).empty()) << "battle " << n;

    // Each attack asked the server for its drop scheme, and every request was answered.
    EXPECT_GE(ServerLines(game, "recv RequestDropScheme").size(), attacks);
    EXPECT_EQ(ProgramLog(game).find("Can NOT get server response!"), std::string::npos);
}

// The failures of a run, as a text that names where each was found.
std::string Described(const ::testing::TestPartResultArray& failures)
{
    std::ostringstream text;
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
        text << (failure.file_name() ? failure.file_name() : "") << ":" << failure.line_number() << ": "
             << failure.message() << "\n";
    }
    return text.str();
}

class EndToEndTest : public ::testing::Test {
protected:
    ~EndToEndTest() override
    {
        if (!kept)
            KeepFolderOfFailedRun(folder);
    }

    std::filesystem::path RunFolder(const char* attempt) const
    {
        return (kept ? std::filesystem::path(*kept) : folder.Path()) / attempt;
    }

    TempFolder folder;
    const std::optional<std::string> kept = Environment("QUILLFERN_END_TO_END_RUN");
};

} // namespace

// The player registers, switches the upgrades on and presses Start; the program plays cycle after
// cycle (the village's work, the search, the attack with the server's drop scheme, the end screen,
// the way home). Then every record of the attacks tells the same: the game's journal, the combat
// history, the reports the server received and the statistics the main window shows.
//
// Every limit of the program shrinks with the time scale (the server's answer in 15 s of game time
// is 1.5 s of real time at ten times the speed). A run whose wait for the robot's play ran out while
// the machine kept it waiting for a processor for a second or more is played again at a third of the
// speed, and that one must pass; a record that does not agree, or that has not come once the robot
// stopped, fails the test at once.
TEST_F(EndToEndTest, TheProgramPlaysThreeWholeCyclesAndEveryRecordOfThemAgrees)
{
    {
        StandinRun game(RunFolder("first"), kTimeScale, RunFolder("runtime"));
        ::testing::TestPartResultArray failures;
        SPlay play;
        {
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            Play(game, play);
        }
        play.failures = Described(failures);
        const SFirstPlayVerdict verdict = AfterFirstPlay(play, game.Waits().Stalls(), kTimeScale, kSlowerTimeScale);
        switch (verdict.next) {
        case EAfterFirstPlay::eDone: return;
        case EAfterFirstPlay::eFail: ADD_FAILURE() << verdict.text; return;
        case EAfterFirstPlay::ePlayAgain: std::cerr << verdict.text << std::flush; break;
        }
    }
    StandinRun game(RunFolder("slower"), kSlowerTimeScale, RunFolder("runtime"));
    SPlay play;
    Play(game, play);
    if (play.waitRanOut)
        ADD_FAILURE() << "At time scale " << kSlowerTimeScale << " a wait for the program ran out: "
                      << play.waitRanOut->what;
    if (const std::string disagreements = play.records ? Disagreements(*play.records) : ""; !disagreements.empty())
        ADD_FAILURE() << "At time scale " << kSlowerTimeScale << " the records of the run do not agree:\n"
                      << disagreements;
}
