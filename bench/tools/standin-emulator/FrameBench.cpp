// How long the stand-in emulator takes to compose the frame it hands to the hook, against the time
// it has: the robot asks for a screenshot every 300 ms of its clock, which at QUILLFERN_TIME_SCALE
// 10 is 30 ms of real time. Every "[peer]" is that period, so the printed ratio is the share of it
// one frame takes. Each frame is composed anew after a change of the game, as happens when time
// passes; "new base" also draws the base of a fresh search, once per base.
#include "tools/standin-emulator/Scenario.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPeriodAtTimeScale10 = 0.030;

std::unique_ptr<Standin::ScenarioPlayer> Player()
{
    std::string error;
    std::optional<Standin::Scenario> scenario = Standin::Scenario::Load(STANDIN_SCENARIO_DIR "/game.json", error);
    if (!scenario)
        throw std::runtime_error(error);
    return std::make_unique<Standin::ScenarioPlayer>(std::move(*scenario), [](const std::string&) { return true; }, 1);
}

void ComposeFrame(benchmark::State& state, const std::string& screen, const std::function<void(Standin::Game::GameModel&)>& prepare,
                  bool newBase)
{
    auto player = Player();
    player->Model().Advance(0);
    player->Model().village.stores.amount[0] = 5'000'000;
    prepare(player->Model());
    player->Show(screen, 0);
    player->Frame();
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (newBase)
            player->Model().Act("search");
        player->Model().Changed();
        benchmark::DoNotOptimize(player->Frame().data);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

void Period(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kPeriodAtTimeScale10);
}

void Register(const std::string& name, const std::string& screen, std::function<void(Standin::Game::GameModel&)> prepare,
              bool newBase = false)
{
    benchmark::RegisterBenchmark(("Frame[ours]/" + name).c_str(), ComposeFrame, screen, prepare, newBase)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Frame[peer]/" + name).c_str(), Period)->UseManualTime()->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    const auto nothing = [](Standin::Game::GameModel&) {};
    const auto searching = [](Standin::Game::GameModel& m) { m.Act("search"); };
    const auto fighting = [](Standin::Game::GameModel& m) {
        m.Act("search");
        m.battle.selected = "archer";
        for (int i = 0; i < 40; ++i)
            m.battle.Drop({200 + i, 100}, *m.search.base, m.army, 0);
    };
    Register("village", "village", nothing);
    Register("training", "training", [](Standin::Game::GameModel& m) { m.training.page = 1; });
    Register("chat", "chat", nothing);
    Register("search", "matching", searching);
    Register("search new base", "matching", searching, true);
    Register("battle 40 troops", "battle", fighting);
    Register("result", "result", fighting);
    return true;
}();

} // namespace
