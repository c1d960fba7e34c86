#include "assistant/gui/widgets/BillboardFigures.h"

#include <limits>
#include <string>

std::optional<std::int64_t> BillboardRate(std::span<const std::int64_t> totals, std::int64_t periodMinutes,
                                          std::int32_t runningMinutes)
{
    if (runningMinutes <= 0)
        return std::nullopt;
    // The server's totals are not bounded: neither their sum nor the product need fit 64 bits
    // (128 bits hold both for the few totals a cell adds), the quotient is held at the 64-bit
    // limits.
    __int128 sum = 0;
    for (const std::int64_t total : totals)
        sum += total;
    const __int128 rate = sum * periodMinutes / runningMinutes;
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (rate > highest)
        return highest;
    if (rate < lowest)
        return lowest;
    return static_cast<std::int64_t>(rate);
}

Tamsel::String BillboardRateText(std::span<const std::int64_t> totals, std::int64_t periodMinutes,
                                 std::int32_t runningMinutes)
{
    const std::optional<std::int64_t> rate = BillboardRate(totals, periodMinutes, runningMinutes);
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
