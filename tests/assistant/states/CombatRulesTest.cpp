// The attack's rules that need no screen: which server replies it can use, how a sub-group is
// shared over picked points, and how a card's count reads.
#include "assistant/states/CombatDropScheme.h"
#include "assistant/states/DropSpread.h"
#include "assistant/states/TroopBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ProtocolGameServer::SDropSchemeResponse;
using Ravelin::SDropPoint;

SDropSchemeResponse Sides(std::vector<std::int32_t> sides)
{
    SDropSchemeResponse reply;
    reply.sides.assign(sides.begin(), sides.end());
    return reply;
}

SDropSchemeResponse Points(std::vector<SDropPoint> points)
{
    SDropSchemeResponse reply;
    reply.scheme = 1;
    reply.points.assign(points.begin(), points.end());
    return reply;
}

TEST(CombatRulesTest, ARepliedSideOrPointThatTheAttackCannotUseIsNamed)
{
    const struct {
        const char* name;
        SDropSchemeResponse reply;
        std::string fault; // empty: usable
    } cases[] = {
        {"every group", Sides({0, 1, 2, 3, 4, 5, 6, 7}), ""},
        {"no side", Sides({}), "no side"},
        {"no point", Points({}), "no point"},
        {"group 8", Sides({2, 8}), "side 8"},
        {"group -1", Sides({-1}), "side -1"},
        {"points of every edge and corner",
         Points({{0, 20, 1, 0, 0, 7}, {44, 30, -1, 0, 15, 3}, {15, 0, 0, 1, 3, 1}, {0, 0, 1, 1, 0, 0},
                 {36, 44, 0, -1, 0, 5}}),
         ""},
        {"key 8", Points({{0, 20, 1, 0, 0, 8}}), "point 0: group 8"},
        {"key -1", Points({{0, 20, 1, 0, 0, 7}, {0, 21, 1, 0, 0, -1}}), "point 1: group -1"},
        {"column 45", Points({{45, 20, -1, 0, 0, 3}}), "point 0: cell (45, 20)"},
        {"row -1", Points({{10, -1, 0, 1, 0, 1}}), "point 0: cell (10, -1)"},
        {"step 2", Points({{0, 20, 2, 0, 0, 7}}), "point 0: direction (2, 0)"},
        {"step -2", Points({{44, 20, 0, -2, 0, 3}}), "point 0: direction (0, -2)"},
        {"inward 16", Points({{0, 20, 1, 0, 16, 7}}), "point 0: inward count 16"},
        {"inward -1", Points({{0, 20, 1, 0, -1, 7}}), "point 0: inward count -1"},
        {"pointing off the grid", Points({{44, 20, 1, 0, 0, 3}}), "point 0: direction (1, 0) leaving the grid"},
        {"near the edge, pointing out", Points({{5, 20, -1, 0, 0, 7}}),
         "point 0: direction (-1, 0) leaving the grid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(DropSchemeReplyFault(c.reply)), c.fault);
    }
}

TEST(CombatRulesTest, OnlyThePartOfTheReplyThatTheSchemeUsesIsChecked)
{
    SDropSchemeResponse sidesWithBadPoints = Sides({3});
    sidesWithBadPoints.points = {{99, 99, 5, 5, 99, 99}};
    EXPECT_EQ(std::string(DropSchemeReplyFault(sidesWithBadPoints)), "");

    SDropSchemeResponse pointsWithBadSides = Points({{0, 20, 1, 0, 0, 7}});
    pointsWithBadSides.sides = {42};
    EXPECT_EQ(std::string(DropSchemeReplyFault(pointsWithBadSides)), "");
}

TEST(CombatRulesTest, TheFallbackSideIsTheOnlyWeighedSideOfARequestSentElseSideZero)
{
    ProtocolGameServer::SDropSchemeRequest one;
    one.groupWeights = {{5, 12}};
    ProtocolGameServer::SDropSchemeRequest two;
    two.groupWeights = {{2, 5}, {6, 9}};
    EXPECT_EQ(FallbackSide(&one), 5);
    EXPECT_EQ(FallbackSide(&two), 0);
    const ProtocolGameServer::SDropSchemeRequest none;
    EXPECT_EQ(FallbackSide(&none), 0);
    EXPECT_EQ(FallbackSide(nullptr), 0) << "nothing was sent";
}

TEST(CombatRulesTest, PointsOfTheReplyGiveTheirGroupsOnceInAscendingOrder)
{
    const Ravelin::DropPointList points = {{0, 20, 1, 0, 0, 7}, {44, 30, -1, 0, 0, 3}, {0, 25, 1, 0, 0, 7}};
    EXPECT_EQ(SidesOfPoints(points), (Tamsel::Vector<std::int32_t>{3, 7}));
    EXPECT_TRUE(SidesOfPoints({}).empty());
}

TEST(CombatRulesTest, ASubGroupIsSharedEvenlyWithTheRestOnTheLastPoint)
{
    const struct {
        std::int32_t troops;
        std::size_t points;
        std::vector<std::int32_t> taps;
    } cases[] = {
        {7, 3, {2, 2, 3}}, {2, 5, {1, 1}}, {5, 5, {1, 1, 1, 1, 1}}, {6, 5, {1, 1, 1, 1, 2}},
        {9, 1, {9}},       {1, 1, {1}},    {0, 3, {}},              {4, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.troops) + " on " + std::to_string(c.points));
        const Tamsel::Vector<std::int32_t> taps = SpreadTaps(c.troops, c.points);
        EXPECT_EQ(std::vector<std::int32_t>(taps.begin(), taps.end()), c.taps);
    }
}

TEST(CombatRulesTest, ACountReadsWithoutItsFirstCharacterAndSign)
{
    const struct {
        const char* text;
        std::int32_t modulus;
        std::int32_t count;
    } cases[] = {
        {"x12", 1000, 12}, {"x1234", 1000, 234}, {"x", 1000, 0},  {"", 1000, 0},  {"x-12", 1000, 12},
        {"7", 1000, 0},    {"x7/", 1000, 7},     {"x13", 10, 3}, {"xx5", 1000, 0}, {"x99999999999", 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TroopCountFromText(c.text, c.modulus), c.count);
    }
}

} // namespace
