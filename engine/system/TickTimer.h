#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Tamsel {

// An interval timer advanced by the elapsed milliseconds of each pass of its owner's loop.
struct STickTimer {
    std::int32_t period = 0;  // milliseconds between firings
    std::int32_t elapsed = 0; // milliseconds counted since the last firing
    bool enabled = false;     // a disabled timer neither counts nor fires
    bool repeat = false;      // repeating timers count again from 0; one-shot ones disable themselves

    // With fireAtOnce the next Update fires.
    void Start(std::int32_t periodMs, bool repeats, bool fireAtOnce)
    {
        period = periodMs;
        repeat = repeats;
        enabled = true;
        elapsed = fireAtOnce ? periodMs : 0;
    }

    // True when the timer fires; the excess over the period is dropped.
    bool Update(std::int32_t elapsedMs)
    {
        if (!enabled)
            return false;
        // Saturates rather than wrapping when a timer with a huge period is advanced for long.
        std::int64_t sum = std::int64_t{elapsed} + elapsedMs;
        elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        if (elapsed < period)
            return false;
        if (repeat)
            elapsed = 0;
        else
            enabled = false;
        return true;
    }

    void Stop()
    {
        enabled = false;
        elapsed = 0;
    }

    void Reset() { *this = STickTimer{}; }
};

} // namespace Tamsel
