/*
 * Tests the axis scale helpers with tables whose rows carry names or inputs for failure messages.
 * Number formatting is checked per scale format and through CGD_Axis, which joins prefix, number
 * and suffix. ComputeTicks takes a rough step by pointer, replaces it with the final step and
 * fills a tick list. Its tests cover exact small lists, bounded covering lists for extreme ranges,
 * empty lists for degenerate ranges and finite ticks for ranges wider than a double holds.
 */
#include "graph2d/AxisScale.h"

#include "graph2d/CGD_Axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace graph2d {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AxisScaleTest, NumberTextsByFormat)
{
    struct Row {
        const char* name;
        double value;
        int format;
        std::string text;
    };
    // A number without engineering prefix gets a blank letter after the separating blank, hence 5
    // gives two trailing blanks. Values beyond the prefix table, such as 2e15, keep that blank
    // letter after an exponent form. Format 7 falls back to four decimals.
    const Row rows[] = {
        {"decimal", 1234, kScaleFormatDecimal, "1234"},
        {"exponential", 1234, kScaleFormatExponential, "1.234e3"},
        {"engineering", 1234, kScaleFormatEngineering, "1.234 k"},
        {"scientific", 1234, kScaleFormatScientific, "1.234x10\\SUP3.0"},
        {"engineering kilo", 1500, kScaleFormatEngineering, "1.5 k"},
        {"engineering milli", 0.002, kScaleFormatEngineering, "2 m"},
        {"engineering micro, negative", -0.0005, kScaleFormatEngineering, "-500 \xB5"},
        {"engineering without prefix ends in two blanks", 5, kScaleFormatEngineering, "5  "},
        {"engineering beyond tera", 2e15, kScaleFormatEngineering, "2e+15  "},
        {"engineering below atto", 3e-19, kScaleFormatEngineering, "3e-19  "},
        {"exponential below one", 0.05, kScaleFormatExponential, "5.000e-2"},
        {"exponential decade from the magnitude", -1234, kScaleFormatExponential, "-1.234e3"},
        {"scientific below one", 0.05, kScaleFormatScientific, "5.000x10\\SUP-2.0"},
        {"zero exponential", 0, kScaleFormatExponential, "0.000e0"},
        {"zero scientific", 0, kScaleFormatScientific, "0.000x10\\SUP0.0"},
        {"zero engineering", 0, kScaleFormatEngineering, "0  "},
        {"zero decimal", 0, kScaleFormatDecimal, "0"},
        {"decimal keeps ten digits", 1.0 / 3.0, kScaleFormatDecimal, "0.3333333333"},
        {"unknown format", 1.5, 7, "1.5000"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(FormatScaleNumber(row.value, row.format).GetString()), row.text) << row.name;
}

TEST(AxisScaleTest, AxisJoinsPrefixNumberAndSuffix)
{
    CGD_Axis axis;
    axis.SetPrefix("t=");
    axis.SetSuffix(" s");
    EXPECT_EQ(std::string(axis.FormatValue(2).GetString()), "t=2 s");
    axis.SetScaleFormat(kScaleFormatEngineering);
    // Switching the format changes only the middle number: 1500 becomes 1.5 k between the same
    // prefix and suffix.
    EXPECT_EQ(std::string(axis.FormatValue(1500).GetString()), "t=1.5 k s");
}

TEST(AxisScaleTest, EngineeringPrefixes)
{
    struct Row {
        double value;
        double factor;
        char letter;
    };
    // At the boundaries, 1000 already takes k and 999e12 still takes T. 5e-19, 1e15 and infinity
    // lie outside the table and get factor 1 with a blank letter.
    const Row rows[] = {
        {2e-18, 1e-18, 'a'}, {2e-15, 1e-15, 'f'}, {2e-12, 1e-12, 'p'}, {2e-9, 1e-9, 'n'},
        {2e-6, 1e-6, '\xB5'}, {2e-3, 1e-3, 'm'},  {2, 1, ' '},         {2e3, 1e3, 'k'},
        {2e6, 1e6, 'M'},      {2e9, 1e9, 'G'},    {2e12, 1e12, 'T'},   {999e12, 1e12, 'T'},
        {-2e6, 1e6, 'M'},     {1000, 1e3, 'k'},   {0, 1, ' '},         {5e-19, 1, ' '},
        {1e15, 1, ' '},       {kInf, 1, ' '},
    };
    for (const Row& row : rows) {
        double factor = 0;
        char letter = 0;
        GetEngineeringPrefix(row.value, &factor, &letter);
        EXPECT_DOUBLE_EQ(factor, row.factor) << row.value;
        EXPECT_EQ(letter, row.letter) << row.value;
    }
}

TEST(AxisScaleTest, RoundToIntHalvesAwayFromZero)
{
    // Halves round away from zero in both directions: 2.5 gives 3 and -2.5 gives -3.
    const std::pair<double, int> rows[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {0, 0}, {1.49, 1}, {-7.6, -8}};
    for (const auto& [x, rounded] : rows)
        EXPECT_EQ(RoundToInt(x), rounded) << x;
}

TEST(AxisScaleTest, DecadeFactorComesFromTheMagnitude)
{
    // The factor is the largest power of ten not above the magnitude: 9.99 gives 1, 0.05 gives
    // 0.01, and -1234 gives 1000 as 1234 does.
    const std::pair<double, double> rows[] = {{1234, 1000}, {-1234, 1000}, {0.05, 0.01}, {1, 1}, {9.99, 1}};
    for (const auto& [v, expected] : rows) {
        double factor = 0;
        GetDecadeFactor(v, &factor);
        EXPECT_DOUBLE_EQ(factor, expected) << v;
    }
}

struct TickCase {
    const char* name;
    double minimum;
    double maximum;
    double roughStep;
    double step;
    std::vector<double> ticks;
};

TEST(AxisScaleTest, TickRule)
{
    // Each list runs from one step below the minimum to one step above the maximum; e.g. 0 to 40
    // with rough step 4 settles on step 5 and ticks -5 to 45.
    const TickCase rows[] = {
        {"across zero", -2, 2, 0.8, 1, {-3, -2, -1, 0, 1, 2, 3}},
        {"ten in five", 0, 10, 2, 2, {-2, 0, 2, 4, 6, 8, 10, 12}},
        {"too few ticks halve the step", 0, 40, 4, 5, {-5, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45}},
        // Range / 7 = 10 before rounding; the rough step itself would give 100.
        {"rough step beyond the range", 0, 70, 100, 10, {-10, 0, 10, 20, 30, 40, 50, 60, 70, 80}},
        {"infinite rough step of no divisions", 0, 70, kInf, 10, {-10, 0, 10, 20, 30, 40, 50, 60, 70, 80}},
        // lo + i·step leaves 1.1e-16 where zero belongs; the list ends at hi + step, not lo + N·step.
        {"zero residue snapped", -0.9, 0.4, 0.26, 0.3, {-1.2, -0.9, -0.6, -0.3, 0, 0.3, 0.7}},
    };
    for (const TickCase& row : rows) {
        double step = row.roughStep;
        std::vector<double> ticks;
        ComputeTicks(row.minimum, row.maximum, &step, ticks);
        EXPECT_DOUBLE_EQ(step, row.step) << row.name;
        ASSERT_EQ(ticks.size(), row.ticks.size()) << row.name;
        for (size_t i = 0; i < ticks.size(); ++i) {
            // Expected zeros are compared exactly, so a residue left where zero belongs fails;
            // other ticks get 1e-12 of slack.
            if (row.ticks[i] == 0)
                EXPECT_EQ(ticks[i], 0.0) << row.name << " tick " << i;
            else
                EXPECT_NEAR(ticks[i], row.ticks[i], 1e-12) << row.name << " tick " << i;
        }
    }
}

// Ticks that reach one step beyond both ends and stay within the cap.
void ExpectCoveringList(double minimum, double maximum, double roughStep, const char* name)
{
    double step = roughStep;
    std::vector<double> ticks;
    ComputeTicks(minimum, maximum, &step, ticks);
    ASSERT_GE(ticks.size(), 3u) << name;
    EXPECT_LE(ticks.size(), static_cast<size_t>(kMaxScaleTicks)) << name;
    EXPECT_LE(ticks.front(), minimum) << name;
    EXPECT_GE(ticks.back(), maximum) << name;
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LT(ticks[i - 1], ticks[i]) << name << " tick " << i;
}

TEST(AxisScaleTest, TickListsStayBoundedAndCoverTheRange)
{
    // A deep zoom into large values: the multiples of the step lie far beyond 32 bits.
    ExpectCoveringList(1.9e14, 1.9e14 + 3000, 600, "deep zoom");
    ExpectCoveringList(-1e12, 1e12 + 7, 4e11, "wide range");
    // Ten million divisions would make ten million ticks.
    ExpectCoveringList(0, 1, 1e-7, "very fine step");
    // Ends near ±1e300 keep the width 2e300 finite, unlike the ranges in the test further down.
    ExpectCoveringList(-1e300, 1e300, 4e299, "extreme but finite");

    double step = 600;
    std::vector<double> ticks;
    ComputeTicks(1.9e14, 1.9e14 + 3000, &step, ticks);
    // The rough step 600 settles on 1000. 1.9e14, a multiple of 1000, lands exactly on the second
    // tick, with the first one step below.
    EXPECT_DOUBLE_EQ(step, 1000);
    EXPECT_DOUBLE_EQ(ticks[1], 1.9e14);
}

TEST(AxisScaleTest, EmptyOrUnboundedRangesGiveNoTicks)
{
    const std::pair<double, double> ranges[] = {{1, 1}, {2, 1}, {0, kInf}, {-kInf, 0}, {kNaN, 1}, {0, kNaN}};
    for (const auto& [minimum, maximum] : ranges) {
        double step = 1;
        // The list starts non-empty, so the check proves ComputeTicks clears it rather than merely
        // leaving it untouched.
        std::vector<double> ticks{42};
        ComputeTicks(minimum, maximum, &step, ticks);
        EXPECT_TRUE(ticks.empty()) << minimum << " " << maximum;
    }
}

// Finite ends further apart than a double holds: ticks across the range at the final step, the ones
// inside it finite.
TEST(AxisScaleTest, RangesWiderThanADoubleHoldsGetTicks)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    const std::pair<double, double> ranges[] = {
        {-1e308, 1e308}, {-1.7e308, 1.7e308}, {-1.5e308, 5e307}, {-kLargest, kLargest}};
    for (const auto& [minimum, maximum] : ranges) {
        SCOPED_TRACE(testing::Message() << minimum << " " << maximum);
        // Halving both ends before subtracting keeps the width finite. For ±1.7e308 the plain
        // difference 3.4e308 exceeds the largest double, while the halves give 1.7e308, and a
        // fifth of that times two is 6.8e307.
        double step = 2.0 * ((maximum / 2 - minimum / 2) / 5);
        std::vector<double> ticks;
        ComputeTicks(minimum, maximum, &step, ticks);
        ASSERT_TRUE(std::isfinite(step));
        std::vector<double> inside;
        for (const double tick : ticks)
            if (minimum <= tick && tick <= maximum)
                inside.push_back(tick);
        ASSERT_GE(inside.size(), 2u);
        for (size_t i = 1; i < inside.size(); ++i)
            EXPECT_NEAR(inside[i] - inside[i - 1], step, step * 1e-9);
        // The first and last ticks inside the range lie within one step of its ends, so the ticks
        // span the whole range.
        EXPECT_LT(inside.front() - step, minimum);
        EXPECT_GT(inside.back() + step, maximum);
    }
}

} // namespace

} // namespace graph2d
