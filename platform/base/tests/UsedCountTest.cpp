/*
 * Checks that BoundCount narrows a 64-bit count into an int range without overflow, and that
 * PixelsAlong turns any floating length, including infinities and NaN, into a whole pixel count
 * between 1 and kMostPixelsAlong.
 */
#include "platform/base/UsedCount.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(UsedCountTest, BoundsAnyCountWithoutOverflow)
{
    struct Row {
        const char* name;
        long long count;
        int least, most;
        int used;
    };
    // 2 * kIntMax + 1 does not fit in an int, yet kIntMax is expected, so the bound must be
    // applied before the count is narrowed.
    const Row rows[] = {
        {"zero", 0, 0, 400, 0},
        {"one", 1, 0, 400, 1},
        {"negative to the floor", -1, 0, 400, 0},
        {"ten million", 10'000'000, 0, 400, 400},
        {"int max", kIntMax, 1, 100, 100},
        {"int min", kIntMin, 1, 100, 1},
        {"a product past int", 2LL * kIntMax + 1, 0, kIntMax, kIntMax},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vell::BoundCount(row.count, row.least, row.most), row.used);
    }
    // With only a ceiling, none and negative counts stay what they are.
    EXPECT_EQ(vell::BoundCount(-5, 1024), -5);
    EXPECT_EQ(vell::BoundCount(kIntMin, 1024), kIntMin);
    EXPECT_EQ(vell::BoundCount(kIntMax, 1024), 1024);
}

TEST(UsedCountTest, PixelsAlongAStretchOfAnyLength)
{
    struct Row {
        const char* name;
        double pixels;
        int marks;
    };
    // Expected: fractions truncate (400.9 gives 400), negative lengths count by magnitude (-200
    // gives 200), huge or infinite lengths cap at kMostPixelsAlong, and zero, fractions below one
    // and NaN give 1.
    const Row rows[] = {
        {"none", 0.0, 1},
        {"a fraction", 0.7, 1},
        {"whole pixels", 400.9, 400},
        {"backwards", -200.0, 200},
        {"past any screen", 1e12, vell::kMostPixelsAlong},
        {"infinite", -kInf, vell::kMostPixelsAlong},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vell::PixelsAlong(row.pixels), row.marks);
    }
}

} // namespace
