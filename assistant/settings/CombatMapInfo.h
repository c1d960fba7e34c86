#pragma once

#include "assistant/recognition/Geometry.h"
#include "assistant/settings/SDropPoint.h"
#include "assistant/settings/SettingsRecords.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <memory>

class GameScene;
class ICombatSenses;

namespace Tamsel {
class RandomSource;
}

namespace Ravelin {

// The building kinds that the attack map interprets.
inline constexpr EBuildingType eTownHall{30};
inline constexpr EBuildingType eWizardTower{31};
inline constexpr EBuildingType eXBow{32};
inline constexpr EBuildingType eInfernoTower{33};
inline constexpr EBuildingType eMortar{37};
inline constexpr EBuildingType eGoldMine{38};
inline constexpr EBuildingType eElixirCollector{39};
inline constexpr EBuildingType eDarkElixirDrill{40};
inline constexpr EBuildingType eWall{41};
inline constexpr EBuildingType eGoldStorage{42};
inline constexpr EBuildingType eElixirStorage{43};
inline constexpr EBuildingType eDarkElixirStorage{44};

// One building recognised on the target's screenshot.
struct SBuildingInfo {
    EBuildingType type{};
    std::int32_t level = 0;
    std::int32_t screenX = 0; // anchor point in screenshot pixels, as the recognising state chose it
    std::int32_t screenY = 0;
    std::int32_t gridX = 0; // grid cell and its distance to the border, filled by the weighting
    std::int32_t gridY = 0;
    std::int32_t borderDistance = 0;

    bool operator==(const SBuildingInfo&) const = default;
};

using BuildingInfoList = Tamsel::Vector<SBuildingInfo>;
using DropPointList = Tamsel::Vector<SDropPoint>;

} // namespace Ravelin

// The model of one attack on the target village's 44 x 44 attack grid: the recognised buildings,
// eight deploy-point groups (four corners and four edges of the village diamond) whose drop points
// face into the village, the town-hall group, the drop points in front of resource collectors, and
// the troop-drop policies by troop name.
//
// The robot holds one for its whole life; only the robot thread touches it, so it takes no locks.
// It owns its policies and cannot be copied.
class CombatMapInfo {
public:
    static constexpr std::int32_t kGroupCount = 8;

    // One axis of a stretch of the grid: a single value (compared as `compare` says) or a run.
    struct SCoordRange {
        bool single = true;
        std::int32_t from = 0;
        std::int32_t to = 0;      // last coordinate of a run; ignored when single
        std::int32_t compare = 5; // single: 0 <, 1 <=, 2 ==, 3 >, 4 >=; run: 0 open, 1 closed; else any
        bool reverse = false;     // expand the run from `to` down to `from`

        SCoordRange() = default;
        SCoordRange(bool single, std::int32_t compare, std::int32_t from, std::int32_t to, bool reverse);

        bool Contains(std::int32_t value) const;
    };

    struct SCoordRangeXY {
        SCoordRange x;
        SCoordRange y;

        bool Contains(const cv::Point& point) const;
        std::int32_t Distance(const cv::Point& point) const;
        // The stretch's points, pointing into the village as group `key` does.
        Ravelin::DropPointList GetPoints(std::int32_t key) const;
    };

    using CoordRangeList = Tamsel::Vector<SCoordRangeXY>;

    // A corner or an edge of the village: the region it serves and the drop points along its border.
    struct SDeployPointGroup {
        std::int32_t key = 0;
        std::int32_t left = 0; // region: left and top inclusive, right and bottom exclusive
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        CoordRangeList ranges;
        std::int32_t weight = 0; // how much loot lies near this side for the current target
        std::int32_t targetX = 0; // town-hall group only: the town hall and the way to it
        std::int32_t targetY = 0;
        std::int32_t midX = 0;
        std::int32_t midY = 0;
        Ravelin::DropPointList points;

        bool ContainsCell(const cv::Point& cell) const;

        // Rebuilds `points` from `ranges`.
        void ExpandPoints();

        // Appends about `share` of the points, every `step`-th from the fraction `start` of the way
        // along, each with a chance of eight in ten. True when `out` holds a point afterwards. A step
        // below 1 or a negative start is refused (logged, nothing appended, false).
        bool PickSpreadPoints(Ravelin::DropPointList& out, float start, std::int32_t step, float share,
                              Tamsel::RandomSource& random) const;
        // Appends one point at or after the fraction `fraction` of the way along, by up to half of
        // `spread`. A negative fraction is refused (logged, nothing appended, false).
        bool PickPoint(Ravelin::DropPointList& out, float fraction, float spread, Tamsel::RandomSource& random) const;
    };

    using DeployGroupMap = Tamsel::Map<std::int32_t, SDeployPointGroup>;
    using CountByName = Tamsel::Map<Tamsel::String, std::int32_t>;
    using PositionList = Tamsel::Vector<SSize>;

    CombatMapInfo();
    ~CombatMapInfo();
    CombatMapInfo(const CombatMapInfo&) = delete;
    CombatMapInfo& operator=(const CombatMapInfo&) = delete;

    // The first town hall in the list: its level and screen point. False (0 and (0, 0)) without one.
    bool FindTownHall(std::int32_t& level, SSize& position) const;
    // Buildings of a type at a level; level 0 stands for every level.
    std::int32_t CountBuildings(Ravelin::EBuildingType type, std::int32_t level) const;
    PositionList GetBuildingPositions(Ravelin::EBuildingType type, std::int32_t level) const;

    // Adds the defences that make a base dangerous to `counts` by name ("xbow3", "wall8" ...) and
    // returns their value under `weights`.
    std::int32_t CountDefenses(const Ravelin::SDefenseInfo& weights, CountByName& counts) const;

    // Grid steps to the nearest border line.
    static std::int32_t DistanceToBorder(const cv::Point& cell);
    // Clockwise order of drop points along the border, group by group.
    static bool DropPointPerimeterLess(const Ravelin::SDropPoint& a, const Ravelin::SDropPoint& b);

    Ravelin::BuildingInfoList buildings;
    DeployGroupMap deployGroups;
    Ravelin::DropPointList dropPointsCollector;
    SDeployPointGroup townHallGroup;
    float avgCollectorBorderDistance = 0;
    cv::Point villageCenter{0, 0}; // grid centre of the village's bounds
    SRect villageBounds;           // grid bounds of the village's buildings

private:
    void InitDeployPointGroups();
};
