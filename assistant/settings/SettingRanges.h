#pragma once

#include "engine/core/STLAllocator.h"
#include "records/SettingsRecords.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Settings come from outside the running program: a ".coc" file someone may have edited, or a
// market download written by another player's program. Before they take the place of the settings
// in use, every value that picks a choice entry, a barracks or a troop must name one that exists,
// and counts, amounts, distances, trophies and times must lie where the robot and the pages can
// work with them (no negative counts, at least one troop per drop, hours of the day).
//
// One table holds these ranges: the loader refuses a value outside its range, and the settings
// pages hold every field they show of such a setting inside the same range, so that what the
// player saves is what the next start loads.

// The highest value of a range that has no upper bound.
inline constexpr std::int64_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();

struct SSettingRange {
    // The setting's path in the record as the checks name it. A field of a map's entries has "[]"
    // where the key goes ("training.trainingInfoes[].specialCount"); "key" names the key itself.
    std::string_view field;
    std::int64_t lowest = 0;
    std::int64_t highest = kNoUpperLimit;
    // For a field of a map's entries whose range depends on the entry's key: the keys it holds for.
    std::int64_t firstKey = std::numeric_limits<std::int32_t>::min();
    std::int64_t lastKey = std::numeric_limits<std::int32_t>::max();
};

// Every range-checked setting, in the record's order.
std::span<const SSettingRange> SettingRangeTable();

// The range of the setting at `path` ("match.resDiscount", "training.trainingInfoes[4].restUnit",
// "training.trainingInfoes[].key" for a key that could not be read); none for a setting that may
// take any value of its type.
std::optional<SSettingRange> FindSettingRange(std::string_view path);

struct SSettingOutOfRange {
    Tamsel::String field; // its path in the record, such as "training.startMatchForce"
    // What the setting holds, as the player reads it: "500", "5000000000", or, for a value that is
    // no number at all, what it is ("a text").
    std::string value;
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

// Whether a range is told by its lowest value alone ("at least 0"): it has no upper bound, and its
// lowest value is not the lowest of the type either.
bool IsBoundedBelowOnly(std::int64_t lowest, std::int64_t highest);

// "match.townHallLevel is 99, allowed 0 to 3" (no upper bound: "at least 0").
std::string DescribeSettingOutOfRange(const SSettingOutOfRange& wrong);
