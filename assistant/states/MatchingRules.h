#pragma once

#include "records/SettingsRecords.h"

#include <cstdint>
#include <iterator>
#include <optional>

// What the search's settings say, shared by its loop and its conditions.
namespace MatchingRules {

// Bits of Robot::matchKind: the conditions the chosen base met.
inline constexpr std::uint32_t kResources = 0x1;
inline constexpr std::uint32_t kTownHallLevel = 0x10;
inline constexpr std::uint32_t kTownHallOutside = 0x100;
inline constexpr std::uint32_t kKeepTrophiesLow = 0x1000;

// Robot::targetActivity.
inline constexpr std::int32_t kActive = 0;
inline constexpr std::int32_t kInactive = 1;
inline constexpr std::int32_t kNewlyInactive = 2;
inline constexpr std::int32_t kNotJudged = 2;

inline bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return low <= value && value <= high;
}

// Whether any kind of search applies to a player of these trophies.
inline bool AnyKindApplies(const Ravelin::SCOCSettings& settings, std::int32_t trophies)
{
    const Ravelin::SSetting_match& m = settings.match;
    return (m.matchResource && InRange(trophies, m.resTrophiesLow, m.resTrophiesHigh)) ||
           (m.matchTownHallOutside && InRange(trophies, m.ethTrophiesLow, m.ethTrophiesHigh)) ||
           (m.matchTownHallLevel && InRange(trophies, m.thlTrophiesLow, m.thlTrophiesHigh)) ||
           (m.keepCupsBelow && trophies > m.cupsBelow);
}

// The highest town-hall level the town-hall search accepts, by the setting's index; none for an
// index out of the list.
inline std::optional<std::int32_t> HighestTownHallAccepted(std::int32_t index)
{
    constexpr std::int32_t kByIndex[] = {9, 8, 7, 6};
    if (index < 0 || index >= std::ssize(kByIndex))
        return std::nullopt;
    return kByIndex[index];
}

} // namespace MatchingRules
