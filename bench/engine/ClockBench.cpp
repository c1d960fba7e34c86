#include "engine/core/Clock.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Reading the engine clock against reading std::chrono::steady_clock directly.
static void ClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Tamsel::MonotonicMilliseconds());
}
BENCHMARK(ClockRead)->Name("MonotonicRead[ours]");

static void SteadyClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(SteadyClockRead)->Name("MonotonicRead[peer]");
