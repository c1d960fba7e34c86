#pragma once

#include "engine/core/STLAllocator.h"
#include "records/SettingsRecords.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// Settings come from outside the running program: a ".coc" file someone may have edited, or a
// market download written by another player's program. Before they take the place of the settings
// in use, every value that picks a choice entry, a barracks or a troop must name one that exists,
// and counts, amounts, distances, trophies and times must lie where the robot and the pages can
// work with them (no negative counts, at least one troop per drop, hours of the day).

// The highest value of a range that has no upper bound.
inline constexpr std::int64_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();

struct SSettingOutOfRange {
    Tamsel::String field; // its path in the record, such as "training.startMatchForce"
    std::int64_t value = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;

    bool operator==(const SSettingOutOfRange&) const = default;
};

// The first value out of its range, or none when the whole record may be used.
std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SCOCSettings& settings);

// The same for the parts a market download replaces.
std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SSetting_Training& training,
                                                        const Ravelin::SSetting_match& match,
                                                        const Ravelin::MapTroopParams& policies);

// "match.townHallLevel is 99, allowed 0 to 3" (no upper bound: "at least 0").
std::string DescribeSettingOutOfRange(const SSettingOutOfRange& wrong);
