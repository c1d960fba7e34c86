#include "platform/registry/DamageReports.h"

#include <algorithm>

namespace Platform {

void DamageReports::Add(std::size_t finding, std::string report)
{
    std::lock_guard lock(m_mutex);
    const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                   [finding](const auto& pending) { return pending.first == finding; });
    if (same != m_pending.end())
        same->second = std::move(report);
    else
        m_pending.emplace_back(finding, std::move(report));
    if (m_notice)
        m_notice();
}

std::optional<std::string> DamageReports::Take()
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        return std::nullopt;
    std::string reports;
    for (const auto& [finding, report] : m_pending)
        reports += (reports.empty() ? "" : "\n") + report;
    m_pending.clear();
    return reports;
}

void DamageReports::SetNotice(std::function<void()> notice)
{
    std::lock_guard lock(m_mutex);
    m_notice = std::move(notice);
}

} // namespace Platform
