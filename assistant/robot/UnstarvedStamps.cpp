#include "assistant/robot/UnstarvedStamps.h"

#include "engine/core/Clock.h"

#include <algorithm>

void UnstarvedStamps::Note()
{
    m_noted.emplace_back(static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds()), Tamsel::UnstarvedMilliseconds());
    if (m_noted.size() > kNotedMost)
        m_noted.pop_front();
}

std::int64_t UnstarvedStamps::At(std::int64_t robotMs) const
{
    const auto after = std::upper_bound(m_noted.begin(), m_noted.end(), robotMs,
                                        [](std::int64_t ms, const auto& noted) { return ms < noted.first; });
    if (after == m_noted.begin())
        return robotMs - (static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds()) - Tamsel::UnstarvedMilliseconds());
    const auto& [notedMs, notedUnstarvedMs] = *std::prev(after);
    return notedUnstarvedMs + (robotMs - notedMs);
}
