#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace QuillfernBench {

// Times one call of the body per iteration and reports the median ("p50_ns", the figure the
// ratio line compares) and the 99th percentile. For latencies on a loaded machine, where a few
// calls that lose the processor would dominate a mean. The benchmark registers UseManualTime.
// between(n) runs after the n-th call, outside its time.
template <class Body, class Between>
void TimeEachCall(benchmark::State& state, Body body, Between between)
{
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(std::max<benchmark::IterationCount>(state.max_iterations, 1)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double nanoseconds =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        samples.push_back(nanoseconds);
        state.SetIterationTime(nanoseconds * 1e-9);
        between(samples.size());
    }
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
}

template <class Body>
void TimeEachCall(benchmark::State& state, Body body)
{
    TimeEachCall(state, body, [](std::size_t) {});
}

} // namespace QuillfernBench
