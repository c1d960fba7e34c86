#pragma once

#include "engine/core/STLAllocator.h"
#include "protocol/server/ServerRecords.h"

#include <cstdint>
#include <optional>

// A setting downloaded from the market was written by another player's program: before it takes
// the place of the local training, match and tune settings, every value that picks a choice entry,
// a barracks or a troop must name one that exists, and counts, amounts and times must lie where the
// robot can work with them (no negative counts, at least one troop per drop, hours of the day).

struct SSettingOutOfRange {
    Tamsel::String field; // its path in the record, such as "training.startMatchForce"
    std::int64_t value = 0;

    bool operator==(const SSettingOutOfRange&) const = default;
};

// The first value out of its range, or none when the whole setting may be applied.
std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SUploadedSettingData& data);
