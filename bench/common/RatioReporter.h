#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace QuillfernBench {

// Console output as usual, then one line per pair of benchmarks whose names differ only in the
// token "[ours]" / "[peer]": the ratio of our time to the peer's (below 1 means we are faster).
//   BENCHMARK(PoolAlloc)->Name("Alloc[ours]/64") pairs with ->Name("Alloc[peer]/64").
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> m_ours;
    std::map<std::string, double> m_peer;
};

} // namespace QuillfernBench
