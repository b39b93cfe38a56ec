/*
 * Tests ContourSearch, which traces contour lines over a CachedMatrix at levels placed by the
 * coordinates of a CachedTicks and hands the lines out as Contours or MultiContours objects
 * counted in a module. Single-level results are compared with the grid's own TraceContours over
 * the expected node window, so these tests check how the window is chosen from tick coordinates,
 * not the tracing itself. The multi-level search keeps its last result and hands it out again
 * while the levels, values and ticks stay the same.
 */
#include "Trivdata/ContourSearch.h"

#include "Trivdata/CachedTicks.h"
#include "Trivdata/IContours.h"
#include "Trivdata/IMultiContours.h"
#include "Trivdata/tests/TestGrids.h"
#include "platform/com/Com.h"
#include "platform/com/ServerModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

// Copies every line out of a result through its count, sizes and point arrays, so results compare
// as plain ContourLineArray values.
ContourLineArray LinesOf(IContours* contours)
{
    ContourLineArray lines;
    LONG count = 0;
    EXPECT_EQ(contours->get_Count(&count), S_OK);
    for (LONG k = 0; k < count; ++k) {
        LONG size = 0;
        tagDCOORD* points = nullptr;
        EXPECT_EQ(contours->get_ContourSize(k, &size), S_OK);
        EXPECT_EQ(contours->get_Contour(k, &points), S_OK);
        lines.emplace_back(points, points + size);
    }
    return lines;
}

std::vector<double> LevelsOf(IMultiContours* multi)
{
    LONG count = 0;
    double* levels = nullptr;
    EXPECT_EQ(multi->GetZVals(&count, &levels), S_OK);
    return {levels, levels + count};
}

// Returns 0, 1, ..., count - 1, e.g. Range(3) is {0, 1, 2}; as ticks these make tick coordinates
// equal node numbers.
std::vector<double> Range(int count)
{
    std::vector<double> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0.0);
    return values;
}

// A grid of nX by nY with values ix + iy and ticks 0, 1, 2, ... on both axes.
class ContourSearchTest : public testing::Test {
protected:
    // Each Store rescans the grid and resets both tick lists to match the new size.
    void Store(ULONG nX, ULONG nY, const std::function<double(ULONG, ULONG)>& value)
    {
        const ArrayPtr data = MakeGrid(nX, nY, value);
        ASSERT_EQ(StoreAndRescan(grid, data.get()), S_OK);
        SetTicks(Range(static_cast<int>(nX)), Range(static_cast<int>(nY)));
    }

    void SetTicks(const std::vector<double>& x, const std::vector<double>& y)
    {
        const ArrayPtr tx = MakeTicks(x);
        const ArrayPtr ty = MakeTicks(y);
        ASSERT_EQ(ticks.SetTicksX(tx.get()), S_OK);
        ASSERT_EQ(ticks.SetTicksY(ty.get()), S_OK);
    }

    // Gives the expected lines for the window of nodes (x0, y0) to (x1, y1) at one level.
    ContourLineArray Trace(ULONG x0, ULONG y0, ULONG x1, ULONG y1, double level)
    {
        ContourLineArray lines;
        EXPECT_EQ(grid.TraceContours(x0, y0, x1, y1, level, lines), S_OK);
        return lines;
    }

    IMultiContours* FindMulti(std::vector<double> levels)
    {
        double* list = levels.data();
        IMultiContours* result = nullptr;
        EXPECT_EQ(search.FindMultiContourLines(static_cast<LONG>(levels.size()), &list, &result), S_OK);
        return result;
    }

    vell::ServerModule module;
    CachedMatrix grid;
    CachedTicks ticks;
    // The search is built over the fixture's grid and ticks, so later Store and SetTicks calls
    // change what it sees.
    ContourSearch search{grid, ticks, &module};
};

TEST_F(ContourSearchTest, SingleLevelCoversTheWholeGrid)
{
    // A single peak of 10 sits in the middle of a 5 by 5 grid of zeros; the single-level call must
    // trace the whole window, nodes 0 to 4 both ways.
    Store(5, 5, [](ULONG ix, ULONG iy) { return ix == 2 && iy == 2 ? 10.0 : 0.0; });
    IContours* contours = nullptr;
    ASSERT_EQ(search.FindSingleContourLine(5, &contours), S_OK);
    EXPECT_EQ(LinesOf(contours), Trace(0, 0, 4, 4, 5));
    // The returned object counts in the module while the test holds it.
    EXPECT_EQ(module.GetLockCount(), 1);
    contours->Release();
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST_F(ContourSearchTest, WindowIsOrderedAndWidenedByOneNodeWhereTheGridAllows)
{
    // Values are ix + 2 iy, so each window below spans 7.5, e.g. nodes (1, 1) to (4, 5) run from 3
    // to 14.
    Store(7, 7, [](ULONG ix, ULONG iy) { return ix + 2.0 * iy; });
    const std::vector<double> rising = Range(7);
    const std::vector<double> falling{6, 5, 4, 3, 2, 1, 0};
    // With rising ticks, x 2 to 3 and y 2 to 4 are nodes 2 to 3 and 2 to 4, and each is widened by
    // one node to 1 to 4 and 1 to 5. At the corners no node lies beyond, so 0 to 6 stays. Swapped
    // bounds give the same window. Falling x ticks must give that same window too.
    const struct {
        const char* name;
        std::vector<double> ticksX;
        double xMin, yMin, xMax, yMax;
        std::vector<ULONG> window;
    } cases[] = {
        {"InsideTheGrid", rising, 2, 2, 3, 4, {1, 1, 4, 5}},
        {"AtTheGridsCorners", rising, 0, 0, 6, 6, {0, 0, 6, 6}},
        {"MaximumBelowMinimum", rising, 3, 4, 2, 2, {1, 1, 4, 5}},
        {"FallingTicks", falling, 2.5, 2, 3.5, 4, {1, 1, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetTicks(c.ticksX, rising);
        IContours* contours = nullptr;
        ASSERT_EQ(search.FindSingleContourLineEx(7.5, c.xMin, c.yMin, c.xMax, c.yMax, &contours), S_OK);
        const ContourLineArray lines = LinesOf(contours);
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(lines, Trace(c.window[0], c.window[1], c.window[2], c.window[3], 7.5));
        contours->Release();
        // Both corners are remembered, so that the same window again needs no tick scan.
        EXPECT_EQ(ticks.RecentLookups().size(), 2u);
    }
}

TEST_F(ContourSearchTest, SingleLevelFailuresHandOutNothing)
{
    // contours starts as an arbitrary non-null value, which shows that a failing call sets it to
    // null; with no data stored the search answers E_UNEXPECTED.
    IContours* contours = reinterpret_cast<IContours*>(&module);
    EXPECT_EQ(search.FindSingleContourLine(5, &contours), E_UNEXPECTED);
    EXPECT_EQ(contours, nullptr);
    EXPECT_EQ(search.FindSingleContourLine(5, nullptr), E_POINTER);

    // Ticks longer than the grid look up cells beyond it: the window cannot be traced.
    Store(3, 3, [](ULONG ix, ULONG) { return static_cast<double>(ix); });
    SetTicks(Range(10), Range(10));
    contours = reinterpret_cast<IContours*>(&module);
    EXPECT_EQ(search.FindSingleContourLineEx(1.5, 8, 8, 9, 9, &contours), E_INVALIDARG);
    EXPECT_EQ(contours, nullptr);

    // Without y ticks the call fails with E_UNEXPECTED, and no result object survives any of these
    // failures.
    ASSERT_EQ(ticks.SetTicksY(nullptr), S_OK);
    EXPECT_EQ(search.FindSingleContourLineEx(1.5, 0, 0, 1, 1, &contours), E_UNEXPECTED);
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST_F(ContourSearchTest, GeneratedLevelsLieStrictlyInsideTheRange)
{
    // Values 2 * ix * iy on a 3 by 2 grid run from 0 to 4; three levels spread strictly inside
    // that range lie (4 - 0) / (3 + 1) = 1 apart, giving 1, 2 and 3.
    Store(3, 2, [](ULONG ix, ULONG iy) { return ix * 2.0 * iy; });
    double* levels = nullptr;
    IMultiContours* multi = nullptr;
    // levels is in and out: when it is passed as null, the search fills it with a generated array,
    // and the caller frees that array with CoTaskMemFree, as at the end of this test.
    ASSERT_EQ(search.FindMultiContourLines(3, &levels, &multi), S_OK);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(std::vector<double>(levels, levels + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(LevelsOf(multi), (std::vector<double>{1, 2, 3}));
    LONG lines = 0;
    ASSERT_EQ(multi->get_LineCount(0, &lines), S_OK);
    // Level 1 crosses this grid as a single line.
    EXPECT_EQ(lines, 1);

    // The same levels again give the same object without tracing; other levels a new one.
    IMultiContours* again = nullptr;
    // The generated levels passed back count as the same levels, so the kept object is returned
    // with one more reference, which is released on its own.
    ASSERT_EQ(search.FindMultiContourLines(3, &levels, &again), S_OK);
    EXPECT_EQ(again, multi);
    IMultiContours* other = FindMulti({1, 2, 3.5});
    EXPECT_NE(other, multi);
    EXPECT_EQ(LevelsOf(other), (std::vector<double>{1, 2, 3.5}));

    CoTaskMemFree(levels);
    other->Release();
    again->Release();
    multi->Release();
}

TEST_F(ContourSearchTest, KeptResultIsNotHandedOutAfterAChange)
{
    // Each case stores a fresh grid, takes a result, makes one change and asks again; new values,
    // a rescan or new ticks must each yield a new object.
    const std::vector<double> levels{0.5, 1.5};
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"NewValues", [&] { Store(3, 3, [](ULONG ix, ULONG) { return static_cast<double>(ix); }); }},
        {"Rescan",
         [&] {
             ASSERT_EQ(grid.Lock(), S_OK);
             ASSERT_EQ(grid.Rescan(), S_OK);
             ASSERT_EQ(grid.Unlock(), S_OK);
         }},
        {"NewTicks", [&] { SetTicks({3, 2, 1}, {0, 1, 2}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(3, 3, [](ULONG, ULONG iy) { return static_cast<double>(iy); });
        IMultiContours* before = FindMulti(levels);
        c.change();
        IMultiContours* after = FindMulti(levels);
        EXPECT_NE(after, before);
        // The earlier result lives on only through its caller's reference.
        EXPECT_EQ(module.GetLockCount(), 2);
        before->Release();
        EXPECT_EQ(module.GetLockCount(), 1);
        after->Release();
    }
}

TEST_F(ContourSearchTest, MultiLevelWithoutValuesHoldsTheLevelsAndNoLines)
{
    // With no data stored, given levels still produce a result that holds those levels and no
    // lines.
    IMultiContours* multi = FindMulti({1, 2});
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(LevelsOf(multi), (std::vector<double>{1, 2}));
    LONG lines = -1;
    ASSERT_EQ(multi->get_LineCount(1, &lines), S_OK);
    EXPECT_EQ(lines, 0);
    multi->Release();

    // Generated levels need a range to spread over.
    double* generated = nullptr;
    IMultiContours* none = reinterpret_cast<IMultiContours*>(&module);
    // Both outputs come back null on this failure.
    EXPECT_EQ(search.FindMultiContourLines(2, &generated, &none), E_UNEXPECTED);
    EXPECT_EQ(generated, nullptr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ContourSearchTest, MultiLevelRefusesBadArguments)
{
    double level = 1;
    double* levels = &level;
    IMultiContours* multi = nullptr;
    // A count of 0 or below and a null level pointer give E_INVALIDARG, and a null result pointer
    // gives E_POINTER; no object is made, so the module count stays 0.
    EXPECT_EQ(search.FindMultiContourLines(0, &levels, &multi), E_INVALIDARG);
    EXPECT_EQ(search.FindMultiContourLines(-1, &levels, &multi), E_INVALIDARG);
    EXPECT_EQ(search.FindMultiContourLines(1, nullptr, &multi), E_INVALIDARG);
    EXPECT_EQ(search.FindMultiContourLines(1, &levels, nullptr), E_POINTER);
    EXPECT_EQ(module.GetLockCount(), 0);
}

} // namespace
