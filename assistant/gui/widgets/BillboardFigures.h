#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <optional>
#include <span>

// The figures of the billboard: rates of a record's totals over its running time, and what the
// player's own statistics must reach before they may go onto the billboard.

inline constexpr std::int64_t kMinutesPerHour = 60;
inline constexpr std::int64_t kMinutesPerDay = 1440;

// The sum of the totals × periodMinutes / runningMinutes, truncated toward zero and held within
// the 64-bit range. None when the record has no running time (0 or less minutes).
std::optional<std::int64_t> BillboardRate(std::span<const std::int64_t> totals, std::int64_t periodMinutes,
                                          std::int32_t runningMinutes);

// The rate as the billboard shows it: the decimal number, or "-" when there is none.
Tamsel::String BillboardRateText(std::span<const std::int64_t> totals, std::int64_t periodMinutes,
                                 std::int32_t runningMinutes);

// Twelve hours of running, and gold plus elixir per hour.
inline constexpr std::int32_t kBillboardMinimumMinutes = 720;
inline constexpr double kBillboardMinimumPerHour = 800000.0;

enum class EBillboardUpload {
    eAllowed,
    eRunTooShort,      // fewer running minutes than the minimum
    eEfficiencyTooLow, // gold and elixir per hour below the minimum
};

EBillboardUpload CheckBillboardUpload(std::int32_t runningMinutes, std::int64_t totalGold, std::int64_t totalElixir);
