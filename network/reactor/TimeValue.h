#pragma once

#include <sys/time.h>

#include <cstdint>

namespace Network {

// Reactor times are plain timevals: 64-bit seconds on Linux, so deadlines survive 2038.
// Microseconds are kept normalised below one million by every helper.
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

inline void TimeClear(timeval& value)
{
    value.tv_sec = 0;
    value.tv_usec = 0;
}

inline bool TimeIsSet(const timeval& value)
{
    return value.tv_sec != 0 || value.tv_usec != 0;
}

// Seconds first, then microseconds, both signed.
inline bool TimeIsEarlier(const timeval& a, const timeval& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_usec < b.tv_usec;
}

// Sum with a single carry of one second.
inline timeval TimeAdd(const timeval& a, const timeval& b)
{
    timeval sum{a.tv_sec + b.tv_sec, a.tv_usec + b.tv_usec};
    if (sum.tv_usec >= kMicrosecondsPerSecond) {
        ++sum.tv_sec;
        sum.tv_usec -= kMicrosecondsPerSecond;
    }
    return sum;
}

// Difference with a single borrow of one second.
inline timeval TimeSubtract(const timeval& a, const timeval& b)
{
    timeval difference{a.tv_sec - b.tv_sec, a.tv_usec - b.tv_usec};
    if (difference.tv_usec < 0) {
        --difference.tv_sec;
        difference.tv_usec += kMicrosecondsPerSecond;
    }
    return difference;
}

inline timeval TimeFromMilliseconds(std::int64_t milliseconds)
{
    timeval value{};
    value.tv_sec = milliseconds / 1000;
    value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return value;
}

// Whole milliseconds, rounded up so that a wait never ends before its deadline.
inline std::int64_t TimeToMillisecondsCeil(const timeval& value)
{
    return value.tv_sec * 1000 + (value.tv_usec + 999) / 1000;
}

// The wall clock of the engine (so tests can move it, also backwards) at millisecond resolution.
timeval GetTimeOfDay();

} // namespace Network
