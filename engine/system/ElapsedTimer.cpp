#include "engine/system/ElapsedTimer.h"

#include "engine/system/PerfTime.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Tamsel {

namespace {

constexpr std::uint64_t kSecond = 1000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 60 * kMinute;
constexpr std::uint64_t kDay = 24 * kHour;
constexpr std::uint64_t kMonth = 30 * kDay;
constexpr std::uint64_t kYear = 360 * kDay;

} // namespace

ElapsedTimer::ElapsedTimer(const ElapsedTimer& other)
    : m_total(other.m_total), m_first(false), m_last(other.m_last), m_carryMs(other.m_carryMs)
{
}

// A gap beyond the 32-bit range (about 24.8 days) hands out the largest value and carries the
// rest to the next calls.
std::int32_t ElapsedTimer::GetElapsedMs()
{
    if (m_first) {
        m_first = false;
        m_last = static_cast<double>(GetPerfTimeSeconds());
        m_carryMs = 0;
    }
    const double now = static_cast<double>(GetPerfTimeSeconds());
    const double ms = (now - m_last) * 1000.0 + m_carryMs;
    if (ms < 1.0)
        return 0;
    const auto whole = static_cast<std::int32_t>(std::min(ms, static_cast<double>(INT32_MAX)));
    m_carryMs = ms - whole;
    m_last = now;
    m_total += static_cast<std::uint64_t>(whole);
    return whole;
}

std::int32_t ElapsedTimer::_Part(std::uint64_t unit, std::uint64_t upperUnit) const
{
    return static_cast<std::int32_t>((m_total % upperUnit) / unit);
}

std::int32_t ElapsedTimer::GetYears() const
{
    return static_cast<std::int32_t>(m_total / kYear);
}

std::int32_t ElapsedTimer::GetMonths() const { return _Part(kMonth, kYear); }
std::int32_t ElapsedTimer::GetDays() const { return _Part(kDay, kMonth); }
std::int32_t ElapsedTimer::GetHours() const { return _Part(kHour, kDay); }
std::int32_t ElapsedTimer::GetMinutes() const { return _Part(kMinute, kHour); }
std::int32_t ElapsedTimer::GetSeconds() const { return _Part(kSecond, kMinute); }
std::int32_t ElapsedTimer::GetMilliseconds() const { return _Part(1, kSecond); }

String ElapsedTimer::FormatTotal(bool shortForm) const
{
    const std::int32_t parts[] = {GetYears(), GetMonths(), GetDays(), GetHours(),
                                  GetMinutes(), GetSeconds(), GetMilliseconds()};
    // Separators before each part: years-months-days hours:minutes:seconds.milliseconds
    const char* separators[] = {"", "-", "-", " ", ":", ":", "."};
    std::size_t first = 0;
    if (shortForm) {
        first = 6;
        for (std::size_t i = 0; i < 6; ++i) {
            if (parts[i] != 0) {
                first = i;
                break;
            }
        }
    }
    String text;
    char number[16];
    for (std::size_t i = first; i < 7; ++i) {
        if (i != first)
            text += separators[i];
        std::snprintf(number, sizeof number, "%d", parts[i]);
        text += number;
    }
    return text;
}

} // namespace Tamsel
