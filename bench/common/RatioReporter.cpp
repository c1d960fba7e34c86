#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QuillfernBench {

namespace {

// Returns the name with the token removed, or "" when the token is not in it.
std::string WithoutToken(const std::string& name, const std::string& token)
{
    auto at = name.find(token);
    if (at == std::string::npos)
        return {};
    return name.substr(0, at) + name.substr(at + token.size());
}

double FigureOf(const benchmark::BenchmarkReporter::Run& run)
{
    if (auto p50 = run.counters.find("p50_ns"); p50 != run.counters.end())
        return p50->second.value;
    return run.GetAdjustedRealTime();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool HasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    return false;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = run.benchmark_name();
        const std::int64_t repetition = std::max<std::int64_t>(run.repetition_index, 0);
        if (auto key = WithoutToken(name, "[ours]"); !key.empty())
            m_ours[key][repetition] = FigureOf(run);
        else if (auto peerKey = WithoutToken(name, "[peer]"); !peerKey.empty())
            m_peer[peerKey][repetition] = FigureOf(run);
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    if (m_ours.empty())
        return;
    std::printf("\n%-60s %8s %8s %8s %4s\n", "ours / peer (time; < 1 is faster)", "median", "lowest", "highest", "n");
    for (const auto& [key, ours] : m_ours) {
        auto peer = m_peer.find(key);
        if (peer == m_peer.end())
            continue;
        std::vector<double> ratios;
        for (const auto& [repetition, figure] : ours) {
            auto match = peer->second.find(repetition);
            if (match != peer->second.end() && match->second > 0)
                ratios.push_back(figure / match->second);
        }
        if (ratios.empty())
            continue;
        const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%-60s %8.3f %8.3f %8.3f %4zu\n", key.c_str(), Median(ratios), *lowest, *highest, ratios.size());
    }
    std::fflush(stdout);
}

std::vector<char*> WithDefaultArguments(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    if (!HasFlag(argc, argv, "--benchmark_repetitions"))
        arguments.push_back(repetitions);
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving);
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace QuillfernBench
