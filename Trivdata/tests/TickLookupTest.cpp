/*
 * Tests CachedTicks, which maps an x and a y value to tick indices over two tick arrays and
 * records recent lookups. A case table pins the rule on rising, falling, unordered, single and
 * empty arrays. A randomized test compares Lookup with ScanReference, a plain scan of the same
 * rule, over runs of equal ticks, ulp-sized steps, infinite ends and NaN probes. The fixture tests
 * cover the recent-lookup order and capacity, forgetting on new ticks, refusal of missing or
 * wrongly typed ticks, and refusal to replace ticks whose data is still accessed.
 */
#include "Trivdata/CachedTicks.h"

#include "Trivdata/tests/TestGrids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct AxisCase {
    const char* name;
    std::vector<double> ticks;
    double value;
    LONG expected;
    // This is the first index of the SAFEARRAY. Expected indices still count from its first
    // element: with ticks 10, 20, 30 at lower bound 5, the value 25 answers 1.
    LONG lowerBound = 0;
};

TEST(TickLookupTest, FindsTheTickOnOrLastPassedInTheTicksDirection)
{
    const std::vector<double> rising{0, 1, 2, 3};
    const std::vector<double> falling{3, 2, 1, 0};
    // The rule picks the tick the value sits on, or the last tick passed in the ticks' direction.
    // For example, 2.9 on 0..3 passes ticks 0, 1 and 2 and answers 2, and 0.5 on 3..0 passes 3, 2
    // and 1 and answers 2.
    const AxisCase cases[] = {
        {"RisingFarBelow", rising, -5, 0},
        {"RisingOnFirst", rising, 0, 0},
        {"RisingBetweenFirstTwo", rising, 0.5, 0},
        {"RisingOnSecond", rising, 1, 1},
        {"RisingJustBelowThird", rising, 2.9, 2},
        {"RisingOnLast", rising, 3, 3},
        {"RisingBeyondLast", rising, 10, 3},
        {"RisingWithinEpsilonBelowTick", rising, std::nextafter(1.0, 0.0), 1},
        {"FallingAboveFirst", falling, 5, 0},
        {"FallingOnFirst", falling, 3, 0},
        {"FallingBetweenFirstTwo", falling, 2.5, 0},
        {"FallingOnSecond", falling, 2, 1},
        {"FallingBetweenLastTwo", falling, 0.5, 2},
        {"FallingBelowLast", falling, -1, 3},
        {"IndicesCountFromTheFirstElement", {10, 20, 30}, 25, 1, 5},
        {"EqualFirstTicksAnswerTheFirst", {1, 1, 2}, 5, 0},
        {"UnorderedTicksAreScannedInOrder", {0, 2, 1, 3}, 2.5, 2},
        // A single tick has no second one to tell the direction by.
        {"OneTickAbove", {7}, 9, 0},
        {"OneTickBelow", {7}, 3, 0},
        {"NoTicks", {}, 3, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        CachedTicks ticks;
        const ArrayPtr array = MakeTicks(c.ticks, c.lowerBound);
        // The same array serves both axes, so x and y must answer the same index.
        ASSERT_EQ(ticks.SetTicksX(array.get()), S_OK);
        ASSERT_EQ(ticks.SetTicksY(array.get()), S_OK);
        // The index is prefilled with -1 so that a Lookup that never writes it fails the
        // comparison.
        TickIndex index{-1, -1};
        ASSERT_EQ(ticks.Lookup(c.value, c.value, false, index), S_OK);
        EXPECT_EQ(index, (TickIndex{c.expected, c.expected}));
    }
}

// The single-axis rule as a plain scan over the ticks, the way the lookup must answer for any
// tick array however it searches.
LONG ScanReference(const std::vector<double>& t, double v)
{
    const double eps = DBL_EPSILON;
    const auto n = static_cast<LONG>(t.size());
    // With zero or one tick there is no direction to follow, so the answer is 0.
    if (n <= 1)
        return 0;
    // The value lies more than epsilon below the first tick. Rising ticks answer 0. Falling ticks
    // are scanned for a tick within epsilon, or for the first tick below the value, and the answer
    // is the one before it. For example, 0.5 on 3, 2, 1, 0 stops at tick 0 and answers 2.
    if (v - t[0] <= -eps) {
        if (t[1] >= t[0])
            return 0;
        for (LONG k = 0; k < n; ++k) {
            if (-eps < v - t[k] && v - t[k] < eps)
                return k;
            // k is never 0 here, because this branch needs the value below the first tick.
            if (v > t[k])
                return k - 1;
        }
        return n - 1;
    }
    // The value is at or above the first tick, within epsilon. Falling ticks, or first two ticks
    // that are equal, answer 0: ticks 1, 1, 2 with the value 5 answer 0.
    if (!(t[1] > t[0]))
        return 0;
    // A NaN value fails every comparison, so it reaches n-1 on rising ticks and answers 0 on
    // falling ones.
    for (LONG k = 0; k < n; ++k) {
        if (-eps < t[k] - v && t[k] - v < eps)
            return k;
        // A first tick above the value lies within epsilon of it, so the check before has already
        // returned 0, and -1 cannot come back.
        if (t[k] > v)
            return k - 1;
    }
    return n - 1;
}

TEST(TickLookupTest, OrderedTicksAnswerAsTheScanDoes)
{
    // A fixed seed makes a failure repeatable, and the trace prints it.
    const unsigned seed = 20240611;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> count(2, 40);
    std::uniform_int_distribution<int> step(0, 3);
    const double inf = std::numeric_limits<double>::infinity();

    for (int round = 0; round < 300; ++round) {
        // Runs of equal ticks, steps of a few ulps and now and then an infinite end.
        std::vector<double> t{static_cast<double>(step(random)) - 1.5};
        const int n = count(random);
        for (int k = 1; k < n; ++k) {
            // Kind 0 repeats the tick, kind 1 steps to the next larger double, and kinds 2 and 3
            // add 0.5 or 0.75.
            const int kind = step(random);
            if (kind == 0)
                t.push_back(t.back());
            else if (kind == 1)
                t.push_back(std::nextafter(t.back(), inf));
            else
                t.push_back(t.back() + kind * 0.25);
        }
        // Rounds divisible by 10 are even and never reversed, so the infinite tick only ever ends
        // a rising array.
        if (round % 10 == 0)
            t.back() = inf;
        if (round % 2 == 1)
            std::reverse(t.begin(), t.end());

        // Besides the infinities and NaN, each tick is probed at offsets on both sides of the
        // epsilon tolerance and at its neighbouring doubles.
        std::vector<double> probes{-inf, inf, std::numeric_limits<double>::quiet_NaN()};
        for (double tick : t) {
            for (double offset : {-DBL_EPSILON, -DBL_EPSILON / 2, 0.0, DBL_EPSILON / 2, DBL_EPSILON, 0.1})
                probes.push_back(tick + offset);
            probes.push_back(std::nextafter(tick, -inf));
            probes.push_back(std::nextafter(tick, inf));
        }

        CachedTicks ticks;
        const ArrayPtr array = MakeTicks(t);
        ASSERT_EQ(ticks.SetTicksX(array.get()), S_OK);
        ASSERT_EQ(ticks.SetTicksY(array.get()), S_OK);
        for (double v : probes) {
            TickIndex index{};
            // Only the x index is checked against the scan, and the y value is a fixed 0.
            ASSERT_EQ(ticks.Lookup(v, 0, false, index), S_OK);
            ASSERT_EQ(index.ix, ScanReference(t, v)) << "round " << round << ", value " << v;
        }
    }
}

std::vector<double> RecentXs(const CachedTicks& ticks)
{
    std::vector<double> xs;
    for (const CachedTicks::CachedLookup& entry : ticks.RecentLookups())
        xs.push_back(entry.x);
    return xs;
}

class TickCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        const ArrayPtr array = MakeTicks({0, 1, 2, 3});
        ASSERT_EQ(ticks.SetTicksX(array.get()), S_OK);
        ASSERT_EQ(ticks.SetTicksY(array.get()), S_OK);
    }

    TickIndex LookUp(double v, bool useCache)
    {
        TickIndex index{-1, -1};
        EXPECT_EQ(ticks.Lookup(v, v, useCache, index), S_OK);
        return index;
    }

    // The argument caps the recent lookups at 4. Five lookups leave the four newest, and 0.0 is
    // dropped as the oldest.
    CachedTicks ticks{4};
};

TEST_F(TickCacheTest, KeepsTheMostRecentLookupsFirstUpToItsCapacity)
{
    for (double v : {0.0, 1.0, 2.0, 3.0, 0.5})
        LookUp(v, true);
    EXPECT_EQ(RecentXs(ticks), (std::vector<double>{0.5, 3, 2, 1}));

    // A hit moves to the front only when the lookup uses the cache.
    EXPECT_EQ(LookUp(2, false), (TickIndex{2, 2}));
    EXPECT_EQ(RecentXs(ticks), (std::vector<double>{0.5, 3, 2, 1}));
    // A cached hit moves to the front, and the others keep their relative order: 2, 0.5, 3, 1.
    EXPECT_EQ(LookUp(2, true), (TickIndex{2, 2}));
    EXPECT_EQ(RecentXs(ticks), (std::vector<double>{2, 0.5, 3, 1}));

    // A miss without the cache is answered but not recorded.
    EXPECT_EQ(LookUp(-5, false), (TickIndex{0, 0}));
    EXPECT_EQ(RecentXs(ticks), (std::vector<double>{2, 0.5, 3, 1}));
}

TEST_F(TickCacheTest, NewTicksForgetEveryLookup)
{
    LookUp(2.5, true);
    const ArrayPtr falling = MakeTicks({3, 2, 1, 0});
    ASSERT_EQ(ticks.SetTicksX(falling.get()), S_OK);
    EXPECT_TRUE(ticks.RecentLookups().empty());
    // Only x now has falling ticks, so x = 2.5 falls between 3 and 2 and answers 0, while y stays
    // on the rising ticks and answers 2.
    EXPECT_EQ(LookUp(2.5, true), (TickIndex{0, 2}));
}

TEST_F(TickCacheTest, RefusesMissingTicksAndTicksOfAnotherType)
{
    ArrayPtr integers(SafeArrayCreateVector(VT_I4, 0, 4));
    // Setting accepts integer ticks, and the wrong type is reported only when Lookup reads them.
    ASSERT_EQ(ticks.SetTicksY(integers.get()), S_OK);
    TickIndex index{-1, -1};
    EXPECT_EQ(ticks.Lookup(1, 1, true, index), DISP_E_BADVARTYPE);

    ASSERT_EQ(ticks.SetTicksY(nullptr), S_OK);
    EXPECT_EQ(ticks.Lookup(1, 1, true, index), E_UNEXPECTED);
    // The failed lookup leaves the index untouched and records nothing.
    EXPECT_EQ(index, (TickIndex{-1, -1}));
    EXPECT_TRUE(ticks.RecentLookups().empty());
}

TEST_F(TickCacheTest, KeepsTicksThatSomeoneStillAccesses)
{
    SAFEARRAY* const held = ticks.TicksX();
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(held, &data), S_OK);
    const ArrayPtr other = MakeTicks({5, 6});
    // While the old array's data is accessed, replacing it is refused and the old pointer stays in
    // place.
    EXPECT_EQ(ticks.SetTicksX(other.get()), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(ticks.TicksX(), held);
    // The access is released so the array can be destroyed with the fixture.
    SafeArrayUnaccessData(held);
}

} // namespace
