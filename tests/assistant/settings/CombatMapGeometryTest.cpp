#include "assistant/settings/CombatMapInfo.h"
#include "tests/assistant/settings/CombatMapTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Ravelin;
using Range = CombatMapInfo::SCoordRange;
using RangeXY = CombatMapInfo::SCoordRangeXY;

SDropPoint Point(int x, int y, int dx = 0, int dy = 0, int key = 0)
{
    SDropPoint point;
    point.x = static_cast<std::int8_t>(x);
    point.y = static_cast<std::int8_t>(y);
    point.dx = static_cast<std::int8_t>(dx);
    point.dy = static_cast<std::int8_t>(dy);
    point.key = static_cast<std::int8_t>(key);
    return point;
}

SBuildingInfo Building(EBuildingType type, std::int32_t level, std::int32_t x = 0, std::int32_t y = 0)
{
    SBuildingInfo building;
    building.type = type;
    building.level = level;
    building.screenX = x;
    building.screenY = y;
    return building;
}

TEST(CombatMapGroups, EightGroupsAlongTheBorderFacingInwards)
{
    struct Expected {
        int key;
        std::size_t count;
        std::pair<int, int> first;
        std::pair<int, int> last;
        int dx;
        int dy;
    };
    const Expected table[] = {
        {0, 17, {0, 0}, {0, 8}, 1, 1},     {1, 22, {11, 0}, {32, 0}, 0, 1},
        {2, 17, {36, 0}, {44, 8}, -1, 1},  {3, 22, {44, 11}, {44, 32}, -1, 0},
        {4, 8, {33, 44}, {44, 33}, -1, -1}, {5, 22, {32, 44}, {11, 44}, 0, -1},
        {6, 17, {0, 36}, {8, 44}, 1, -1},  {7, 22, {0, 32}, {0, 11}, 1, 0},
    };
    const CombatMapInfo map;
    ASSERT_EQ(map.deployGroups.size(), 8u);
    std::size_t total = 0;
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.key);
        const CombatMapInfo::SDeployPointGroup& group = map.deployGroups.at(expected.key);
        EXPECT_EQ(group.key, expected.key);
        ASSERT_EQ(group.points.size(), expected.count);
        const auto coordinates = Coordinates(group.points);
        EXPECT_EQ(coordinates.front(), expected.first);
        EXPECT_EQ(coordinates.back(), expected.last);
        EXPECT_EQ(std::set(coordinates.begin(), coordinates.end()).size(), coordinates.size()) << "a point twice";
        for (const SDropPoint& point : group.points) {
            EXPECT_EQ(point, Point(point.x, point.y, expected.dx, expected.dy)) << int(point.x) << "," << int(point.y);
            // Nothing on the two edges that meet at the bottom corner goes beyond 36.
            EXPECT_FALSE(point.x == 44 && point.y > 36);
            EXPECT_FALSE(point.y == 44 && point.x > 36);
        }
        total += group.points.size();
    }
    EXPECT_EQ(total, 147u);

    // The bottom corner turns at (36, 44) and comes back up the other edge.
    const auto bottom = Coordinates(map.deployGroups.at(4).points);
    EXPECT_EQ(bottom[3], std::make_pair(36, 44));
    EXPECT_EQ(bottom[4], std::make_pair(44, 36));
}

TEST(CombatMapGroups, RegionsCoverEveryCellOfTheVillage)
{
    const CombatMapInfo map;
    for (int x = 0; x < 44; ++x) {
        for (int y = 0; y < 44; ++y) {
            const bool covered = std::any_of(map.deployGroups.begin(), map.deployGroups.end(),
                                             [&](const auto& entry) { return entry.second.ContainsCell({x, y}); });
            EXPECT_TRUE(covered) << x << "," << y;
        }
    }
    EXPECT_FALSE(map.deployGroups.at(0).ContainsCell({11, 0})) << "right and bottom are exclusive";
}

TEST(CombatMapRanges, ContainsByCompareKind)
{
    struct Case {
        Range range;
        std::vector<int> inside;
        std::vector<int> outside;
    };
    const Case table[] = {
        {Range(true, 0, 4, 0, false), {3, -10}, {4, 5}},
        {Range(true, 1, 4, 0, false), {3, 4}, {5}},
        {Range(true, 2, 4, 0, false), {4}, {3, 5}},
        {Range(true, 3, 4, 0, false), {5}, {3, 4}},
        {Range(true, 4, 4, 0, false), {4, 5}, {3}},
        {Range(), {-100, 0, 100}, {}},
        {Range(false, 0, 3, 5, false), {4}, {2, 3, 5, 6}},
        {Range(false, 1, 3, 5, false), {3, 4, 5}, {2, 6}},
        {Range(false, 2, 3, 5, false), {}, {3, 4, 5}},
        {Range(false, 4, 3, 5, false), {}, {3, 4, 5}},
        {Range(false, 5, 3, 5, false), {-1, 4, 99}, {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "single " << c.range.single << " compare " << c.range.compare);
        for (int v : c.inside)
            EXPECT_TRUE(c.range.Contains(v)) << v;
        for (int v : c.outside)
            EXPECT_FALSE(c.range.Contains(v)) << v;
    }

    const RangeXY edge{Range(false, 1, 11, 32, false), Range(true, 2, 0, 0, false)};
    EXPECT_TRUE(edge.Contains({20, 0}));
    EXPECT_FALSE(edge.Contains({20, 1}));
    EXPECT_FALSE(edge.Contains({33, 0}));
}

TEST(CombatMapRanges, DistanceFromTheFixedAxisOrTheCentre)
{
    const RangeXY alongX{Range(false, 1, 11, 32, false), Range(true, 2, 44, 44, false)};
    const RangeXY alongY{Range(true, 2, 44, 44, false), Range(false, 1, 11, 32, false)};
    const RangeXY area{Range(false, 1, 0, 9, false), Range(false, 1, 10, 21, false)};
    const std::tuple<RangeXY, cv::Point, int> table[] = {
        {alongX, {20, 40}, 4},  {alongX, {0, 50}, 6},   {alongY, {40, 0}, 4},
        {alongY, {47, 20}, 3},  {area, {4, 15}, 0},     {area, {0, 0}, 9}, // centre (4, 15): (4 + 15) / 2
        {area, {-3, 15}, 3},    {area, {4, 14}, 0},
    };
    for (const auto& [range, point, expected] : table)
        EXPECT_EQ(range.Distance(point), expected) << point;
}

TEST(CombatMapRanges, PointsOfOneOrTwoRuns)
{
    const RangeXY both{Range(false, 1, 1, 2, true), Range(false, 1, 5, 6, false)};
    EXPECT_EQ(Coordinates(both.GetPoints(3)),
              (std::vector<std::pair<int, int>>{{2, 5}, {2, 6}, {1, 5}, {1, 6}}));
    EXPECT_EQ(both.GetPoints(3).front(), Point(2, 5, -1, 0));

    const RangeXY one{Range(true, 2, 7, 0, true), Range(true, 2, 9, 0, false)};
    EXPECT_EQ(Coordinates(one.GetPoints(0)), (std::vector<std::pair<int, int>>{{7, 9}}));

    const RangeXY empty{Range(false, 1, 5, 4, false), Range(true, 2, 0, 0, false)};
    EXPECT_TRUE(empty.GetPoints(1).empty());

    EXPECT_EQ(one.GetPoints(8).front(), Point(7, 9, 0, 0)) << "an unknown key has no direction";
    EXPECT_EQ(one.GetPoints(-1).front(), Point(7, 9, 0, 0));
}

TEST(CombatMapRanges, PerimeterOrderIsClockwise)
{
    // One point of every group, shuffled; two points of one corner keep their order.
    DropPointList points = {
        Point(0, 20, 1, 0, 7),  Point(30, 44, 0, -1, 5), Point(44, 11, -1, 0, 3), Point(12, 0, 0, 1, 1),
        Point(0, 40, 1, -1, 6), Point(20, 0, 0, 1, 1),   Point(44, 30, -1, 0, 3), Point(0, 0, 1, 1, 0),
        Point(35, 44, -1, -1, 4), Point(0, 3, 1, 1, 0),  Point(12, 44, 0, -1, 5), Point(0, 30, 1, 0, 7),
    };
    std::stable_sort(points.begin(), points.end(), CombatMapInfo::DropPointPerimeterLess);
    EXPECT_EQ(Coordinates(points), (std::vector<std::pair<int, int>>{{0, 0},
                                                                     {0, 3},
                                                                     {12, 0},
                                                                     {20, 0},
                                                                     {44, 11},
                                                                     {44, 30},
                                                                     {35, 44},
                                                                     {30, 44},
                                                                     {12, 44},
                                                                     {0, 40},
                                                                     {0, 30},
                                                                     {0, 20}}));
    EXPECT_FALSE(CombatMapInfo::DropPointPerimeterLess(Point(0, 0, 1, 1, 0), Point(0, 3, 1, 1, 0)));
}

TEST(CombatMapBuildings, DistanceToBorder)
{
    const std::pair<cv::Point, int> table[] = {
        {{0, 0}, 0}, {{44, 44}, 0}, {{10, 30}, 10}, {{22, 22}, 22}, {{40, 5}, 4}, {{20, 43}, 1}, {{50, 20}, 6},
    };
    for (const auto& [cell, expected] : table)
        EXPECT_EQ(CombatMapInfo::DistanceToBorder(cell), expected) << cell;
}

TEST(CombatMapBuildings, TownHallAndBuildingQueries)
{
    CombatMapInfo map;
    std::int32_t level = -1;
    SSize position{9, 9};
    EXPECT_FALSE(map.FindTownHall(level, position));
    EXPECT_EQ(level, 0);
    EXPECT_EQ(position, (SSize{0, 0}));

    map.buildings = {Building(eGoldMine, 10, 1, 2), Building(eTownHall, 7, 300, 200),
                     Building(eGoldMine, 11, 3, 4), Building(eTownHall, 9, 500, 100),
                     Building(eGoldMine, 10, 5, 6)};
    EXPECT_TRUE(map.FindTownHall(level, position));
    EXPECT_EQ(level, 7);
    EXPECT_EQ(position, (SSize{300, 200}));

    EXPECT_EQ(map.CountBuildings(eGoldMine, 0), 3);
    EXPECT_EQ(map.CountBuildings(eGoldMine, 10), 2);
    EXPECT_EQ(map.CountBuildings(eElixirCollector, 0), 0);
    EXPECT_EQ(map.GetBuildingPositions(eGoldMine, 10), (CombatMapInfo::PositionList{{1, 2}, {5, 6}}));
    EXPECT_EQ(map.GetBuildingPositions(eTownHall, 0), (CombatMapInfo::PositionList{{300, 200}, {500, 100}}));
}

TEST(CombatMapDefenses, CountsAndValue)
{
    struct Case {
        const char* what;
        std::vector<SBuildingInfo> buildings;
        std::map<std::string, int> counts; // the non-zero ones
        int value;                         // under the default weights
    };
    const Case table[] = {
        {"five level-4 x-bows use up the three; xbow3 is left as it was",
         {Building(eXBow, 4), Building(eXBow, 4), Building(eXBow, 4), Building(eXBow, 4), Building(eXBow, 4),
          Building(eXBow, 3)},
         {{"xbow4", 3}, {"xbow3", 1}},
         3 * 7 + 6},
        {"the highest levels first: xbow2 kept, xbow1 lowered",
         {Building(eXBow, 1), Building(eXBow, 1), Building(eXBow, 2), Building(eXBow, 2)},
         {{"xbow2", 2}, {"xbow1", 1}},
         2 * 4 + 3},
        {"three x-bows are kept as they are",
         {Building(eXBow, 1), Building(eXBow, 3), Building(eXBow, 4)},
         {{"xbow1", 1}, {"xbow3", 1}, {"xbow4", 1}},
         3 + 6 + 7},
        {"levels outside the counted ranges",
         {Building(eWizardTower, 5), Building(eWall, 5), Building(eMortar, 9), Building(eInfernoTower, 4),
          Building(eGoldMine, 6)},
         {},
         0},
        {"every kind at its counted levels",
         {Building(eWizardTower, 6), Building(eWizardTower, 8), Building(eMortar, 7), Building(eInfernoTower, 2),
          Building(eWall, 6), Building(eWall, 10)},
         {{"wizard6", 1}, {"wizard8", 1}, {"mortar7", 1}, {"inferno2", 1}, {"wall6", 1}, {"wall10", 1}},
         1 + 4 + 3 + 10 + 1 + 8},
        {"walls of levels 11 and 12 are counted but weigh nothing",
         {Building(eWall, 11), Building(eWall, 12), Building(eWall, 12)},
         {{"wall11", 1}, {"wall12", 2}},
         0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        CombatMapInfo map;
        map.buildings.assign(c.buildings.begin(), c.buildings.end());
        CombatMapInfo::CountByName counts;
        EXPECT_EQ(map.CountDefenses(SDefenseInfo(), counts), c.value);
        std::map<std::string, int> nonZero;
        for (const auto& [name, count] : counts) {
            if (count != 0)
                nonZero[std::string(name)] = count;
        }
        EXPECT_EQ(nonZero, c.counts);
        for (const char* name : {"xbow1", "xbow2", "xbow3", "xbow4"})
            EXPECT_EQ(counts.count(name), 1u) << name;
    }
}

TEST(CombatMapDefenses, AddsToTheCountsItIsGiven)
{
    CombatMapInfo map;
    map.buildings = {Building(eMortar, 8), Building(eXBow, 2)};
    CombatMapInfo::CountByName counts = {{"mortar8", 2}, {"xbow2", 1}, {"cannon", 5}};
    SDefenseInfo weights;
    weights.mortar8 = 10;
    weights.xbow2 = 100;
    EXPECT_EQ(map.CountDefenses(weights, counts), 3 * 10 + 2 * 100) << "names without a weight add nothing";
    EXPECT_EQ(counts.at("mortar8"), 3);
    EXPECT_EQ(counts.at("cannon"), 5);
}

} // namespace
