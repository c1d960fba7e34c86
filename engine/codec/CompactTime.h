#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <string_view>

namespace Tamsel {

// A local date and time in one signed 32-bit number of seconds on a calendar of 360-day years and
// 30-day months from the year 2000. Months and days are stored as written (1-based) but split back
// by 360/30-day arithmetic, so a December date reads back as month 0 of the next year and day 30
// as day 0 of the next month. Order is kept; different dates can share a value.
class CompactTime {
public:
    CompactTime() = default;
    CompactTime(std::int32_t yearsSince2000, std::int32_t month, std::int32_t day, std::int32_t hour,
                std::int32_t minute, std::int32_t second);
    // "%d-%d-%d %d:%d:%d" (year, month, day, hour, minute, second); fields the text lacks are 0.
    explicit CompactTime(std::string_view text);

    // The engine clock's local time now.
    static CompactTime Now();

    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetYear() const;
    std::int32_t GetMonth() const;
    std::int32_t GetDay() const;
    std::int32_t GetHour() const;
    std::int32_t GetMinute() const;
    std::int32_t GetSecond() const;
    // "%d-%d-%d %d:%d:%d" of the six getters.
    String ToString() const;

private:
    std::int32_t m_value = 0;
};

} // namespace Tamsel
