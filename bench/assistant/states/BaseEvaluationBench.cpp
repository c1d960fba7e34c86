// The search's whole judgement of one base against the 300 ms screenshot period: "[ours]" is one
// evaluation of a base the stand-in game generated, "[peer]" the period, both as manual time, so the
// printed ratio is the share of the period that one base takes (goal: under 0.10).
//
// One evaluation is what the search does with a base when every analysis runs: the result screen
// recognised and its loot and trophies read, the owner's activity from the collectors, the town
// hall, the collectors, drills and storages, the defences and the walls. The bases are taken in turn
// from a few of the game's searches, so that no two readings in a row are alike. "without the wide
// search" and "colour only" turn the robot's speed-ups off one after the other.
#include "bench/assistant/robot/BenchRobot.h"

#include "assistant/states/StateGameMatching.h"
#include "tools/standin-emulator/Scenario.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kScreenshotPeriodSeconds = 0.3;
constexpr int kBases = 8;

// The result screens of the game's first searches, as the robot's screenshots.
std::vector<std::shared_ptr<GameScene>> ResultScreens()
{
    std::string error;
    std::optional<Standin::Scenario> scenario = Standin::Scenario::Load(STANDIN_SCENARIO_DIR "/game.json", error);
    if (!scenario)
        throw std::runtime_error(error);
    Standin::ScenarioPlayer player(std::move(*scenario), [](const std::string&) { return true; }, 1);
    player.Model().Advance(0);
    player.Model().village.stores.amount[0] = 5'000'000;
    player.Model().village.trophies = 1500;
    std::vector<std::shared_ptr<GameScene>> screens;
    for (int i = 0; i < kBases; ++i) {
        player.Model().Act("search");
        player.Show("matching", 0);
        cv::Mat colour;
        cv::cvtColor(player.Frame(), colour, cv::COLOR_BGRA2BGR);
        screens.push_back(std::make_shared<GameScene>(colour));
    }
    return screens;
}

// Settings under which every analysis runs for every base.
void EveryAnalysis(Ravelin::SCOCSettings& settings)
{
    Ravelin::SSetting_match& m = settings.match;
    m.bothGoldAndElixirMatch = 0;
    m.goldAndElixirMatchInActive = 0;
    m.skipBorderDistanceInActive = true;
    m.borderDistanceInActive = 44;
    m.discountConditions = false;
    m.skipDefense.maxBareValue = 1000;
    m.skipDefense.maxBareValueInActive = 1000;
    m.matchTownHallLevel = true;
    m.trophiesTHLevel = 1;
    settings.sys.screenshotMatch = false;
}

void EvaluateBase(benchmark::State& state, bool quickLook, bool wideSearch)
{
    BenchRobot robot("BaseEvaluationBench", [quickLook, wideSearch](SRobotSetup& setup) {
        setup.quickLook = quickLook;
        setup.wideSearch = wideSearch;
    });
    const Tamsel::String digits = Tamsel::String(QUILLFERN_DATA_DIR) + "digitalRecog/";
    if (!robot.Ready() || !robot->digitsCommon.Init(digits + "digital_common.yml")) {
        state.SkipWithError("the robot or its data table could not be set up");
        return;
    }
    EveryAnalysis(robot->settings);
    robot->trophies = 1500;
    const std::vector<std::shared_ptr<GameScene>> screens = ResultScreens();
    StateGameMatching search;

    SRectList hits;
    const auto evaluate = [&](const std::shared_ptr<GameScene>& screen) {
        robot->scene = screen;
        benchmark::DoNotOptimize(robot->_IsSubSceneMatched("combat_abort", hits) &&
                                 robot->_IsSubSceneMatched("match_next", hits));
        search._StartNewBase(*robot);
        search._RecogLootTrophies(*robot);
        robot->matchKind = search._MatchResources(*robot) ? 0x1 : 0;
        search._RecogTownHall(*robot);
        search._RecogResourceBuildings(*robot);
        search._CheckDefense(*robot, 1000, true, true);
    };
    // A robot at work has long set up its working storage: the first bases, which also set it up,
    // are not timed.
    for (const std::shared_ptr<GameScene>& screen : screens)
        evaluate(screen);

    std::size_t next = 0;
    for (auto _ : state) {
        const std::shared_ptr<GameScene>& screen = screens[next++ % screens.size()];
        const auto started = std::chrono::steady_clock::now();
        evaluate(screen);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

void Period(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kScreenshotPeriodSeconds);
}

const bool registered = [] {
    struct Variant {
        const char* name;
        bool quickLook;
        bool wideSearch;
    };
    for (const Variant& v : {Variant{"generated base", true, true}, Variant{"without the wide search", true, false},
                             Variant{"colour only", false, false}}) {
        benchmark::RegisterBenchmark((std::string("BaseEvaluation[ours]/") + v.name).c_str(), EvaluateBase,
                                     v.quickLook, v.wideSearch)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BaseEvaluation[peer]/") + v.name).c_str(), Period)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
