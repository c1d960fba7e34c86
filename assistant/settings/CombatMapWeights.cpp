#include "assistant/settings/CombatMapGrid.h"
#include "assistant/settings/CombatMapInfo.h"
#include "assistant/settings/CombatSenses.h"

#include "assistant/recognition/GameScene.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace Ravelin;
using AttackGrid::kBottomCornerLimit;
using AttackGrid::kEdge;

namespace {

using TypeWeights = Tamsel::Map<std::int32_t, std::int32_t>;

// Troops dropped in front of a collector closer than this to one already chosen would attack the
// same one.
constexpr double kCollectorSpacing = 4.2;
// Collectors deeper inside than this are not worth a drop point of their own.
constexpr std::int32_t kCollectorReach = 15;

constexpr int kFontFace = 1;
constexpr double kFontScale = 1.0;
constexpr int kLineThickness = 1;
constexpr int kLineType = 8;

struct SColor {
    int red;
    int green;
    int blue;
};
constexpr SColor kRed{255, 0, 0};
constexpr SColor kBlue{0, 0, 255};
constexpr SColor kYellow{255, 255, 0};

void DrawLabel(GameScene& scene, const std::string& text, const cv::Point& origin, const SColor& color)
{
    scene.DrawText(Tamsel::String(text.c_str()), origin, color.red, color.green, color.blue, kFontFace, kFontScale,
                   kLineThickness, kLineType);
}

// How much the player wants each resource: a preferred one counts more, and so does the town hall,
// whose loot holds some of every kind.
struct SFactors {
    std::int32_t gold = 1;
    std::int32_t elixir = 1;
    std::int32_t dark = 1;
    std::int32_t hall = 1;
};

SFactors FactorsFor(std::int32_t resourcePriority)
{
    SFactors factors;
    switch (resourcePriority) {
    case 1: factors.gold = 3, factors.hall = 3; break;
    case 2: factors.elixir = 3, factors.hall = 3; break;
    case 3: factors.dark = 5, factors.hall = 3; break;
    default: break;
    }
    return factors;
}

// The worth of each building kind for this target. An inactive base's storages hold little: its
// loot lies in the collectors.
TypeWeights WeightsByType(std::int32_t matchKind, std::int32_t resourcePriority, bool inactive)
{
    TypeWeights weights = {{eTownHall, 0},      {eGoldMine, 0},      {eElixirCollector, 0},  {eDarkElixirDrill, 0},
                           {eGoldStorage, 0},   {eElixirStorage, 0}, {eDarkElixirStorage, 0}};
    const bool forLoot = (matchKind & ICombatSenses::kMatchedForLoot) != 0;
    const bool forTownHall =
        (matchKind & (ICombatSenses::kMatchedForTownHallLevel | ICombatSenses::kMatchedForTownHallOutside)) != 0;
    const SFactors f = FactorsFor(resourcePriority);
    if (forLoot) {
        weights[eTownHall] = f.hall * (forTownHall ? (inactive ? 300 : 500) : 10);
        weights[eGoldMine] = f.gold * 10;
        weights[eElixirCollector] = f.elixir * 10;
        weights[eDarkElixirDrill] = f.dark * 15;
        weights[eGoldStorage] = f.gold * (inactive ? 5 : 50);
        weights[eElixirStorage] = f.elixir * (inactive ? 5 : 50);
        weights[eDarkElixirStorage] = f.dark * (inactive ? 5 : 75);
    } else if (forTownHall) {
        weights[eTownHall] = f.hall * 100;
    }
    return weights;
}

std::int32_t WeightOf(const TypeWeights& weights, EBuildingType type)
{
    const auto found = weights.find(type);
    return found == weights.end() ? 0 : found->second;
}

// A building's grid cell. The anchor of every building but the town hall lies one cell above and
// left of the cell it stands on.
cv::Point CellOf(const SBuildingInfo& building)
{
    const cv::Point cell = AttackGrid::ScreenToGameGrid({building.screenX, building.screenY});
    return building.type == eTownHall ? cell : cell + cv::Point(1, 1);
}

bool IsCollector(EBuildingType type)
{
    return type == eGoldMine || type == eElixirCollector || type == eDarkElixirDrill;
}

// Town halls hold loot of every kind, so they get a drop point like the collectors.
bool IsCollectorTarget(EBuildingType type) { return type == eTownHall || IsCollector(type); }

// A drop point on the border line `point` lies on, pointing into the village, keyed by its edge.
SDropPoint EdgeDropPoint(const cv::Point& point)
{
    SDropPoint drop;
    drop.x = static_cast<std::int8_t>(point.x);
    drop.y = static_cast<std::int8_t>(point.y);
    const auto face = [&drop](std::int8_t dx, std::int8_t dy, std::int8_t key) {
        drop.dx = dx;
        drop.dy = dy;
        drop.key = key;
    };
    if (point.x == 0)
        face(1, 0, 7);
    else if (point.x == kEdge)
        face(-1, 0, 3);
    else if (point.y == 0)
        face(0, 1, 1);
    else if (point.y == kEdge)
        face(0, -1, 5);
    return drop;
}

double Distance(double x0, double y0, double x1, double y1) { return std::hypot(x0 - x1, y0 - y1); }

struct SMeanAndDeviation {
    double mean = 0;
    double deviation = 0;
};

SMeanAndDeviation Spread(const Tamsel::Vector<double>& values)
{
    SMeanAndDeviation result;
    for (const double value : values)
        result.mean += value;
    result.mean /= static_cast<double>(values.size());
    double squares = 0;
    for (const double value : values)
        squares += (value - result.mean) * (value - result.mean);
    result.deviation = std::sqrt(squares / static_cast<double>(values.size()));
    return result;
}

// The group a corner's town hall is best attacked from: the corner itself when the hall is about
// as near one edge as the other, else the nearer edge.
std::int32_t TownHallEdge(std::int32_t corner, std::int32_t x, std::int32_t y)
{
    const std::int32_t toXBorder = std::min(x, std::abs(kEdge - x));
    const std::int32_t toYBorder = std::min(y, std::abs(kEdge - y));
    if (std::abs(toXBorder - toYBorder) <= 1)
        return corner;
    if (toXBorder < toYBorder)
        return corner == 2 ? 3 : 7;
    return corner == 6 ? 5 : 1;
}

} // namespace

Tamsel::String CombatMapInfo::CalculateDeployPointGroupsWeight(ICombatSenses& senses, GameScene* scene, bool inactive)
{
    const TypeWeights weights = WeightsByType(senses.GetMatchKind(), senses.GetResourcePriority(), inactive);
    for (SBuildingInfo& building : buildings) {
        const cv::Point cell = CellOf(building);
        building.gridX = cell.x;
        building.gridY = cell.y;
    }
    Tamsel::String summary;
    _WeighGroups(weights, scene, summary);

    dropPointsCollector.clear();
    if (inactive) {
        _FindCollectorDropPoints();
        _MeasureCollectors(scene);
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "dropPointsCollector: " << dropPointsCollector.size());
    return summary;
}

void CombatMapInfo::_WeighGroups(const TypeWeights& weights, GameScene* scene, Tamsel::String& summary)
{
    for (auto& [key, group] : deployGroups) {
        group.weight = 0;
        for (SDropPoint& point : group.points) {
            point.inwardSteps = 0; // a new target: its deploy area is not measured yet
            point.key = static_cast<std::int8_t>(key);
        }
        for (SBuildingInfo& building : buildings) {
            const cv::Point cell(building.gridX, building.gridY);
            if (!group.ContainsCell(cell))
                continue;
            building.borderDistance = DistanceToBorder(cell);
            if (scene) {
                DrawLabel(*scene, std::to_string(building.borderDistance),
                          {building.screenX - 25, building.screenY + 18}, kRed);
            }
            // A building on the border counts in full, one in the centre not at all.
            group.weight += (AttackGrid::kCentre - building.borderDistance) * WeightOf(weights, building.type);
            if (building.type == eTownHall)
                SetTownHallGroup(key, cell.x, cell.y);
        }
        if (group.weight != 0) {
            std::ostringstream entry;
            entry << key << ':' << group.weight << ' ';
            summary += entry.str().c_str();
        }
    }
}

bool CombatMapInfo::SetTownHallGroup(std::int32_t key, std::int32_t x, std::int32_t y)
{
    const auto corner = deployGroups.find(key);
    if (corner == deployGroups.end()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "No deploy-point group " << key << " for the town hall at " << x << ","
                                                                      << y);
        return false;
    }
    townHallGroup.points.clear();
    if (key % 2 == 0) {
        const std::int32_t edge = key == 4 ? key : TownHallEdge(key, x, y);
        if (edge == key)
            townHallGroup = corner->second;
        key = edge;
    }
    if (key % 2 == 1) {
        // Six points on the edge, starting a little before the town hall.
        const bool alongX = key == 1 || key == 5;
        const std::int32_t across = key == 1 || key == 7 ? 0 : kEdge;
        const std::int32_t first = std::max((alongX ? x : y) - 3, 0);
        // The edges that meet at the bottom corner run under the troop bar, where a tap drops nothing.
        const std::int32_t last = across == kEdge ? kBottomCornerLimit : kEdge;
        for (std::int32_t i = 0; i < 6; ++i) {
            const std::int32_t along = std::min(first + i, last);
            SDropPoint point;
            point.x = static_cast<std::int8_t>(alongX ? along : across);
            point.y = static_cast<std::int8_t>(alongX ? across : along);
            townHallGroup.points.push_back(point);
        }
    }
    townHallGroup.targetX = x;
    townHallGroup.targetY = y;
    const SDropPoint& middle = townHallGroup.points[townHallGroup.points.size() / 2];
    townHallGroup.midX = (middle.x + x) / 2;
    townHallGroup.midY = (middle.y + y) / 2;
    return true;
}

cv::Point CombatMapInfo::NearestBorderPoint(const cv::Point& cell)
{
    const std::int32_t toXBorder = std::min(std::abs(kEdge - cell.x), cell.x);
    const std::int32_t toYBorder = std::min(std::abs(kEdge - cell.y), cell.y);
    if (toXBorder < toYBorder) {
        const std::int32_t x = toXBorder == cell.x ? 0 : kEdge;
        return {x, x == kEdge ? std::min(cell.y, kBottomCornerLimit) : cell.y};
    }
    const std::int32_t y = toYBorder == cell.y ? 0 : kEdge;
    return {y == kEdge ? std::min(cell.x, kBottomCornerLimit) : cell.x, y};
}

void CombatMapInfo::_FindCollectorDropPoints()
{
    Ravelin::DropPointList chosen;
    for (const SBuildingInfo& building : buildings) {
        if (!IsCollectorTarget(building.type) || building.borderDistance >= kCollectorReach)
            continue;
        const cv::Point border = NearestBorderPoint({building.gridX, building.gridY});
        const bool crowded = std::any_of(chosen.begin(), chosen.end(), [&](const SDropPoint& point) {
            return CalcDistance({point.x, point.y}, border) < kCollectorSpacing;
        });
        if (!crowded)
            chosen.push_back(EdgeDropPoint(border));
    }
    std::stable_sort(chosen.begin(), chosen.end(), DropPointPerimeterLess);
    dropPointsCollector = std::move(chosen);
}

void CombatMapInfo::_MeasureCollectors(GameScene* scene)
{
    Tamsel::Vector<double> borderDistances;
    Tamsel::Vector<cv::Point> cells;
    for (const SBuildingInfo& building : buildings) {
        if (IsCollector(building.type)) {
            borderDistances.push_back(building.borderDistance);
            cells.emplace_back(building.gridX, building.gridY);
        }
    }
    if (cells.empty()) {
        avgCollectorBorderDistance = 0;
        return;
    }
    float sum = 0;
    for (const double distance : borderDistances)
        sum += static_cast<float>(distance);
    avgCollectorBorderDistance = sum / static_cast<float>(cells.size());
    if (!scene)
        return;

    // How the collectors lie: spread along the border or bunched, around their own middle or the
    // village's centre. Shown on the screenshot for the player.
    double centroidX = 0;
    double centroidY = 0;
    for (const cv::Point& cell : cells) {
        centroidX += cell.x;
        centroidY += cell.y;
    }
    centroidX /= static_cast<double>(cells.size());
    centroidY /= static_cast<double>(cells.size());
    Tamsel::Vector<double> toCentroid;
    Tamsel::Vector<double> toCentre;
    for (const cv::Point& cell : cells) {
        toCentroid.push_back(Distance(cell.x, cell.y, centroidX, centroidY));
        toCentre.push_back(Distance(cell.x, cell.y, villageCenter.x, villageCenter.y));
    }
    const SMeanAndDeviation border = Spread(borderDistances);
    const SMeanAndDeviation centroid = Spread(toCentroid);
    const SMeanAndDeviation centre = Spread(toCentre);

    std::ostringstream line;
    line << avgCollectorBorderDistance << ' ' << border.deviation;
    DrawLabel(*scene, line.str(), {5, 350}, kBlue);
    line.str({});
    line << centroid.mean;
    DrawLabel(*scene, line.str(), {5, 370}, kRed);
    line.str({});
    line << villageCenter.x << ':' << villageCenter.y << ", " << centre.mean << ' ' << centre.deviation;
    DrawLabel(*scene, line.str(), {5, 390}, kYellow);
    scene->DrawCircle(AttackGrid::GameGridToScreen(villageCenter), 7, kYellow.red, kYellow.green, kYellow.blue, 2,
                      kLineType);
}
