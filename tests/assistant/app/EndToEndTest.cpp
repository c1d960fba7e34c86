#include "assistant/app/QuillfernApp.h"
#include "engine/io/FileManager.h"
#include "platform/registry/FileRegistryStore.h"
#include "tests/assistant/app/PlayingProgram.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"
#include "tests/tools/standin-emulator/GameJournalReading.h"

#include "engine/core/Clock.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ribbon/toolbar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

using PlayingProgram::ToolBarWith;

using PlayingProgram::Pages;

void Tick(wxCheckBox* box)
{
    box->SetValue(true);
    GuiTest::RaiseFrom(box, wxEVT_CHECKBOX);
}

void PressStartStop(GUIFrameMain& frame)
{
    wxRibbonToolBar* robotTools = ToolBarWith(&frame, ID_RIBBON_START_STOP);
    ASSERT_NE(robotTools, nullptr);
    wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_START_STOP, robotTools);
    press.SetEventObject(robotTools);
    robotTools->ProcessWindowEvent(press);
}

// Every clock of the program and the stand-ins runs this many times faster than real time
// (tests/assistant/app/CMakeLists.txt says why a sanitizer build runs them slower). The time limits
// below are real time at the usual factor, kUsualTimeScale; a slower game gets them stretched alike.
constexpr double kTimeScale = QUILLFERN_APP_TEST_TIME_SCALE;
constexpr double kUsualTimeScale = 10.0;
constexpr std::size_t kCycles = 3;
constexpr std::int32_t kLoggedIn = 3; // Robot::serverState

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

void PrintTo(const SLoot& loot, std::ostream* out)
{
    *out << loot.gold << "/" << loot.elixir << "/" << loot.darkElixir << " +" << loot.bonusGold << "/"
         << loot.bonusDarkElixir;
}

std::int64_t Number(const std::string& text)
{
    return std::atoll(text.c_str());
}

// The program as ./scripts/run.sh starts it: the stand-ins started by the same script in a run
// folder of their own, the program in the home the script made; then the player's presses.
class EndToEndTest : public ::testing::Test {
protected:
    ~EndToEndTest() override { Standins("stop"); }

    // Ends the program as the toolkit ends it; made after the home and the registry are in place,
    // so that its exit still writes to them, however the test ends.
    struct ProgramExit {
        ~ProgramExit()
        {
            if (!App().GetServices())
                return;
            if (GUIFrameMain* frame = App().GetMainFrame())
                GuiTest::DestroyWindow{}(frame);
            App().OnExit();
        }
    };

    static QuillfernApp& App() { return *static_cast<QuillfernApp*>(wxApp::GetInstance()); }

    int Standins(const char* command)
    {
        return PlayingProgram::Standins(QUILLFERN_GUI_TEST_SOURCE_DIR, QUILLFERN_BUILD_FOLDER, command, run);
    }

    // Runs the program's main loop until the condition holds; false when the time ran out.
    static bool PlayUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        const auto giveUp = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::milliseconds>(limit * (kUsualTimeScale / kTimeScale));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            GuiTest::Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string EmulatorInput() const
    {
        std::ifstream file(run / "emulator/input.log");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The emulator's log without the input: the screens in the order the game showed them.
    std::string ScreensShown() const
    {
        std::istringstream log(EmulatorInput());
        std::string screens;
        for (std::string line; std::getline(log, line);)
            if (line.starts_with("screen ") || line == "hook installed")
                screens += line + "\n";
        return screens;
    }

    // Whether the game showed these screens in this order, each after the one before it (the
    // emulator logs "screen NAME" whenever its game changes screen).
    bool ShowedInTurn(std::initializer_list<std::string_view> screens) const
    {
        const std::string log = EmulatorInput();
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

    std::vector<GameJournalEntry> Journal(std::string_view event) const
    {
        return GameJournalEntries(run / "emulator/journal.log", event);
    }

    // The drops of the battle whose result is the n-th: those journaled after the result before it.
    std::vector<GameJournalEntry> DropsOfBattle(std::size_t n) const
    {
        std::vector<GameJournalEntry> drops;
        std::size_t results = 0;
        for (const GameJournalEntry& entry : GameJournalEntries(run / "emulator/journal.log")) {
            if (entry.event == "result" && results++ == n)
                break;
            if (entry.event == "result")
                drops.clear();
            else if (entry.event == "drop")
                drops.push_back(entry);
        }
        return drops;
    }

    // In this process the robot's output folders lie below the folder the engine took as its current
    // one when it was first used, before the test moved into the run's home.
    static std::filesystem::path HistoryFolder()
    {
        return std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) / "CombatHistory";
    }

    // The loot and bonus of every row of the combat history, the files in the order of their dates.
    static std::vector<SLoot> HistoryLoot()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(HistoryFolder()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<SLoot> rows;
        for (const std::filesystem::path& path : files) {
            std::ifstream file(path);
            std::string line;
            std::getline(file, line); // the header
            while (std::getline(file, line)) {
                std::vector<std::string> cells;
                std::istringstream row(line);
                for (std::string cell; std::getline(row, cell, ',');)
                    cells.push_back(cell);
                EXPECT_EQ(cells.size(), 13u) << line;
                if (cells.size() == 13)
                    rows.push_back({Number(cells[5]), Number(cells[7]), Number(cells[9]), Number(cells[11]), Number(cells[12])});
            }
        }
        return rows;
    }

    std::string ProgramLog() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(home / "Log")) {
            std::ifstream file(entry.path());
            text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return text;
    }

    std::string ServerOutput() const
    {
        std::ifstream file(run / "server/output");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The combat reports the server received (upgrades are reported too, without a combat): what
    // each attack brought home, and the searches all reports counted.
    struct SReports {
        std::vector<std::array<std::int64_t, 3>> combats;
        std::int64_t searches = 0;
    };
    SReports Reports() const
    {
        SReports reports;
        for (const std::string& line : ServerLines("recv ReportCombatStats")) {
            std::istringstream words(line);
            std::string recv, name;
            std::array<std::int64_t, 3> gained{};
            int combat = 0;
            std::int64_t searched = 0;
            words >> recv >> name >> gained[0] >> gained[1] >> gained[2] >> combat >> searched;
            if (combat == 1)
                reports.combats.push_back(gained);
            reports.searches += searched;
        }
        return reports;
    }

    std::vector<std::string> ServerLines(std::string_view prefix) const
    {
        std::istringstream output(ServerOutput());
        std::vector<std::string> lines;
        for (std::string line; std::getline(output, line);)
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }

    // Whether the game showed the village after its n-th end screen.
    bool BackHomeAfterResults(int n) const
    {
        const std::string log = EmulatorInput();
        std::size_t from = 0;
        for (int i = 0; i < n; ++i) {
            from = log.find("\nscreen result\n", from);
            if (from == std::string::npos)
                return false;
            ++from;
        }
        return log.find("\nscreen village\n", from) != std::string::npos;
    }

    TempFolder folder;
    const std::filesystem::path run = folder / "run";
    const std::filesystem::path home = run / "home";
    const bool runtimeMade = std::filesystem::create_directories(folder / "runtime");
    ScopedEnvironment useRuntime{"XDG_RUNTIME_DIR", (folder / "runtime").string()};
    ScopedEnvironment silentAudio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnvironment fasterStandins{"QUILLFERN_TIME_SCALE", std::to_string(kTimeScale)};
    Tamsel::SystemClock fasterClock{kTimeScale};
    Tamsel::ScopedClock useClock{fasterClock};
};

} // namespace

// The player registers, switches the upgrades on and presses Start; the program plays cycle after
// cycle (the village's work, the search, the attack with the server's drop scheme, the end screen,
// the way home). Then every record of the attacks tells the same: the game's journal, the combat
// history, the reports the server received and the statistics the main window shows.
TEST_F(EndToEndTest, TheProgramPlaysThreeWholeCyclesAndEveryRecordOfThemAgrees)
{
    ASSERT_EQ(Standins("start"), 0);
    ScopedEnvironment useHome("QUILLFERN_HOME", home.string());
    Platform::FileRegistryStore registry(home / "registry.ini");
    Platform::ScopedRegistry useRegistry(registry);
    GuiTest::ScopedWorkingDirectory inHome(home);
    std::filesystem::remove_all(HistoryFolder());
    const ProgramExit endsAtExit;

    ASSERT_TRUE(App().OnInit());
    GUIFrameMain* frame = App().GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Robot& robot = *App().GetServices()->robot;

    // The player registers on the server, which logs the new account in.
    PlayingProgram::Register(*frame, "Farmer07", "Harvest#7");
    ASSERT_TRUE(PlayUntil([&] { return robot.serverState == kLoggedIn; }, std::chrono::minutes(1))) << ServerOutput();
    EXPECT_EQ(ServerLines("send RegisterOrLoginOK register farmer07").size(), 1u) << ServerOutput();

    // The walls of level 6 are raised with gold and the buildings of the layout upgraded.
    FrameMainUpgradePage& upgrade = Pages::Upgrade(*frame);
    for (wxCheckBox* box : {upgrade.m_checkWalls, upgrade.m_checkUseGold, upgrade.m_checkBuildings,
                            upgrade.m_checkEnableLayoutUpgrade})
        Tick(box);
    upgrade.m_choiceWallLevelGold->SetSelection(0);
    GuiTest::RaiseFrom(upgrade.m_choiceWallLevelGold, wxEVT_CHOICE);

    PressStartStop(*frame);
    ASSERT_TRUE(robot.thinking);
    ASSERT_TRUE(PlayUntil([&] { return robot.currentState == eGameMain; }, std::chrono::minutes(3))) << ScreensShown();
    EXPECT_NE(EmulatorInput().find("hook installed"), std::string::npos);

    // The first battle, as the player sees it in the live view.
    const bool attacked = PlayUntil([&] { return ShowedInTurn({"village", "matching", "battle"}); }, std::chrono::minutes(5));
    GuiTest::SaveWindowPng(frame, "EndToEnd_Attacking");
    ASSERT_TRUE(attacked) << ScreensShown();

    // Three whole cycles or more, until the collectors had something to give (their signs show
    // after about four of them) and a request in the chat was answered: the last battle's loot came
    // home and the village shows again. The player stops the robot there, before another attack can
    // begin.
    const bool played = PlayUntil(
        [&] {
            const std::size_t battles = Journal("result").size();
            return battles >= kCycles && !Journal("collect").empty() && !Journal("donate").empty() &&
                   BackHomeAfterResults(battles);
        },
        std::chrono::minutes(8));
    PressStartStop(*frame);
    ASSERT_TRUE(played) << ScreensShown();
    ASSERT_TRUE(PlayUntil([&] { return robot.currentState == eIdle; }, std::chrono::minutes(1)));

    // The game's own record: the village's work, the bases searched, the drops, the loot.
    const std::vector<GameJournalEntry> results = Journal("result");
    const std::vector<GameJournalEntry> searches = Journal("search");
    ASSERT_GE(results.size(), kCycles);
    EXPECT_GE(Journal("train").size(), results.size());
    EXPECT_GE(Journal("request").size(), results.size());
    EXPECT_FALSE(Journal("donate").empty());
    EXPECT_FALSE(Journal("upgrade").empty());
    EXPECT_GE(searches.size(), results.size());
    for (std::size_t n = 0; n < results.size(); ++n)
        EXPECT_FALSE(DropsOfBattle(n).empty()) << "battle " << n;
    std::vector<SLoot> paid;
    for (const GameJournalEntry& result : results)
        paid.push_back({result.Number(1), result.Number(2), result.Number(3), result.Number(4), result.Number(5)});

    // The combat history: one row per attack, with the loot the game paid.
    EXPECT_EQ(HistoryLoot(), paid);

    // The reports the server received: one per attack with what it brought home, and every
    // search counted once; each attack asked the server for its drop scheme.
    ASSERT_TRUE(PlayUntil([&] { return Reports().combats.size() >= paid.size(); }, std::chrono::minutes(1)))
        << ServerOutput();
    const SReports reports = Reports();
    std::vector<std::array<std::int64_t, 3>> gainedInGame;
    for (const SLoot& loot : paid)
        gainedInGame.push_back(loot.Gained());
    EXPECT_EQ(reports.combats, gainedInGame);
    EXPECT_EQ(reports.searches, static_cast<std::int64_t>(searches.size()));
    EXPECT_GE(ServerLines("recv RequestDropScheme").size(), paid.size());
    EXPECT_EQ(ProgramLog().find("Can NOT get server response!"), std::string::npos);

    // The statistics the main window shows.
    std::array<std::int64_t, 3> total{};
    for (const auto& gained : gainedInGame)
        for (std::size_t c = 0; c < total.size(); ++c)
            total[c] += gained[c];
    const FrameMainOverviewPage& overview = Pages::Overview(*frame);
    PlayUntil([&] { return overview.m_textCombatTimes->GetValue() == std::to_string(paid.size()); },
              std::chrono::seconds(30));
    EXPECT_EQ(overview.m_textCombatTimes->GetValue(), std::to_string(paid.size()));
    EXPECT_EQ(overview.m_textSearchTimes->GetValue(), std::to_string(searches.size()));
    EXPECT_EQ(overview.m_textGoldTotalLoot->GetValue(), std::to_string(total[0]));
    EXPECT_EQ(overview.m_textElixirTotalLoot->GetValue(), std::to_string(total[1]));
    EXPECT_EQ(overview.m_textDarkElixirTotalLoot->GetValue(), std::to_string(total[2]));
}
