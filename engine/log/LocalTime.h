#pragma once

#include <cstdint>

namespace Tamsel {

struct SLocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local calendar time of seconds since 1970-01-01 UTC. Consecutive calls for the same second
// (the common case for a stream of log lines) do not consult the time-zone rules again.
SLocalTime ToLocalTime(std::int64_t secondsSinceEpoch);
// The local calendar time of the engine clock's wall time.
SLocalTime LocalTimeNow();

} // namespace Tamsel
