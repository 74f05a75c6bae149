#include "rf/chip_sizes.hpp"

#include <gtest/gtest.h>

using namespace velkaro::rf;

TEST(ChipSizes, TheTableRunsFrom0402To2512SmallestFirst)
{
    auto sizes = chipSizes();
    ASSERT_EQ(sizes.size(), 6u);
    EXPECT_EQ(sizes.front().name, "0402");
    EXPECT_EQ(sizes.front().ratedWatts, 0.0625);
    EXPECT_EQ(sizes.back().name, "2512");
    EXPECT_EQ(sizes.back().ratedWatts, 1.0);
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_LT(sizes[i - 1].ratedWatts, sizes[i].ratedWatts);
}

TEST(ChipSizes, TheSmallestSizeThatCarriesThePowerOnceDerated)
{
    auto all = chipSizes();
    EXPECT_EQ(smallestChipFor(0.01, defaultDerating, all)->name, "0402");
    EXPECT_EQ(smallestChipFor(0.03125, defaultDerating, all)->name, "0402"); // exactly half of 1/16 W
    EXPECT_EQ(smallestChipFor(0.0313, defaultDerating, all)->name, "0603");
    EXPECT_EQ(smallestChipFor(0.2, defaultDerating, all)->name, "2010");
    EXPECT_EQ(smallestChipFor(0.2, 1.0, all)->name, "1206");
    EXPECT_EQ(smallestChipFor(0.5, defaultDerating, all)->name, "2512");
    EXPECT_FALSE(smallestChipFor(0.51, defaultDerating, all));
}

TEST(ChipSizes, OnlyTheAllowedSizesAreChosen)
{
    std::vector<ChipSize> allowed = {*findChipSize("1206"), *findChipSize("0603")};
    EXPECT_EQ(smallestChipFor(0.01, 1.0, allowed)->name, "0603");
    EXPECT_EQ(smallestChipFor(0.11, 1.0, allowed)->name, "1206");
    EXPECT_FALSE(findChipSize("0201"));
}
