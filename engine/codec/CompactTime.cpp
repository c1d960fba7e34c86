#include "engine/codec/CompactTime.h"

#include "engine/log/LocalTime.h"

#include <cstdio>
#include <string>

namespace Tamsel {

namespace {

constexpr std::int32_t kSecondsPerYear = 31104000;  // 360 days
constexpr std::int32_t kSecondsPerMonth = 2592000;  // 30 days
constexpr std::int32_t kSecondsPerDay = 86400;

} // namespace

CompactTime::CompactTime(std::int32_t years, std::int32_t month, std::int32_t day, std::int32_t hour,
                         std::int32_t minute, std::int32_t second)
{
    // Wrapping 32-bit arithmetic, as the stored values were always computed.
    const std::uint32_t value = static_cast<std::uint32_t>(years) * kSecondsPerYear +
                                static_cast<std::uint32_t>(month) * kSecondsPerMonth +
                                static_cast<std::uint32_t>(day) * kSecondsPerDay + static_cast<std::uint32_t>(hour) * 3600 +
                                static_cast<std::uint32_t>(minute) * 60 + static_cast<std::uint32_t>(second);
    m_value = static_cast<std::int32_t>(value);
}

CompactTime::CompactTime(std::string_view text)
{
    const std::string terminated(text);
    int year = 2000, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(terminated.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    *this = CompactTime(static_cast<std::int32_t>(static_cast<std::uint32_t>(year) - 2000u), month, day, hour,
                        minute, second);
}

CompactTime CompactTime::Now()
{
    const SLocalTime now = LocalTimeNow();
    return CompactTime(now.year - 2000, now.month, now.day, now.hour, now.minute, now.second);
}

std::int32_t CompactTime::GetYear() const
{
    return m_value / kSecondsPerYear + 2000;
}

std::int32_t CompactTime::GetMonth() const
{
    return (m_value % kSecondsPerYear) / kSecondsPerMonth;
}

std::int32_t CompactTime::GetDay() const
{
    return (m_value % kSecondsPerYear % kSecondsPerMonth) / kSecondsPerDay;
}

std::int32_t CompactTime::GetHour() const
{
    return (m_value % kSecondsPerYear % kSecondsPerMonth % kSecondsPerDay) / 3600;
}

std::int32_t CompactTime::GetMinute() const
{
    return (m_value % kSecondsPerYear % kSecondsPerMonth % kSecondsPerDay % 3600) / 60;
}

std::int32_t CompactTime::GetSecond() const
{
    return m_value % 60;
}

String CompactTime::ToString() const
{
    char text[80];
    std::snprintf(text, sizeof(text), "%d-%d-%d %d:%d:%d", GetYear(), GetMonth(), GetDay(), GetHour(), GetMinute(),
                  GetSecond());
    return String(text);
}

} // namespace Tamsel
