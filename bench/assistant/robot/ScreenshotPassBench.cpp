// The robot's work on every screenshot, on frames composed from the generated data, against the
// 300 ms screenshot period: "[ours]" is one pass, "[peer]" the period itself, both as manual time,
// so the printed ratio is the share of the period one pass takes (goal: under 0.017, 5 ms).
//
// A pass is what a screenshot costs the robot whatever the state: the frame taken out of the shared
// block and its check for the abnormal screens (the screenshot notice), the screen judged as the
// unrecognised-screen state does, and the village screen's sub-scenes looked for with the search
// areas of the data table. "Village" finds the village early; "Blank" is the worst case, where
// nothing matches and every search runs. "colourOnly" turns the robot's quick first look at a
// half-size grey copy off: every search then runs in colour at full size.
#include "bench/assistant/robot/BenchRobot.h"

#include "assistant/robot/Robot.h"
#include "engine/core/Clock.h"
#include "platform/hook/HookFrame.h"
#include "tools/datagen/ScreenComposer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr double kScreenshotPeriodSeconds = 0.3;

void WriteFrame(Robot& robot, const Datagen::Screen& screen)
{
    const cv::Mat pixels = screen.Bgra();
    robot.sharedMemory.Map();
    WriteHookFrame(robot.sharedMemory.GetData(), kHookBlockSize,
                   {Datagen::kFrameWidth, Datagen::kFrameHeight, 32, static_cast<std::int32_t>(pixels.total() * 4)},
                   pixels.data, pixels.total() * 4);
}

void ScreenshotPass(benchmark::State& state, bool village, bool quickLook)
{
    BenchRobot robot("ScreenshotPassBench", [quickLook](SRobotSetup& setup) { setup.quickLook = quickLook; });
    if (!robot.Ready()) {
        state.SkipWithError("the robot or its data table could not be set up");
        return;
    }
    robot->currentState = eUnknown;

    Datagen::Screen screen(village ? Datagen::Backdrop::eVillage : Datagen::Backdrop::eResult);
    if (village)
        screen.DrawScreen("village").Number("my_gold", "1 234 567").Number("my_elixr", "98 000");
    WriteFrame(*robot, screen);

    std::vector<Tamsel::String> villageKeys;
    for (const Datagen::SubSceneDescription& desc : Datagen::SubScenes()) {
        if (desc.screen == "village")
            villageKeys.push_back(desc.key.c_str());
    }

    SRectList hits;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        robot->OnScreenshotOK(true, nullptr, 0, Tamsel::MonotonicMilliseconds(), Tamsel::UnstarvedMilliseconds());
        benchmark::DoNotOptimize(robot->JudgeScreenState());
        for (const Tamsel::String& key : villageKeys)
            benchmark::DoNotOptimize(robot->_IsSubSceneMatched(key, hits));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

void Period(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kScreenshotPeriodSeconds);
}

// Each pass against the period, with the quick first look and without it.
const bool registered = [] {
    for (const bool village : {true, false}) {
        for (const bool quickLook : {true, false}) {
            const std::string variant = std::string(village ? "Village" : "Blank") + (quickLook ? "" : "/colourOnly");
            benchmark::RegisterBenchmark(("ScreenshotPass[ours]/" + variant).c_str(), ScreenshotPass, village, quickLook)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("ScreenshotPass[peer]/" + variant).c_str(), Period)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
