#pragma once

#include "tools/standin-emulator/game/Army.h"
#include "tools/standin-emulator/game/Base.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An attack on the base of the search: it starts with the first troop dropped on the grass outside
// the red line; the troops on the field destroy the base over time, taking its loot as they go,
// until the army is spent, the base is flat, the time is up or the player surrenders.
namespace Standin::Game {

struct Dropped {
    std::string kind;
    cv::Point at;
    std::int64_t atMs = 0;
};

class Battle {
public:
    bool started = false;
    bool ended = false;
    std::int64_t startMs = 0;
    std::string selected;          // the card tapped last
    std::vector<Dropped> dropped;
    double destruction = 0;        // percent
    bool townHallDown = false;
    int townHallAt = 50;           // the destruction at which the town hall falls
    std::int64_t takenGold = 0;
    std::int64_t takenElixir = 0;
    std::int64_t takenDarkElixir = 0;
    bool kingOnField = false;
    bool queenOnField = false;
    bool castleDropped = false;
    // The troops and spells the army brought that are not on the field yet: the camps' when the
    // first drop starts the battle. Training goes on meanwhile and fills the camps at home only.
    std::map<std::string, int> troops;
    std::map<std::string, int> spells;

    int Stars() const;
    // A hero's health in percent: full until it is dropped, then falling while it fights.
    int HeroHealth(const std::string& hero, std::int64_t nowMs) const;
    static constexpr std::int64_t kHeroMsPerPercent = 400;
    // Where a dropped troop stands now: it walks from its drop towards the town hall while it lives.
    std::optional<cv::Point> Position(const Dropped& troop, const Base& base, std::int64_t nowMs) const;
    // Where a troop that has reached the town hall stands striking it; none for a spell, a troop
    // still walking and one that has fallen.
    std::optional<cv::Point> Striking(const Dropped& troop, const Base& base, std::int64_t nowMs) const;

    // A drop of the selected kind at the point, taken from what the battle brought and from the
    // camps: false when the point is not in the deploy area or nothing of the kind is left. Spells
    // may be cast anywhere on the field.
    bool Drop(cv::Point at, const Base& base, Army& army, std::int64_t nowMs);
    void Advance(std::int64_t fromMs, std::int64_t toMs, const Base& base);
    void Surrender() { ended = true; }

    static constexpr std::int64_t kLongestMs = 180000;
    static constexpr std::int64_t kQuietEndMs = 3000;
    static constexpr std::int64_t kTroopLifeMs = 20000;
};

// What the bar shows in a battle (or the search before it), in the order of the cards: troops,
// heroes, the castle's lookalikes, the castle, spells. A name and its count (-1: a card without a
// count).
inline constexpr const char* kCastleLookalike = "castle_lookalike";
std::vector<std::pair<std::string, int>> TroopBar(const Army& army, const Battle& battle);

} // namespace Standin::Game
