#include "assistant/gui/BillboardFigures.h"

#include <limits>
#include <string>

std::optional<std::int64_t> BillboardRate(std::int64_t total, std::int64_t periodMinutes,
                                          std::int32_t runningMinutes)
{
    if (runningMinutes <= 0)
        return std::nullopt;
    // The server's totals are not bounded: the product may not fit 64 bits, the quotient is held
    // at the 64-bit limits.
    const __int128 rate = static_cast<__int128>(total) * periodMinutes / runningMinutes;
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (rate > highest)
        return highest;
    if (rate < lowest)
        return lowest;
    return static_cast<std::int64_t>(rate);
}

Tamsel::String BillboardRateText(std::int64_t total, std::int64_t periodMinutes, std::int32_t runningMinutes)
{
    const std::optional<std::int64_t> rate = BillboardRate(total, periodMinutes, runningMinutes);
    if (!rate)
        return "-";
    const std::string text = std::to_string(*rate);
    return Tamsel::String(text.begin(), text.end());
}

EBillboardUpload CheckBillboardUpload(std::int32_t runningMinutes, std::int64_t totalGold, std::int64_t totalElixir)
{
    if (runningMinutes < kBillboardMinimumMinutes)
        return EBillboardUpload::eRunTooShort;
    const double perHour =
        (static_cast<double>(totalGold) + static_cast<double>(totalElixir)) * 60.0 / runningMinutes;
    return perHour < kBillboardMinimumPerHour ? EBillboardUpload::eEfficiencyTooLow : EBillboardUpload::eAllowed;
}
