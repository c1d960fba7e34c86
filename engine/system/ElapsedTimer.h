#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Hands out the whole milliseconds since its previous call and carries the fraction over, so over
// many calls no part of a millisecond is lost or counted twice. Keeps the running total.
class ElapsedTimer {
public:
    ElapsedTimer() = default;
    explicit ElapsedTimer(std::uint64_t initialTotal) : m_total(initialTotal) {}
    // A copy continues from the source's last reading.
    ElapsedTimer(const ElapsedTimer& other);
    ElapsedTimer& operator=(const ElapsedTimer& other) = default;

    // 0 on the first call, which starts the count. A longer gap than the result can hold hands out
    // its largest value and the rest on the following calls.
    std::int32_t GetElapsedMs();

    // The total as "years-months-days hours:minutes:seconds.milliseconds" (years of 360 days,
    // months of 30); the short form leaves out the leading parts that are 0.
    String FormatTotal(bool shortForm) const;

    std::uint64_t GetTotal() const { return m_total; }
    std::int32_t GetYears() const;
    std::int32_t GetMonths() const;
    std::int32_t GetDays() const;
    std::int32_t GetHours() const;
    std::int32_t GetMinutes() const;
    std::int32_t GetSeconds() const;
    std::int32_t GetMilliseconds() const;

private:
    std::int32_t _Part(std::uint64_t unit, std::uint64_t upperUnit) const;

    std::uint64_t m_total = 0;
    bool m_first = true;
    double m_last = 0;
    double m_carryMs = 0;
};

} // namespace Tamsel
