#pragma once

#include "engine/core/Clock.h"

#include <cstdint>

namespace Tamsel {

struct SLocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0; // 0 to 999; only LocalTimeNow fills it in
};

// The program's one way to local time, safe on every thread: the time-zone rules are read once,
// before the first conversion, and every conversion after that only reads them (localtime_r).
// Other ways (Poco's local types, wxDateTime's local formatting) read the rules again on each call,
// which races with a conversion on another thread.
//
// The local calendar time of seconds since 1970-01-01 UTC. Consecutive calls for the same second
// (the common case for a stream of log lines) do not consult the time-zone rules again.
SLocalTime ToLocalTime(std::int64_t secondsSinceEpoch);
// The local calendar time of the engine clock's wall time, to the millisecond.
SLocalTime LocalTimeNow();

// A wall time as a log record carries it: seconds since 1970-01-01 UTC and the milliseconds
// (0 to 999) within that second, also before 1970.
struct SLogTime {
    std::int64_t seconds = 0;
    std::int32_t milliseconds = 0;
};
SLogTime ToLogTime(IClock::WallTime time);

} // namespace Tamsel
