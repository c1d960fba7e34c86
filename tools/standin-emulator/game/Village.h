#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The player's village: its stores, collectors, builders, buildings and walls, and the rules by
// which time and the player's taps change them. Times are milliseconds of the game's clock.
namespace Standin::Game {

enum class Currency { eGold, eElixir, eDarkElixir };

struct Stores {
    std::array<std::int64_t, 3> amount{};   // by Currency
    std::array<std::int64_t, 3> capacity{};

    std::int64_t& operator[](Currency c) { return amount[static_cast<std::size_t>(c)]; }
    std::int64_t operator[](Currency c) const { return amount[static_cast<std::size_t>(c)]; }
    // Adds what fits; the amount that found room.
    std::int64_t Add(Currency c, std::int64_t more);
};

// A mine, collector or drill: it fills at its rate up to its capacity and is emptied by a tap on
// the sign that shows over it.
struct Collector {
    Currency currency = Currency::eGold;
    cv::Point cell;
    std::int64_t perHour = 0;
    std::int64_t capacity = 0;
    std::int64_t stored = 0;
    std::int64_t carryMs = 0; // time not yet turned into a whole unit

    // The sign shows from a tenth of the capacity on; the second look from half.
    bool ShowsSign() const { return stored * 10 >= capacity; }
    bool Brimming() const { return stored * 2 >= capacity; }
};

enum class BuildingKind { eTownHall, eBarracks, eDarkBarracks, eDefence };

struct Building {
    BuildingKind kind = BuildingKind::eDefence;
    cv::Point cell;
    int level = 1;
    Currency currency = Currency::eGold; // of its next upgrade
    std::int64_t upgradeCost = 0;
    std::int64_t upgradeMs = 0;
    std::int64_t busyUntilMs = 0;        // an upgrade runs until then
    std::int64_t boostedUntilMs = 0;
};

struct WallPiece {
    cv::Point cell;
    int level = 6;
};

class Village {
public:
    Stores stores;
    std::int64_t gems = 0;
    std::int64_t trophies = 0;
    int townHallLevel = 9;
    int builders = 5;
    std::vector<Collector> collectors;
    std::vector<Building> buildings;
    std::vector<WallPiece> walls;
    // The traps and the town hall's x-bows and infernos wait to be rearmed.
    bool trapsSpent = false;
    bool xbowsEmpty = false;
    bool infernosEmpty = false;

    // The village the game starts with.
    static Village Starting();

    void Advance(std::int64_t fromMs, std::int64_t toMs);
    int FreeBuilders(std::int64_t nowMs) const;
    // Empties the collector into the stores.
    void Collect(Collector& collector);

    // The gold (or elixir) a wall of the level costs to raise by one, by the game's price list...
    static std::int64_t WallCost(int level);
    // ...and as this village pays it: the game moves its prices now and then.
    std::int64_t WallCostNow(int level) const { return WallCost(level) + wallPriceChange; }
    std::int64_t wallPriceChange = 0;
    // An upgrade of the building paid with its currency: refused (false) when the stores or the
    // builders do not suffice.
    bool Upgrade(Building& building, std::int64_t nowMs);
    // A wall raised one level with the currency: false when the stores do not suffice.
    bool UpgradeWall(WallPiece& wall, Currency currency);
    // A building's boost for gems: false without enough gems.
    bool Boost(Building& building, std::int64_t nowMs);
    static constexpr std::int64_t kBoostGems = 10;
    static constexpr std::int64_t kBoostMs = 3600 * 1000;
};

} // namespace Standin::Game
