#include "engine/core/RandomSource.h"

#include <gtest/gtest.h>

#include <vector>

using Tamsel::RandomSource;

TEST(RandomSource, TheSameSeedGivesTheSameChoices)
{
    RandomSource a(42);
    RandomSource b(7);
    b.Seed(42);
    std::vector<std::int32_t> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.Next());
        EXPECT_GE(first.back(), 0);
        EXPECT_EQ(first.back(), b.Next());
    }
    a.Seed(42);
    EXPECT_EQ(first.front(), a.Next());
}

TEST(RandomSource, BetweenStaysInsideItsBoundsAndReachesBoth)
{
    RandomSource source(1);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        const auto v = source.Between(3, 5);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        sawLow |= v == 3;
        sawHigh |= v == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(9, source.Between(9, 2));
}
