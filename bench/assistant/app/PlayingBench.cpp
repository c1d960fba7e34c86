// What the program costs while it plays the stand-in game, started as scripts/run.sh starts it (the
// stand-ins from scripts/standins.sh, the program in the home they made) and logged in on the
// stand-in server; run it under a display (xvfb-run). Everything runs at QUILLFERN_TIME_SCALE 10: a
// screenshot period then lasts 30 ms of real time, while the CPU time a pass costs stays what it is.
//
// - RobotPeriod/<state>: the robot thread's CPU time per screenshot period (one pass: the screenshot
//   and what the state does with it) while the robot is in the village, the search or the battle;
//   "[peer]" is the 300 ms period, so the ratio is the share of the period the robot takes.
// - Cycle: the whole process's CPU time per cycle (from the village to the village again, the attack
//   included) against the cycle's length in game time: the share of one core the program takes
//   while it plays at the game's own speed.
// - Startup: from starting the program (as scripts/run.sh does) until its main window is shown on
//   the X screen, against an empty frame of the toolkit started and timed the same way (both without
//   the toolkit's OpenGL probe, as the program starts); the median of seven starts of each, taken in
//   turns.
// - Startup/TakingInput: from the same starts until the window takes input, every page built: the
//   answer to a window manager's ping after which the window answers every ping within a tenth of a
//   second for a second. A window that answers its first ping may still hold input back afterwards
//   (a start that shows early and builds on), so a first answer alone does not tell. The starts share
//   one home: the program's first builds every page before its window shows, the later ones show at
//   the size the first kept and build the rest in idle time, so the median is a later start's.
// - GuiPeriod/<page>: the main thread's CPU time per screenshot period against the robot thread's
//   over the same time, with the Realtime page (the live view) in front and with another page in
//   front; the pages take turns every few seconds while the program plays, and the half second
//   after each turn (the turn's own repaint) counts for neither page.
// - Resident: the process's resident memory after the last battle against after the first.
//
// The program is played once, for three cycles, on the first benchmark; each benchmark then
// reports the figures of that play. While it plays, the program runs its own main loop, as it does
// when started, and a thread of the benchmark samples the threads' CPU times (from /proc) beside
// it, so the main thread's figure holds only what the program itself does.
#include "assistant/app/QuillfernApp.h"
#include "engine/core/Clock.h"
#include "engine/system/Process.h"
#include "tests/assistant/app/PlayingProgram.h"
#include "tests/assistant/app/ScreenWindows.h"
#include "tests/platform/ScopedEnvironment.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Seconds = std::chrono::duration<double>;

constexpr double kTimeScale = 10;
constexpr double kPeriodSeconds = 0.3;
constexpr int kCycles = 3;
constexpr auto kSample = std::chrono::milliseconds(20);
constexpr auto kGiveUp = std::chrono::minutes(10);
constexpr auto kPageTurn = std::chrono::seconds(4);
constexpr auto kPageSettle = std::chrono::milliseconds(500);
constexpr int kRealtimePage = 5;
constexpr int kOtherPage = 0;
constexpr int kStarts = 7;
// A start is timed from the moment its window shows (a look every 50 ms made the bare frame's start,
// well under 100 ms, either 55 or 105 ms); between the waits for it, whether the process still runs.
// The pings that follow go every 50 ms, which leaves the X server to the programs being timed.
constexpr auto kWindowPoll = std::chrono::milliseconds(50);
constexpr auto kStartGiveUp = std::chrono::minutes(1);
// A wait for input that a player does not notice, and how long the window must answer within it
// for its start to be over.
constexpr auto kAtOnce = std::chrono::milliseconds(100);
constexpr auto kSettled = std::chrono::seconds(1);

// CPU seconds of a thread of this process (the scheduler's nanoseconds); 0 when it is gone.
double ThreadCpuSeconds(std::uint32_t threadId)
{
    std::ifstream schedstat("/proc/self/task/" + std::to_string(threadId) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds * 1e-9;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Flush()
{
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

struct SSpent {
    double cpu = 0;  // seconds
    double wall = 0; // real seconds
};

// The two threads' CPU while a page was in front.
struct SPageSpent {
    double gui = 0;   // CPU seconds
    double robot = 0; // CPU seconds
    double wall = 0;  // real seconds
};

// Seconds from starting an executable until its window is shown and until it takes input.
struct SStartup {
    double shown = 0;
    double takingInput = 0;
};

struct SFigures {
    std::map<EGameState, SSpent> robotByState;
    std::map<int, SPageSpent> byPage;
    double residentAfterFirstBattle = 0;
    double residentAfterLastBattle = 0;
    std::vector<SSpent> cycles; // of the whole process
    SStartup startup;
    SStartup bareFrame;
    std::string error;
};

int RunScript(const char* command, const std::filesystem::path& run)
{
    return PlayingProgram::Standins(QUILLFERN_SOURCE_FOLDER, QUILLFERN_BUILD_FOLDER, command, run);
}

// The lines of the game's journal that say a battle's loot came home.
int BattlesEnded(const std::filesystem::path& journal)
{
    std::ifstream file(journal);
    int results = 0;
    for (std::string line; std::getline(file, line);)
        results += line.find(" result ") != std::string::npos ? 1 : 0;
    return results;
}

// Pings the shown window until it has answered every ping at once for kSettled; the time of the
// answer that began that run, or nothing when the process ended or the time was up.
std::optional<std::chrono::steady_clock::time_point> TakesInputAt(Tamsel::Process& process, unsigned long window,
                                                                  std::chrono::steady_clock::time_point giveUp)
{
    std::optional<std::chrono::steady_clock::time_point> answeringSince;
    while (process.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
        if (!ScreenWindows::AnswersPing(window, kAtOnce)) {
            answeringSince.reset();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!answeringSince)
            answeringSince = now;
        else if (now - *answeringSince >= kSettled)
            return answeringSince;
        std::this_thread::sleep_for(kWindowPoll);
    }
    return std::nullopt;
}

// Seconds from starting the executable until a window of its process is shown on the X screen and
// until it takes input. It is then ended as SIGTERM ends it. Without a window, why not goes to the
// error; the program's own output goes to ours, so that a start that failed says why.
std::optional<SStartup> TimeStart(const char* executable, std::string& error)
{
    const auto started = std::chrono::steady_clock::now();
    const auto giveUp = started + kStartGiveUp;
    const auto since = [started](std::chrono::steady_clock::time_point then) { return Seconds(then - started).count(); };
    ScreenWindows::ShowWatch watch;
    Tamsel::Process process;
    if (!process.Launch(Tamsel::Process::QuoteArgument(executable), "", "", Tamsel::Process::StandardStreams::Shared)) {
        error = std::string(executable) + " did not start";
        return std::nullopt;
    }
    while (process.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
        const std::optional<unsigned long> shown = watch.WindowOf(process.GetPid(), kWindowPoll);
        if (!shown)
            continue;
        const auto showed = std::chrono::steady_clock::now();
        const std::optional<std::chrono::steady_clock::time_point> takingInput = TakesInputAt(process, *shown, giveUp);
        if (!takingInput)
            break;
        ::kill(process.GetPid(), SIGTERM);
        process.Wait();
        return SStartup{since(showed), since(*takingInput)};
    }
    if (process.IsRunning()) {
        error = std::string(executable) + " did not show a window taking input in time";
        process.Kill();
        return std::nullopt;
    }
    error = std::string(executable) + " ended with " + std::to_string(process.Wait()) + " while it started";
    return std::nullopt;
}

double MedianOf(const std::vector<SStartup>& starts, double SStartup::*part)
{
    std::vector<double> values;
    for (const SStartup& start : starts)
        values.push_back(start.*part);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The program and the bare frame start in turns, so that both meet the machine's load alike. Both
// start without the toolkit's OpenGL probe, which the program turns off for itself: on a display
// where the toolkit has not kept the probe's answer (a fresh Xvfb, as under xvfb-run) the probe
// costs the bare frame a fifth of a second of loading and asking a GL driver.
void MeasureStartup(SFigures& figures)
{
    const ScopedEnvironment noOpenGLProbe("GDK_GL", "disable");
    std::vector<SStartup> program;
    std::vector<SStartup> bareFrame;
    for (int start = 0; start < kStarts; ++start) {
        for (auto [executable, starts] : {std::pair{QUILLFERN_PROGRAM, &program}, {QUILLFERN_BARE_FRAME, &bareFrame}}) {
            const std::optional<SStartup> timed = TimeStart(executable, figures.error);
            if (!timed)
                return;
            starts->push_back(*timed);
        }
    }
    for (auto [starts, median] : {std::pair{&program, &figures.startup}, {&bareFrame, &figures.bareFrame}})
        *median = {MedianOf(*starts, &SStartup::shown), MedianOf(*starts, &SStartup::takingInput)};
}

// The player registers from the Account page, which logs the new account in.
bool Register(GUIFrameMain& frame, Robot& robot)
{
    PlayingProgram::Register(frame, "Bencher1", "Measure#1");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (robot.serverState != 3) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        Flush();
        std::this_thread::sleep_for(kSample);
    }
    return true;
}

// What the sampling thread reads and asks of the main thread while the program's own main loop runs.
class Sampler {
public:
    Sampler(QuillfernApp& app, const std::filesystem::path& journal, SFigures& figures)
        : app(app), robot(*app.GetServices()->robot), pages(PlayingProgram::Pages::Notebook(*app.GetMainFrame())),
          journal(journal), figures(figures), mainThread(static_cast<std::uint32_t>(::gettid()))
    {
    }

    // Main thread: runs the main loop until the cycles are done (or the time is up), sampling
    // beside it.
    void Run()
    {
        ShowPage(kRealtimePage);
        std::thread sampling([this] { Sample(); });
        app.OnRun();
        sampling.join();
    }

private:
    // Main thread.
    void ShowPage(int page)
    {
        pages->SetSelection(page);
        shownPage = page;
    }

    // On the main thread, queued from the sampling thread as a player's click would be.
    void TurnPage()
    {
        const int next = shownPage == kRealtimePage ? kOtherPage : kRealtimePage;
        shownPage = kNoPage;
        app.CallAfter([this, next] { ShowPage(next); });
    }

    void Sample()
    {
        const std::uint32_t robotThread = robot.thread.GetThreadId();
        auto last = std::chrono::steady_clock::now();
        int countedPage = kNoPage;
        auto pageShown = last;
        double lastRobotCpu = ThreadCpuSeconds(robotThread);
        double lastGuiCpu = ThreadCpuSeconds(mainThread);
        int battlesSeen = BattlesEnded(journal);
        const auto giveUp = last + kGiveUp;
        // A cycle runs from one entry into the village to the next after a battle ended.
        bool inCycle = false;
        int battlesAtCycleStart = 0;
        SSpent cycleStart;
        EGameState previous = eIdle;
        while (static_cast<int>(figures.cycles.size()) < kCycles) {
            if (std::chrono::steady_clock::now() > giveUp) {
                figures.error = "the program did not play " + std::to_string(kCycles) + " cycles in time";
                break;
            }
            std::this_thread::sleep_for(kSample);
            const auto now = std::chrono::steady_clock::now();
            const double robotCpu = ThreadCpuSeconds(robotThread);
            const double guiCpu = ThreadCpuSeconds(mainThread);
            const EGameState state = robot.currentState;
            SSpent& spent = figures.robotByState[state];
            spent.cpu += robotCpu - lastRobotCpu;
            spent.wall += Seconds(now - last).count();
            // The page's own turn and the repaint it brings are the player's doing, not the
            // program's cost per frame: the time just after a turn counts for neither page.
            const int page = shownPage;
            if (page != countedPage) {
                countedPage = page;
                pageShown = now;
            }
            if (page != kNoPage && now - pageShown >= kPageSettle) {
                SPageSpent& pageSpent = figures.byPage[page];
                pageSpent.gui += guiCpu - lastGuiCpu;
                pageSpent.robot += robotCpu - lastRobotCpu;
                pageSpent.wall += Seconds(now - last).count();
            }
            lastRobotCpu = robotCpu;
            lastGuiCpu = guiCpu;
            last = now;
            if (page != kNoPage && now - pageShown >= kPageTurn)
                TurnPage();
            if (state == eGameMain && previous != eGameMain) {
                const int battles = BattlesEnded(journal);
                if (battles > battlesSeen) {
                    (figures.residentAfterFirstBattle == 0 ? figures.residentAfterFirstBattle
                                                           : figures.residentAfterLastBattle) = ResidentMegabytes();
                    battlesSeen = battles;
                }
                const SSpent here{ProcessCpuSeconds(), Seconds(now.time_since_epoch()).count()};
                if (inCycle && battles > battlesAtCycleStart)
                    figures.cycles.push_back({here.cpu - cycleStart.cpu, here.wall - cycleStart.wall});
                if (!inCycle || battles > battlesAtCycleStart) {
                    inCycle = true;
                    battlesAtCycleStart = battles;
                    cycleStart = here;
                }
            }
            previous = state;
        }
        app.CallAfter([this] {
            robot.ToggleStartStop();
            app.ExitMainLoop();
        });
    }

    static constexpr int kNoPage = -1;

    QuillfernApp& app;
    Robot& robot;
    wxNotebook* pages;
    const std::filesystem::path journal;
    SFigures& figures;
    const std::uint32_t mainThread;
    std::atomic<int> shownPage{kNoPage};
};

// The program plays in its own main loop while another thread samples the robot thread, the main
// thread and the process, until the cycles are done.
void Measure(QuillfernApp& app, const std::filesystem::path& journal, SFigures& figures)
{
    Robot& robot = *app.GetServices()->robot;
    if (!Register(*app.GetMainFrame(), robot)) {
        figures.error = "the stand-in server did not log the player in";
        return;
    }
    robot.ToggleStartStop();
    Sampler(app, journal, figures).Run();
}

SFigures Play()
{
    SFigures figures;
    char pattern[] = "/tmp/quillfern-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) {
        figures.error = "no scratch folder";
        return figures;
    }
    const std::filesystem::path folder = made;
    const std::filesystem::path run = folder / "run";
    std::filesystem::create_directories(folder / "runtime");
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("QUILLFERN_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    Tamsel::SystemClock fasterClock{kTimeScale};
    Tamsel::ScopedClock useClock{fasterClock};
    if (RunScript("start", run) != 0) {
        figures.error = "the stand-ins did not start";
        return figures;
    }
    // As the program's own start does before anything else: the home is its current folder.
    const std::filesystem::path home = run / "home";
    ::setenv("QUILLFERN_HOME", home.c_str(), 1);
    std::filesystem::current_path(home);
    // Before this process takes the program's single-instance lock.
    MeasureStartup(figures);
    if (!figures.error.empty()) {
        RunScript("stop", run);
        return figures;
    }

    auto* app = new QuillfernApp;
    wxApp::SetInstance(app);
    int argc = 1;
    char name[] = "bench_app";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        figures.error = "the toolkit could not start (no display?)";
        RunScript("stop", run);
        return figures;
    }
    if (app->OnInit() && app->GetMainFrame()) {
        Flush();
        Measure(*app, run / "emulator/journal.log", figures);
        app->GetMainFrame()->Destroy();
        Flush();
    } else {
        figures.error = "the program did not start";
    }
    app->OnExit();
    wxEntryCleanup();
    RunScript("stop", run);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return figures;
}

const SFigures& Figures()
{
    static const SFigures figures = Play();
    return figures;
}

void Report(benchmark::State& state, double seconds)
{
    if (!Figures().error.empty()) {
        state.SkipWithError(Figures().error.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

// How many screenshot periods the real time held.
double Periods(double wallSeconds)
{
    return wallSeconds * kTimeScale / kPeriodSeconds;
}

// The robot thread's CPU per screenshot period of the state: its CPU over the periods its real
// time held.
void RobotPeriod(benchmark::State& state, EGameState gameState)
{
    const auto found = Figures().robotByState.find(gameState);
    if (found == Figures().robotByState.end() || found->second.wall <= 0) {
        state.SkipWithError("the robot never was in this state");
        return;
    }
    Report(state, found->second.cpu / Periods(found->second.wall));
}

// A thread's CPU per screenshot period while the page was in front.
void GuiPeriod(benchmark::State& state, int page, double SPageSpent::*thread)
{
    const auto found = Figures().byPage.find(page);
    if (found == Figures().byPage.end() || found->second.wall <= 0) {
        state.SkipWithError("the page was never in front");
        return;
    }
    Report(state, found->second.*thread / Periods(found->second.wall));
}

void Period(benchmark::State& state)
{
    Report(state, kPeriodSeconds);
}

double MeanOfCycles(double SSpent::*part, double scale)
{
    double sum = 0;
    for (const SSpent& cycle : Figures().cycles)
        sum += cycle.*part * scale;
    return Figures().cycles.empty() ? 0 : sum / static_cast<double>(Figures().cycles.size());
}

const bool registered = [] {
    const std::pair<const char*, EGameState> states[] = {
        {"Village", eGameMain}, {"Search", eGameMatching}, {"Battle", eGameCombat}};
    for (const auto& [name, gameState] : states) {
        benchmark::RegisterBenchmark((std::string("RobotPeriod[ours]/") + name).c_str(), RobotPeriod, gameState)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("RobotPeriod[peer]/") + name).c_str(), Period)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Cycle[ours]", [](benchmark::State& state) {
        Report(state, MeanOfCycles(&SSpent::cpu, 1));
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Cycle[peer]", [](benchmark::State& state) {
        Report(state, MeanOfCycles(&SSpent::wall, kTimeScale));
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    const std::pair<const char*, double SStartup::*> startupRows[] = {{"", &SStartup::shown},
                                                                        {"/TakingInput", &SStartup::takingInput}};
    for (const auto& [name, part] : startupRows) {
        benchmark::RegisterBenchmark((std::string("Startup[ours]") + name).c_str(), [part](benchmark::State& state) {
            Report(state, Figures().startup.*part);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Startup[peer]") + name).c_str(), [part](benchmark::State& state) {
            Report(state, Figures().bareFrame.*part);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    const std::pair<const char*, int> pages[] = {{"Realtime", kRealtimePage}, {"OtherPage", kOtherPage}};
    for (const auto& [name, page] : pages) {
        benchmark::RegisterBenchmark((std::string("GuiPeriod[ours]/") + name).c_str(), GuiPeriod, page, &SPageSpent::gui)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("GuiPeriod[peer]/") + name).c_str(), GuiPeriod, page, &SPageSpent::robot)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    // Megabytes, shown as milliseconds.
    benchmark::RegisterBenchmark("Resident[ours]", [](benchmark::State& state) {
        Report(state, Figures().residentAfterLastBattle * 1e-3);
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resident[peer]", [](benchmark::State& state) {
        Report(state, Figures().residentAfterFirstBattle * 1e-3);
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
