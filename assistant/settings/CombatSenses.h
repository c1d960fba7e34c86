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

// How many pixels of the screenshot's row `y`, from `left` (included) to `right` (excluded), have a
// colour that `accepts(red, green, blue)`; pixels outside the screenshot do not count.
template <class ColourTest>
std::int32_t CountPixelsInRow(ICombatSenses& senses, std::int32_t y, std::int32_t left, std::int32_t right,
                              ColourTest accepts)
{
    std::int32_t count = 0;
    for (std::int32_t x = left; x < right; ++x) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (senses.GetPixelRGB({x, y}, red, green, blue) && accepts(red, green, blue))
            ++count;
    }
    return count;
}
