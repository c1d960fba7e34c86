#include "RatioReporter.h"

#include <cstdio>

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

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = run.benchmark_name();
        if (auto key = WithoutToken(name, "[ours]"); !key.empty())
            m_ours[key] = run.GetAdjustedRealTime();
        else if (auto peerKey = WithoutToken(name, "[peer]"); !peerKey.empty())
            m_peer[peerKey] = run.GetAdjustedRealTime();
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    if (m_ours.empty())
        return;
    std::printf("\n%-60s %12s\n", "ours / peer (time; < 1 is faster)", "ratio");
    for (const auto& [key, ours] : m_ours) {
        auto peer = m_peer.find(key);
        if (peer == m_peer.end() || peer->second <= 0)
            continue;
        std::printf("%-60s %12.3f\n", key.c_str(), ours / peer->second);
    }
    std::fflush(stdout);
}

} // namespace QuillfernBench
