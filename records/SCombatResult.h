#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Ravelin {

// Bits of SCombatResult::kind: why the target was chosen.
enum EMatchKind : std::uint32_t {
    eMatchResources = 0x1,
    eMatchTownHallLevel = 0x10,
    eMatchTownHallOutside = 0x100,
    eMatchKeepTrophiesLow = 0x1000,
};

// One attack as the robot recorded it when the result screen showed.
struct SCombatResult {
    std::int64_t time = 0; // UTC, 100-ns units since 15 October 1582 (DateTime::utcTime)
    std::int32_t kind = 0; // EMatchKind bits
    bool win = true;
    std::int32_t trophies = 0; // negative when lost
    // What the target offered when it was chosen.
    std::int32_t availableGold = 0;
    std::int32_t availableElixir = 0;
    std::int32_t availableDarkElixir = 0;
    std::int32_t lootGold = 0;
    std::int32_t lootElixir = 0;
    std::int32_t lootDarkElixir = 0;
    std::int32_t bonusGold = 0;
    std::int32_t bonusElixir = 0; // the league bonus is the same for gold and elixir
    std::int32_t bonusDarkElixir = 0;
    std::int32_t activity = 0; // 0 active, 1 inactive, anything else unknown
    // The search's note on the target: the screenshot it saved of the base, or empty. Narrow text
    // in the system's encoding.
    Tamsel::String note;

    bool operator==(const SCombatResult&) const = default;
};

} // namespace Ravelin
