#include "tools/standin-emulator/game/Village.h"

#include <algorithm>

namespace Standin::Game {
namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;

// Walls ring the town hall on these grid cells, three cells apart, so that neighbours never touch.
std::vector<WallPiece> WallRing(int from, int to, int level)
{
    std::vector<WallPiece> ring;
    for (int i = from; i < to; i += 3) {
        ring.push_back({{i, from}, level});
        ring.push_back({{to, i}, level});
        ring.push_back({{from + to - i, to}, level});
        ring.push_back({{from, from + to - i}, level});
    }
    return ring;
}

} // namespace

std::int64_t Stores::Add(Currency c, std::int64_t more)
{
    const auto i = static_cast<std::size_t>(c);
    const std::int64_t room = std::max<std::int64_t>(capacity[i] - amount[i], 0);
    const std::int64_t added = std::clamp<std::int64_t>(more, -amount[i], room);
    amount[i] += added;
    return added;
}

Village Village::Starting()
{
    Village v;
    v.stores.capacity = {6000000, 6000000, 200000};
    v.stores.amount = {1500000, 1200000, 30000};
    v.gems = 500;
    v.trophies = 1500;
    v.townHallLevel = 9;
    v.builders = 5;
    // Two of each collector and one drill along the lower left, a tap apart.
    const std::pair<Currency, cv::Point> collectors[] = {
        {Currency::eGold, {14, 30}},   {Currency::eGold, {18, 32}},   {Currency::eElixir, {30, 14}},
        {Currency::eElixir, {32, 18}}, {Currency::eDarkElixir, {30, 30}},
    };
    for (const auto& [currency, cell] : collectors) {
        Collector c;
        c.currency = currency;
        c.cell = cell;
        c.perHour = currency == Currency::eDarkElixir ? 2000 : 200000;
        c.capacity = currency == Currency::eDarkElixir ? 4000 : 400000;
        v.collectors.push_back(c);
    }
    v.buildings.push_back({BuildingKind::eTownHall, {22, 22}, 9, Currency::eGold, 4000000, 14 * 24 * kHourMs});
    // The training buildings stand where the boost layout looks: (4, 41), (7, 41) ... (16, 41).
    for (int i = 0; i < 5; ++i) {
        const BuildingKind kind = i < 4 ? BuildingKind::eBarracks : BuildingKind::eDarkBarracks;
        v.buildings.push_back({kind, {4 + 3 * i, 41}, 8, Currency::eElixir, 1500000, 2 * kHourMs});
    }
    // Defences where the upgrade layout looks: (41, 4), (41, 7) ... (41, 16), paid in turn with gold,
    // elixir and dark elixir.
    for (int i = 0; i < 5; ++i) {
        const Currency currency = i % 3 == 0 ? Currency::eGold : i % 3 == 1 ? Currency::eElixir : Currency::eDarkElixir;
        const std::int64_t cost = currency == Currency::eDarkElixir ? 20000 : 300000 + 100000 * i;
        v.buildings.push_back({BuildingKind::eDefence, {41, 4 + 3 * i}, 6, currency, cost, kHourMs});
    }
    for (const WallPiece& piece : WallRing(16, 28, 8))
        v.walls.push_back(piece);
    // A few of other levels outside the ring, towards the top.
    for (int i = 0; i < 4; ++i)
        v.walls.push_back({{12 + 3 * i, 10}, i < 2 ? 6 : 7});
    for (int i = 0; i < 2; ++i)
        v.walls.push_back({{10, 14 + 3 * i}, 9 + i});
    return v;
}

void Village::Advance(std::int64_t fromMs, std::int64_t toMs)
{
    const std::int64_t passed = std::max<std::int64_t>(toMs - fromMs, 0);
    for (Collector& c : collectors) {
        // Whole units only, the rest of the time carried to the next step, so that many small
        // steps fill a collector as much as one large one.
        c.carryMs += passed * c.perHour;
        const std::int64_t units = c.carryMs / kHourMs;
        c.carryMs %= kHourMs;
        c.stored = std::min(c.stored + units, c.capacity);
    }
}

int Village::FreeBuilders(std::int64_t nowMs) const
{
    const auto busy = std::count_if(buildings.begin(), buildings.end(),
                                    [nowMs](const Building& b) { return b.busyUntilMs > nowMs; });
    return std::max(builders - static_cast<int>(busy), 0);
}

void Village::Collect(Collector& collector)
{
    collector.stored -= stores.Add(collector.currency, collector.stored);
}

std::int64_t Village::WallCost(int level)
{
    switch (level) {
    case 6: return 200000;
    case 7: return 500000;
    case 8: return 1000000;
    case 9: return 3000000;
    case 10: return 4000000;
    default: return 5000000;
    }
}

bool Village::Upgrade(Building& building, std::int64_t nowMs)
{
    if (building.busyUntilMs > nowMs || FreeBuilders(nowMs) == 0 ||
        stores[building.currency] < building.upgradeCost)
        return false;
    stores.Add(building.currency, -building.upgradeCost);
    building.busyUntilMs = nowMs + building.upgradeMs;
    ++building.level;
    building.upgradeCost += building.upgradeCost / 4;
    return true;
}

bool Village::UpgradeWall(WallPiece& wall, Currency currency)
{
    const std::int64_t cost = WallCostNow(wall.level);
    if (stores[currency] < cost)
        return false;
    stores.Add(currency, -cost);
    ++wall.level;
    return true;
}

bool Village::Boost(Building& building, std::int64_t nowMs)
{
    if (gems < kBoostGems)
        return false;
    gems -= kBoostGems;
    building.boostedUntilMs = std::max(building.boostedUntilMs, nowMs) + kBoostMs;
    return true;
}

} // namespace Standin::Game
