#pragma once

#include "assistant/recognition/GameScene.h"
#include "engine/core/STLAllocator.h"

#include <opencv2/core/types.hpp>

#include <cstdint>

// What the attack map needs to see of the game while it plans and plays an attack. The robot
// implements it over its current screenshot and its settings copy; the attack map sits below the
// robot and never reaches it any other way. Called on the robot thread only.
class ICombatSenses {
public:
    // Bits of GetMatchKind(): why the current target was accepted.
    static constexpr std::int32_t kMatchedForLoot = 0x1;
    static constexpr std::int32_t kMatchedForTownHallLevel = 0x10;
    static constexpr std::int32_t kMatchedForTownHallOutside = 0x100;
    static constexpr std::int32_t kMatchedForLowTrophies = 0x1000;

    virtual ~ICombatSenses() = default;

    // Whether the named sub-scene shows on the current screenshot inside its own search area. On
    // true `hits` holds the found rectangles in screenshot pixels; false without a screenshot or
    // for an unknown name.
    virtual bool _IsSubSceneMatched(const Tamsel::String& key, SRectList& hits) = 0;

    // One pixel of the current screenshot; false without a screenshot or outside it.
    virtual bool GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue) = 0;

    // The match-kind bits of the target being attacked (see above).
    virtual std::int32_t GetMatchKind() const = 0;

    // The player's preferred resource from the settings in play: 1 gold, 2 elixir, 3 dark elixir,
    // anything else none.
    virtual std::int32_t GetResourcePriority() const = 0;
};
