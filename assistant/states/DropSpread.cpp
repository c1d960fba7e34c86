#include "assistant/states/DropSpread.h"

#include <algorithm>

Tamsel::Vector<std::int32_t> SpreadTaps(std::int32_t troops, std::size_t points)
{
    Tamsel::Vector<std::int32_t> taps;
    if (troops <= 0 || points == 0)
        return taps;
    const std::int32_t share = std::max<std::int32_t>(troops / static_cast<std::int32_t>(points), 1);
    std::int32_t remaining = troops;
    for (std::size_t i = 0; i < points && remaining > 0; ++i) {
        taps.push_back(i + 1 == points ? remaining : share);
        remaining -= share;
    }
    return taps;
}
