#include "protocol/MessageFrequencyLimiter.h"

#include <limits>

namespace {

// The last time of an id that has not passed yet: its first message always passes.
constexpr std::int64_t kNeverPassed = std::numeric_limits<std::int64_t>::min();

} // namespace

void MessageFrequencyLimiter::SetLimit(std::uint32_t messageId, std::int64_t minIntervalMs)
{
    m_lastTimes[messageId] = kNeverPassed;
    m_minIntervals[messageId] = minIntervalMs;
}

bool MessageFrequencyLimiter::Exceeded(std::uint32_t messageId, std::int64_t nowMs)
{
    const auto last = m_lastTimes.find(messageId);
    if (last == m_lastTimes.end())
        return false;
    const auto interval = m_minIntervals.find(messageId);
    const std::int64_t minimum = interval == m_minIntervals.end() ? 0 : interval->second;
    if (last->second != kNeverPassed && nowMs - last->second < minimum) {
        ++m_violations;
        return true;
    }
    last->second = nowMs;
    return false;
}
