#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

// Drops messages of an id that arrive sooner than the id's minimum interval after the last one it
// let through. Only ids given a limit are counted; every other id always passes. Not thread-safe:
// its owner's thread alone asks it.
class MessageFrequencyLimiter {
public:
    // The first message of the id after this passes whenever it comes.
    void SetLimit(std::uint32_t messageId, std::int64_t minIntervalMs);

    // True when the message is to be dropped; each drop is counted. The time is the
    // high-resolution clock in milliseconds.
    bool Exceeded(std::uint32_t messageId, std::int64_t nowMs);

    // Messages dropped so far.
    std::int32_t GetViolations() const { return m_violations; }

private:
    Tamsel::Map<std::uint32_t, std::int64_t> m_lastTimes;
    Tamsel::Map<std::uint32_t, std::int64_t> m_minIntervals;
    std::int32_t m_violations = 0;
};
