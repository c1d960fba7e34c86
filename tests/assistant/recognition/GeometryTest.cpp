#include "assistant/recognition/Geometry.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <opencv2/core.hpp>

namespace {

TEST(SRectTest, IntersectCountsTouchingRectangles)
{
    const SRect a(0, 0, 10, 10);
    SRect out(-1, -1, -1, -1);
    EXPECT_TRUE(a.Intersect(SRect(10, 0, 20, 10), &out));
    EXPECT_EQ(out, SRect(10, 0, 10, 10));

    out = SRect(-1, -1, -1, -1);
    EXPECT_FALSE(a.Intersect(SRect(11, 0, 20, 10), &out));
    EXPECT_EQ(out, SRect(-1, -1, -1, -1));
    EXPECT_TRUE(a.Intersect(SRect(5, 5, 6, 6)));
}

TEST(SRectTest, CenterInsideUnionOffset)
{
    SRect r(-3, 2, 4, 7);
    EXPECT_EQ(r.Center(), cv::Point(0, 4)); // (-3 + 4) / 2 truncates toward zero
    EXPECT_TRUE(r.IsInside(-3, 2));
    EXPECT_FALSE(r.IsInside(4, 2));
    EXPECT_FALSE(r.IsInside(0, 7));

    r.Union(SRect(0, 0, 10, 5));
    EXPECT_EQ(r, SRect(-3, 0, 10, 7));
    r.Offset(5, -1);
    EXPECT_EQ(r, SRect(2, -1, 15, 6));
    EXPECT_EQ(r.Height(), 7);
}

// Edges at the ends of the 32-bit range: sizes saturate and the centre stays in range.
TEST(SRectTest, ExtremeEdges)
{
    const struct {
        SRect rect;
        std::int32_t width;
        std::int32_t height;
        cv::Point center;
    } cases[] = {
        {{1, 1, INT32_MIN, INT32_MIN}, INT32_MIN, INT32_MIN, {-1073741823, -1073741823}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, INT32_MAX, {0, 0}},
        {{INT32_MAX, 0, INT32_MAX, 0}, 0, 0, {INT32_MAX, 0}},
        {{-1, INT32_MAX, INT32_MAX, -2}, INT32_MAX, INT32_MIN, {1073741823, 1073741822}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.Width(), c.width);
        EXPECT_EQ(c.rect.Height(), c.height);
        EXPECT_EQ(c.rect.Center(), c.center);
    }
}

struct GridCase {
    cv::Point screen;
    cv::Point grid;
};

TEST(GridTest, ScreenToGridOnTheVillageView)
{
    const GridCase cases[] = {
        {{400, 0}, {0, 0}},   {{400, 300}, {23, 23}}, {{0, 300}, {0, 46}},
        {{800, 300}, {46, 0}}, {{399, 1}, {0, 0}},    {{400, 573}, {43, 43}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenToGrid(c.screen, 800, 600, 46, 46), c.grid) << c.screen;
}

TEST(GridTest, GridToScreenOnTheVillageView)
{
    const GridCase cases[] = {
        {{400, 0}, {0, 0}},     {{400, 300}, {23, 23}}, {{400, 600}, {46, 46}},
        {{408, 6}, {1, 0}},     {{313, 195}, {10, 20}}, {{400, 573}, {44, 44}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridToScreen(c.grid, 800, 600, 46, 46), c.screen) << c.grid;
}

TEST(GridTest, RoundTripCanLandOneCellLower)
{
    const cv::Point back = ScreenToGrid(GridToScreen({44, 44}, 800, 600, 46, 46), 800, 600, 46, 46);
    EXPECT_EQ(back, cv::Point(43, 43));
}

TEST(DistanceTest, EuclideanAndManhattan)
{
    EXPECT_DOUBLE_EQ(CalcDistance({3, 4}, {0, 0}), 5.0);
    EXPECT_EQ(CalcManhattanDistance({3, 4}, {0, 0}), 7);
    EXPECT_EQ(CalcManhattanDistance({-3, 4}, {2, -1}), 10);
    // Far-apart points: the y square must not overflow 32 bits.
    EXPECT_DOUBLE_EQ(CalcDistance({0, 100000}, {0, 0}), 100000.0);
}

} // namespace
