#include "assistant/settings/CombatMapInfo.h"

#include "assistant/settings/CombatMapGrid.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

using namespace Ravelin;

namespace {

// Defences counted by name: the kind, the levels that count and the prefix of the name.
struct SDefenseKind {
    EBuildingType type;
    std::int32_t lowestLevel;
    std::int32_t highestLevel;
    const char* prefix;
};

constexpr std::array<SDefenseKind, 5> kDefenseKinds = {{
    {eWizardTower, 6, 8, "wizard"},
    {eXBow, 1, 4, "xbow"},
    {eInfernoTower, 1, 3, "inferno"},
    {eMortar, 6, 8, "mortar"},
    {eWall, 6, 12, "wall"},
}};

// The names that carry a weight. Walls of levels 11 and 12 are counted and reported, but they
// do not add to the value.
constexpr std::pair<const char*, std::int32_t SDefenseInfo::*> kDefenseWeights[] = {
    {"wizard6", &SDefenseInfo::wizard6},   {"wizard7", &SDefenseInfo::wizard7},
    {"wizard8", &SDefenseInfo::wizard8},   {"mortar6", &SDefenseInfo::mortar6},
    {"mortar7", &SDefenseInfo::mortar7},   {"mortar8", &SDefenseInfo::mortar8},
    {"xbow1", &SDefenseInfo::xbow1},       {"xbow2", &SDefenseInfo::xbow2},
    {"xbow3", &SDefenseInfo::xbow3},       {"xbow4", &SDefenseInfo::xbow4},
    {"inferno1", &SDefenseInfo::inferno1}, {"inferno2", &SDefenseInfo::inferno2},
    {"inferno3", &SDefenseInfo::inferno3}, {"wall6", &SDefenseInfo::wall6},
    {"wall7", &SDefenseInfo::wall7},       {"wall8", &SDefenseInfo::wall8},
    {"wall9", &SDefenseInfo::wall9},       {"wall10", &SDefenseInfo::wall10},
};

// A base shows at most three x-bows; more read from a screenshot are misrecognitions.
constexpr std::int32_t kMostXBows = 3;

Tamsel::String LevelName(const char* prefix, std::int32_t level)
{
    Tamsel::String name(prefix);
    name += std::to_string(level).c_str();
    return name;
}

Tamsel::String DefenseName(const SBuildingInfo& building)
{
    for (const SDefenseKind& kind : kDefenseKinds) {
        if (building.type == kind.type && building.level >= kind.lowestLevel && building.level <= kind.highestLevel)
            return LevelName(kind.prefix, building.level);
    }
    return {};
}

// Keeps at most three x-bows, the highest levels first. Once the fourth level's count alone uses
// up the three, the lower levels are left as they were.
void LimitXBows(CombatMapInfo::CountByName& counts)
{
    std::array<std::int32_t*, 4> byLevel{};
    std::int32_t total = 0;
    for (std::int32_t level = 1; level <= 4; ++level) {
        std::int32_t& count = counts[LevelName("xbow", level)];
        count = std::min(count, kMostXBows);
        byLevel[level - 1] = &count;
        total += count;
    }
    if (total <= kMostXBows)
        return;
    std::int32_t remaining = kMostXBows - *byLevel[3];
    for (int level = 3; level >= 1 && remaining != 0; --level) {
        std::int32_t& count = *byLevel[level - 1];
        count = std::min(remaining, count);
        remaining -= count;
    }
}

bool MatchesLevel(const SBuildingInfo& building, EBuildingType type, std::int32_t level)
{
    return building.type == type && (level == 0 || building.level == level);
}

} // namespace

CombatMapInfo::CombatMapInfo() { InitDeployPointGroups(); }

CombatMapInfo::~CombatMapInfo() = default;

bool CombatMapInfo::FindTownHall(std::int32_t& level, SSize& position) const
{
    for (const SBuildingInfo& building : buildings) {
        if (building.type == eTownHall) {
            level = building.level;
            position = {building.screenX, building.screenY};
            return true;
        }
    }
    level = 0;
    position = {0, 0};
    return false;
}

std::int32_t CombatMapInfo::CountBuildings(EBuildingType type, std::int32_t level) const
{
    return static_cast<std::int32_t>(std::count_if(buildings.begin(), buildings.end(), [&](const SBuildingInfo& b) {
        return MatchesLevel(b, type, level);
    }));
}

CombatMapInfo::PositionList CombatMapInfo::GetBuildingPositions(EBuildingType type, std::int32_t level) const
{
    PositionList positions;
    for (const SBuildingInfo& building : buildings) {
        if (MatchesLevel(building, type, level))
            positions.push_back({building.screenX, building.screenY});
    }
    return positions;
}

std::int32_t CombatMapInfo::CountDefenses(const SDefenseInfo& weights, CountByName& counts) const
{
    for (const SBuildingInfo& building : buildings) {
        const Tamsel::String name = DefenseName(building);
        if (!name.empty())
            ++counts[name];
    }
    LimitXBows(counts);

    std::int32_t value = 0;
    for (const auto& [name, weight] : kDefenseWeights) {
        const auto found = counts.find(name);
        if (found != counts.end())
            value += found->second * (weights.*weight);
    }
    return value;
}

std::int32_t CombatMapInfo::DistanceToBorder(const cv::Point& cell)
{
    using AttackGrid::kEdge;
    return std::min({cell.x, std::abs(kEdge - cell.x), cell.y, std::abs(kEdge - cell.y)});
}
