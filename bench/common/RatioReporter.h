#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace QuillfernBench {

// Console output as usual, then one line per pair of benchmarks whose names differ only in the
// token "[ours]" / "[peer]": the ratio of our figure to the peer's (below 1 means we are faster).
//   BENCHMARK(PoolAlloc)->Name("Alloc[ours]/64") pairs with ->Name("Alloc[peer]/64").
// A run's figure is its time, or its "p50_ns" counter when it has one (latency benchmarks that
// keep their own samples). With repetitions, repetition i of ours is paired with repetition i of
// the peer, and the line shows the median of those ratios with the lowest and highest.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // Figures by repetition index, for each key.
    using Figures = std::map<std::string, std::map<std::int64_t, double>>;
    Figures m_ours;
    Figures m_peer;
};

// Arguments with the defaults every benchmark binary runs with unless the command line says
// otherwise: five repetitions of each benchmark, interleaved at random, so that a change of load
// on a shared machine touches both sides of a pair alike.
std::vector<char*> WithDefaultArguments(int argc, char** argv);

} // namespace QuillfernBench
