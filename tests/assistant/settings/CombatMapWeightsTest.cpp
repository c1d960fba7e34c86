#include "assistant/settings/CombatMapGrid.h"
#include "assistant/settings/CombatMapInfo.h"
#include "tests/assistant/settings/CombatMapTestSupport.h"

#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Ravelin;

constexpr int kLoot = ICombatSenses::kMatchedForLoot;
constexpr int kHallLevel = ICombatSenses::kMatchedForTownHallLevel;
constexpr int kHallOutside = ICombatSenses::kMatchedForTownHallOutside;
constexpr int kLowTrophies = ICombatSenses::kMatchedForLowTrophies;

// A building whose anchor the recognising state would have put so that it stands on `cell`.
SBuildingInfo BuildingAt(EBuildingType type, cv::Point cell)
{
    const cv::Point anchorCell = type == eTownHall ? cell : cell - cv::Point(1, 1);
    const cv::Point guess = AttackGrid::GameGridToScreen(anchorCell);
    for (int dy = -20; dy <= 20; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
            const cv::Point screen = guess + cv::Point(dx, dy);
            if (AttackGrid::ScreenToGameGrid(screen) == anchorCell) {
                SBuildingInfo building;
                building.type = type;
                building.level = 1;
                building.screenX = screen.x;
                building.screenY = screen.y;
                return building;
            }
        }
    }
    ADD_FAILURE() << "no screen point for cell " << cell;
    return {};
}

struct CombatMapWeights : public ::testing::Test {
    Tamsel::String Weigh(bool inactive, GameScene* scene = nullptr)
    {
        return map.CalculateDeployPointGroupsWeight(senses, scene, inactive);
    }

    FakeCombatSenses senses;
    CombatMapInfo map;
};

TEST_F(CombatMapWeights, WeightOfEachKindByWhyTheTargetWasChosen)
{
    const std::array<EBuildingType, 8> kinds = {eTownHall,    eGoldMine,      eElixirCollector,   eDarkElixirDrill,
                                                eGoldStorage, eElixirStorage, eDarkElixirStorage, eWall};
    struct Case {
        int matchKind;
        bool inactive;
        int priority;
        std::array<int, 8> weights; // in the order of `kinds`
    };
    const Case table[] = {
        {kLoot | kHallLevel, false, 0, {500, 10, 10, 15, 50, 50, 75, 0}},
        {kLoot | kHallOutside, true, 0, {300, 10, 10, 15, 5, 5, 5, 0}},
        {kLoot, false, 0, {10, 10, 10, 15, 50, 50, 75, 0}},
        {kLoot, true, 0, {10, 10, 10, 15, 5, 5, 5, 0}},
        {kLoot, false, 1, {30, 30, 10, 15, 150, 50, 75, 0}},
        {kLoot, false, 2, {30, 10, 30, 15, 50, 150, 75, 0}},
        {kLoot | kHallLevel, true, 3, {900, 10, 10, 75, 5, 5, 25, 0}},
        {kLoot, false, 4, {10, 10, 10, 15, 50, 50, 75, 0}},
        {kHallLevel, false, 2, {300, 0, 0, 0, 0, 0, 0, 0}},
        {kHallOutside, true, 0, {100, 0, 0, 0, 0, 0, 0, 0}},
        {kLowTrophies, false, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : table) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "match kind " << c.matchKind << ", inactive " << c.inactive
                                            << ", priority " << c.priority << ", building " << kinds[i]);
            senses.matchKind = c.matchKind;
            senses.resourcePriority = c.priority;
            map.buildings = {BuildingAt(kinds[i], {20, 2})}; // group 1's region only, 2 from the border
            const int expected = (22 - 2) * c.weights[i];
            const std::string summary(Weigh(c.inactive));
            EXPECT_EQ(summary, expected ? "1:" + std::to_string(expected) + " " : "");
            for (const auto& [key, group] : map.deployGroups)
                EXPECT_EQ(group.weight, key == 1 ? expected : 0) << key;
        }
    }
}

TEST_F(CombatMapWeights, BuildingsCountForEveryGroupWhoseRegionHoldsThem)
{
    senses.matchKind = kLoot;
    map.buildings = {BuildingAt(eGoldStorage, {20, 2}), BuildingAt(eGoldStorage, {30, 30}),
                     BuildingAt(eGoldMine, {44, 44})};
    EXPECT_EQ(std::string(Weigh(false)), "1:1000 3:400 5:400 ");
    EXPECT_EQ(map.buildings[0].gridX, 20);
    EXPECT_EQ(map.buildings[0].gridY, 2);
    EXPECT_EQ(map.buildings[0].borderDistance, 2);
    EXPECT_EQ(map.buildings[1].borderDistance, 14);
    for (const auto& [key, group] : map.deployGroups) {
        for (const SDropPoint& point : group.points)
            ASSERT_EQ(point.key, key) << "every point carries its group's key";
    }
}

TEST_F(CombatMapWeights, TownHallGroupFollowsTheTownHall)
{
    senses.matchKind = kHallLevel;
    map.buildings = {BuildingAt(eTownHall, {40, 5})};
    EXPECT_EQ(std::string(Weigh(false)), "2:1800 ");
    EXPECT_EQ(Coordinates(map.townHallGroup.points), Coordinates(map.deployGroups.at(2).points));
    EXPECT_EQ(map.townHallGroup.points.front().key, 2);
    EXPECT_EQ(map.townHallGroup.targetX, 40);

    // In two regions the higher key decides.
    map.buildings = {BuildingAt(eTownHall, {30, 15})};
    EXPECT_EQ(std::string(Weigh(false)), "1:800 3:800 ");
    EXPECT_EQ(Coordinates(map.townHallGroup.points),
              (std::vector<std::pair<int, int>>{{44, 12}, {44, 13}, {44, 14}, {44, 15}, {44, 16}, {44, 17}}));

    // Without a town hall the previous target's group stays as it was.
    map.buildings = {BuildingAt(eGoldMine, {5, 5})};
    Weigh(false);
    EXPECT_EQ(map.townHallGroup.targetX, 30);
    EXPECT_EQ(map.townHallGroup.points.size(), 6u);
}

TEST(CombatMapTownHall, GroupByCornerOrEdge)
{
    struct Case {
        int key;
        cv::Point hall;
        std::optional<int> copyOf; // the town-hall group is a copy of this group
        std::vector<std::pair<int, int>> points;
        cv::Point mid;
    };
    const Case table[] = {
        {2, {40, 5}, 2, {}, {42, 2}},   // as near one edge as the other
        {2, {41, 8}, {}, {{44, 5}, {44, 6}, {44, 7}, {44, 8}, {44, 9}, {44, 10}}, {42, 8}},
        {0, {10, 1}, {}, {{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}, {10, 0}},
        {0, {1, 1}, 0, {}, {4, 0}},
        {0, {2, 8}, {}, {{0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}}, {1, 8}},
        {2, {38, 1}, {}, {{35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0}}, {38, 0}},
        {4, {36, 43}, 4, {}, {40, 39}}, // the bottom corner is always itself
        {6, {5, 40}, 6, {}, {2, 42}},
        {6, {2, 38}, {}, {{0, 35}, {0, 36}, {0, 37}, {0, 38}, {0, 39}, {0, 40}}, {1, 38}},
        {6, {9, 42}, {}, {{6, 44}, {7, 44}, {8, 44}, {9, 44}, {10, 44}, {11, 44}}, {9, 43}},
        {1, {1, 2}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {2, 1}},
        {7, {1, 43}, {}, {{0, 40}, {0, 41}, {0, 42}, {0, 43}, {0, 44}, {0, 44}}, {0, 43}},
        // The two edges of the bottom corner stop short of it, where the troop bar lies.
        {5, {37, 43}, {}, {{34, 44}, {35, 44}, {36, 44}, {36, 44}, {36, 44}, {36, 44}}, {36, 43}},
        {3, {43, 39}, {}, {{44, 36}, {44, 36}, {44, 36}, {44, 36}, {44, 36}, {44, 36}}, {43, 37}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "group " << c.key << ", town hall " << c.hall);
        CombatMapInfo map;
        ASSERT_TRUE(map.SetTownHallGroup(c.key, c.hall.x, c.hall.y));
        const auto expected = c.copyOf ? Coordinates(map.deployGroups.at(*c.copyOf).points) : c.points;
        EXPECT_EQ(Coordinates(map.townHallGroup.points), expected);
        if (c.copyOf) {
            EXPECT_EQ(map.townHallGroup.ranges.size(), map.deployGroups.at(*c.copyOf).ranges.size());
        }
        EXPECT_EQ(cv::Point(map.townHallGroup.targetX, map.townHallGroup.targetY), c.hall);
        EXPECT_EQ(cv::Point(map.townHallGroup.midX, map.townHallGroup.midY), c.mid);
    }
}

TEST(CombatMapTownHall, KeyOutsideTheGroupsIsRefused)
{
    Tamsel::ScopedLogCapture log;
    CombatMapInfo map;
    ASSERT_TRUE(map.SetTownHallGroup(0, 10, 1));
    const auto before = Coordinates(map.townHallGroup.points);
    for (const int key : {8, -1, 100}) {
        EXPECT_FALSE(map.SetTownHallGroup(key, 20, 20)) << key;
        EXPECT_EQ(Coordinates(map.townHallGroup.points), before);
        EXPECT_EQ(map.townHallGroup.targetX, 10);
    }
    EXPECT_TRUE(log.Contains("No deploy-point group 8 for the town hall at 20,20"));
    EXPECT_EQ(map.deployGroups.size(), 8u);
}

TEST(CombatMapCollectors, NearestBorderPoint)
{
    const std::pair<cv::Point, cv::Point> table[] = {
        {{40, 41}, {36, 44}}, {{42, 20}, {44, 20}}, {{5, 5}, {5, 0}},   {{2, 30}, {0, 30}},
        {{30, 42}, {30, 44}}, {{43, 40}, {44, 36}}, {{22, 22}, {22, 0}}, {{20, 43}, {20, 44}},
    };
    for (const auto& [cell, expected] : table)
        EXPECT_EQ(CombatMapInfo::NearestBorderPoint(cell), expected) << cell;
}

TEST_F(CombatMapWeights, CollectorDropPointsOfAnInactiveBase)
{
    struct Case {
        const char* what;
        std::vector<std::pair<EBuildingType, cv::Point>> buildings;
        std::vector<std::pair<int, int>> points;
    };
    const Case table[] = {
        {"5 apart: both", {{eGoldMine, {20, 3}}, {eGoldMine, {25, 3}}}, {{20, 0}, {25, 0}}},
        {"4 apart: the first only", {{eGoldMine, {20, 3}}, {eGoldMine, {24, 3}}}, {{20, 0}}},
        {"4 apart, the other way round", {{eGoldMine, {24, 3}}, {eGoldMine, {20, 3}}}, {{24, 0}}},
        {"around the border in order; storages, deep collectors and crowded ones left out",
         {{eTownHall, {3, 20}},
          {eElixirCollector, {41, 30}},
          {eDarkElixirDrill, {30, 41}},
          {eGoldStorage, {20, 3}},
          {eGoldMine, {20, 20}},
          {eGoldMine, {14, 20}},
          {eElixirCollector, {8, 4}}},
         {{8, 0}, {44, 30}, {30, 44}, {0, 20}}},
    };
    senses.matchKind = kLoot;
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        map.buildings.clear();
        for (const auto& [type, cell] : c.buildings)
            map.buildings.push_back(BuildingAt(type, cell));
        Weigh(true);
        EXPECT_EQ(Coordinates(map.dropPointsCollector), c.points);
    }
    const DropPointList& last = map.dropPointsCollector;
    ASSERT_EQ(last.size(), 4u);
    const std::array<std::array<int, 3>, 4> facing = {{{0, 1, 1}, {-1, 0, 3}, {0, -1, 5}, {1, 0, 7}}};
    for (std::size_t i = 0; i < facing.size(); ++i)
        EXPECT_EQ((std::array<int, 3>{last[i].dx, last[i].dy, last[i].key}), facing[i]) << i;
}

TEST_F(CombatMapWeights, CollectorStatisticsOnlyForAnInactiveBase)
{
    Tamsel::ScopedLogCapture log;
    senses.matchKind = kLoot;
    map.buildings = {BuildingAt(eGoldMine, {20, 3}), BuildingAt(eDarkElixirDrill, {25, 6}),
                     BuildingAt(eGoldStorage, {10, 30})};
    Weigh(true);
    EXPECT_FLOAT_EQ(map.avgCollectorBorderDistance, 4.5f);
    EXPECT_TRUE(log.Contains("dropPointsCollector: 2"));

    Weigh(false);
    EXPECT_TRUE(map.dropPointsCollector.empty());
    EXPECT_FLOAT_EQ(map.avgCollectorBorderDistance, 4.5f) << "an active base leaves it";

    map.buildings = {BuildingAt(eGoldStorage, {10, 30})};
    Weigh(true);
    EXPECT_EQ(map.avgCollectorBorderDistance, 0.0f);
}

TEST_F(CombatMapWeights, FindingsAreDrawnOnTheScene)
{
    GameScene scene(cv::Mat(666, 800, CV_8UC3, cv::Scalar(0, 0, 0)));
    senses.matchKind = kLoot;
    map.villageCenter = {22, 22};
    map.buildings = {BuildingAt(eGoldMine, {20, 3}), BuildingAt(eGoldMine, {30, 5})};
    Weigh(true, &scene);

    const cv::Point centre = AttackGrid::GameGridToScreen({22, 22});
    int red = 0, green = 0, blue = 0;
    ASSERT_TRUE(scene.GetPixelRGB(centre + cv::Point(7, 0), red, green, blue));
    EXPECT_EQ((std::array<int, 3>{red, green, blue}), (std::array<int, 3>{255, 255, 0})) << "village centre";

    // The first mine's border distance, in red below and left of its anchor.
    const SBuildingInfo& mine = map.buildings[0];
    const cv::Mat label = scene.GetImage()(cv::Rect(mine.screenX - 25, mine.screenY + 4, 20, 16));
    cv::Mat redPixels;
    cv::inRange(label, cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), redPixels);
    EXPECT_GT(cv::countNonZero(redPixels), 0);
}

} // namespace
