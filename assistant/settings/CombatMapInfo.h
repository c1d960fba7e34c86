#pragma once

#include "assistant/recognition/Geometry.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "records/SDropPoint.h"
#include "records/SettingsRecords.h"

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
        // single: 0 <, 1 <=, 2 ==, 3 >, 4 >=, others anything; run: 0 open, 1 closed, 2 to 4 nothing,
        // others anything
        std::int32_t compare = 5;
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

    // The three numbers of SDeployPointGroup::PickSpreadPoints, each named where it is passed: two
    // are fractions, so a bare number in the wrong place would compile and drop elsewhere.
    struct SpreadStart {
        explicit SpreadStart(float fraction) : fraction(fraction) {}
        float fraction; // of the way along the group
    };
    struct SpreadStep {
        explicit SpreadStep(std::int32_t points) : points(points) {}
        std::int32_t points;
    };
    struct SpreadShare {
        explicit SpreadShare(float fraction) : fraction(fraction) {}
        float fraction; // of the group's points
    };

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
        bool PickSpreadPoints(Ravelin::DropPointList& out, SpreadStart start, SpreadStep step, SpreadShare share,
                              Tamsel::RandomSource& random) const;
        // Appends one point at or after the fraction `fraction` of the way along, by up to half of
        // `spread`. A negative fraction is refused (logged, nothing appended, false).
        bool PickPoint(Ravelin::DropPointList& out, float fraction, float spread, Tamsel::RandomSource& random) const;
    };

    // When and how many troops of one kind go down. `startBatch` is the first batch in which the
    // troop may go; for the timed kind it is the start time in milliseconds.
    struct STroopDropPolicy : public Tamsel::Object {
        std::int32_t priority = 0;
        std::int32_t startBatch = 0;
        std::int32_t maxPerDirection = 20;
        std::int32_t dropped = 0;
        std::int32_t subGroupCount = 1;
        std::int32_t delayTimeAfter = 300; // milliseconds
        bool scatter = true;
        bool averagePerDir = false;
        std::int32_t minDropPerPoint = 1;

        STroopDropPolicy() = default;
        STroopDropPolicy(std::int32_t priority, std::int32_t startBatch, std::int32_t subGroupCount,
                         std::int32_t maxPerDirection, bool scatter, std::int32_t delayTimeAfter, bool averagePerDir,
                         std::int32_t minDropPerPoint);

        // May the troop be dropped now, in drop batch `batch`, `timeMs` into the attack.
        virtual bool Enabled(ICombatSenses& senses, std::int32_t batch, std::int32_t timeMs);
        // May more troops of this kind go down: below `limit`, or below `maxPerDirection` for -1.
        virtual bool CanDropTroop(std::int32_t limit);
        // How many go down in the next drop; counts them as dropped. Drops of five or more are
        // sometimes a fifth larger, so the pattern is harder to tell from a player's.
        std::int32_t NextDropCount(Tamsel::RandomSource& random);
    };

    // Enabled once the attack has run for `startBatch` milliseconds.
    struct STroopDropPolicyTime : public STroopDropPolicy {
        STroopDropPolicyTime(std::int32_t priority, std::int32_t startMs);

        bool Enabled(ICombatSenses& senses, std::int32_t batch, std::int32_t timeMs) override;
    };

    // A hero's ability, enabled once the hero's health bar under its large icon has fallen to
    // `healthPercent`.
    struct STroopDropPolicyHealth : public STroopDropPolicy {
        std::int32_t healthPercent = 0;
        Tamsel::String iconName; // sub-scene of the hero's large combat icon
        SRect iconRect;          // where the icon was found; empty until then

        STroopDropPolicyHealth(const Tamsel::String& iconName, std::int32_t healthPercent);

        bool Enabled(ICombatSenses& senses, std::int32_t batch, std::int32_t timeMs) override;
        bool CanDropTroop(std::int32_t limit) override;
    };

    using PolicyPtr = std::unique_ptr<STroopDropPolicy>;
    using PolicyMap = Tamsel::Map<Tamsel::String, PolicyPtr>;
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
    // The border point a collector's troops should start from: the nearest border line, keeping
    // away from the bottom corner.
    static cv::Point NearestBorderPoint(const cv::Point& cell);

    // The ordinary troops' policies from the tuning table (by row), named with the application's
    // troop keys. An empty table keeps every policy; otherwise all policies are replaced. Rows
    // naming no known troop are skipped (logged).
    void InitTroopDropPolicy(const Ravelin::MapTroopParams& tune);
    // The same, then with two directions or more each troop that is spread evenly gets at most its
    // share of the troops at hand (`troopCounts` by troop name) per direction.
    void InitTroopDropPolicyWithTroopCount(const Ravelin::MapTroopParams& tune, const CountByName& troopCounts,
                                           std::int32_t directions);
    // The heroes' and clan castle's policies for an ordinary attack. Out-of-range drop times and
    // skill choices are clamped and written back into `settings`.
    void InitHeroDropPolicy(Ravelin::SCOCSettings& settings, bool dropBK, bool dropAQ, bool dropCastle);
    // The same for the attack on a town hall outside the walls: everything as early as possible.
    void InitHeroDropPolicyETH(const Ravelin::SCOCSettings& settings);

    // The attack plan for the accepted target: each group's weight (how much worth lies near it),
    // the town-hall group and, for an inactive base, the drop points in front of the collectors.
    // Draws its findings on `scene` when one is given. Returns "key:weight " for every group that
    // weighs something, in key order. Without a town hall on the grid the town-hall group stays
    // what it was for the previous target.
    Tamsel::String CalculateDeployPointGroupsWeight(ICombatSenses& senses, GameScene* scene, bool inactive);
    // Rebuilds `townHallGroup` for a town hall at grid cell (x, y) in group `key`'s region. A key
    // that names no group is refused (logged, false, the group unchanged).
    bool SetTownHallGroup(std::int32_t key, std::int32_t x, std::int32_t y);

    Ravelin::BuildingInfoList buildings;
    DeployGroupMap deployGroups;
    Ravelin::DropPointList dropPointsCollector;
    SDeployPointGroup townHallGroup;
    float avgCollectorBorderDistance = 0;
    cv::Point villageCenter{0, 0}; // grid centre of the village's bounds
    SRect villageBounds;           // grid bounds of the village's buildings
    PolicyMap policies;

private:
    void InitDeployPointGroups();
    void _SetPolicy(const Tamsel::String& name, PolicyPtr policy);
    void _RemoveHeroPolicies();
    void _WeighGroups(const Tamsel::Map<std::int32_t, std::int32_t>& typeWeights, GameScene* scene,
                      Tamsel::String& summary);
    void _FindCollectorDropPoints();
    void _MeasureCollectors(GameScene* scene);
};
