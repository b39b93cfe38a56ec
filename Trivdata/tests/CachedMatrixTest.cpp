/*
 * Tests CachedMatrix, a holder of a two-dimensional grid of doubles. The tests cover four things:
 * the value range, which exists only after a rescan and skips NaN; the refusal of arrays that are
 * not two-dimensional doubles; the locking rules; and the generation counter, which moves when
 * values or ranges change. Grids are built with the shared MakeGrid helper.
 */
#include "Trivdata/CachedMatrix.h"

#include "Trivdata/tests/TestGrids.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Both ends start at -1, so a getter that fails without writing shows up as a mismatch against the
// expected range.
std::pair<double, double> RangeOf(const CachedMatrix& grid)
{
    std::pair<double, double> range{-1, -1};
    EXPECT_EQ(grid.GetMin(range.first), S_OK);
    EXPECT_EQ(grid.GetMax(range.second), S_OK);
    return range;
}

struct RangeCase {
    const char* name;
    ULONG nX;
    ULONG nY;
    // values holds nY entries per x slice: the value at (ix, iy) sits at index ix * nY + iy, e.g.
    // in TwoSlices cell (1, 2) is index 5, the value 2.
    std::vector<double> values; // in memory order
    std::pair<double, double> expected;
};

TEST(CachedMatrixTest, RangeComesFromTheSliceRanges)
{
    // In NaNValuesTakeNoPart the first slice gives 3 and 9 and the second gives 1 and 2, so the
    // range is 1 to 9; in the last case the all-NaN first slice adds nothing, and the second slice
    // gives 2 to 4.
    const RangeCase cases[] = {
        {"OneSlice", 1, 3, {5, 3, 9}, {3, 9}},
        {"TwoSlices", 2, 3, {5, 3, 9, 1, 4, 2}, {1, 9}},
        {"NaNValuesTakeNoPart", 2, 3, {kNaN, 3, 9, 1, kNaN, 2}, {1, 9}},
        {"SliceWithoutNumbersTakesNoPart", 2, 2, {kNaN, kNaN, 4, 2}, {2, 4}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrayPtr data = MakeGrid(c.nX, c.nY, [&](ULONG ix, ULONG iy) { return c.values[ix * c.nY + iy]; });
        CachedMatrix grid;
        ASSERT_EQ(StoreAndRescan(grid, data.get()), S_OK);
        EXPECT_EQ(std::make_pair(grid.CountX(), grid.CountY()), std::make_pair(c.nX, c.nY));
        EXPECT_EQ(RangeOf(grid), c.expected);
    }
}

TEST(CachedMatrixTest, HasNoRangeUntilRescannedAndNoneWithAnEmptyDimension)
{
    CachedMatrix grid;
    double value = 0;
    // Before any data is held, the range getters answer E_UNEXPECTED instead of writing a value.
    EXPECT_EQ(grid.GetMin(value), E_UNEXPECTED);
    EXPECT_EQ(grid.GetMax(value), E_UNEXPECTED);

    const ArrayPtr data = MakeGrid(2, 2, [](ULONG, ULONG) { return 1.0; });
    ASSERT_EQ(grid.SetData(data.get()), S_OK);
    // SetData alone leaves the counts at zero; the counts and the range come only from a rescan.
    EXPECT_EQ(std::make_pair(grid.CountX(), grid.CountY()), std::make_pair(0u, 0u));
    EXPECT_EQ(grid.GetMin(value), E_UNEXPECTED);

    // One dimension holds 0 elements and the other 3; the counts report 3 by 0, but no range
    // exists because the array has no cell.
    SAFEARRAYBOUND bounds[] = {{0, 0}, {3, 0}};
    const ArrayPtr empty(SafeArrayCreate(VT_R8, 2, bounds));
    ASSERT_EQ(StoreAndRescan(grid, empty.get()), S_OK);
    EXPECT_EQ(std::make_pair(grid.CountX(), grid.CountY()), std::make_pair(3u, 0u));
    EXPECT_EQ(grid.GetMin(value), E_UNEXPECTED);
    EXPECT_EQ(grid.GetMax(value), E_UNEXPECTED);
}

TEST(CachedMatrixTest, RescanRefusesArraysItCannotReadAsAGrid)
{
    // A one-dimensional array is refused with DISP_E_BADINDEX and a VT_I4 grid with
    // DISP_E_BADVARTYPE; a good grid is stored before each one, which shows that a refusal also
    // drops the earlier counts and range.
    const ArrayPtr vector(SafeArrayCreateVector(VT_R8, 0, 4));
    SAFEARRAYBOUND bounds[] = {{2, 0}, {2, 0}};
    const ArrayPtr integers(SafeArrayCreate(VT_I4, 2, bounds));
    const struct {
        const char* name;
        SAFEARRAY* data;
        HRESULT expected;
    } cases[] = {
        {"OneDimension", vector.get(), DISP_E_BADINDEX},
        {"NotDoubles", integers.get(), DISP_E_BADVARTYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CachedMatrix grid;
        const ArrayPtr good = MakeGrid(2, 2, [](ULONG, ULONG) { return 1.0; });
        ASSERT_EQ(StoreAndRescan(grid, good.get()), S_OK);
        EXPECT_EQ(StoreAndRescan(grid, c.data), c.expected);
        EXPECT_EQ(std::make_pair(grid.CountX(), grid.CountY()), std::make_pair(0u, 0u));
        double value = 0;
        EXPECT_EQ(grid.GetMin(value), E_UNEXPECTED);
    }
}

TEST(CachedMatrixTest, LockingFollowsTheArray)
{
    CachedMatrix grid;
    // Lock and Unlock need data to act on.
    EXPECT_EQ(grid.Lock(), E_UNEXPECTED);
    EXPECT_EQ(grid.Unlock(), E_UNEXPECTED);

    const ArrayPtr data = MakeGrid(2, 2, [](ULONG ix, ULONG iy) { return ix * 2.0 + iy; });
    ASSERT_EQ(grid.SetData(data.get()), S_OK);
    // The array SetData keeps is a different one from the array passed in.
    EXPECT_NE(grid.Data(), data.get());
    // Rescan needs the lock, so it fails until Lock has been called.
    EXPECT_EQ(grid.Rescan(), E_UNEXPECTED);
    EXPECT_EQ(grid.Unlock(), E_UNEXPECTED);

    ASSERT_EQ(grid.Lock(), S_OK);
    ASSERT_NE(grid.LockedData(), nullptr);
    // Index 3 of the locked values is 3, because cell (1, 1) holds 1 * 2 + 1.
    EXPECT_EQ(grid.LockedData()[3], 3.0);
    // Locks do not nest: a second Lock fails.
    EXPECT_EQ(grid.Lock(), E_UNEXPECTED);
    EXPECT_EQ(grid.Rescan(), S_OK);
    EXPECT_EQ(grid.Unlock(), S_OK);
    EXPECT_EQ(grid.LockedData(), nullptr);

    // New data while locked releases the old array's lock, so that the old array can go.
    ASSERT_EQ(grid.Lock(), S_OK);
    EXPECT_EQ(grid.SetData(data.get()), S_OK);
    EXPECT_EQ(grid.LockedData(), nullptr);
    EXPECT_EQ(grid.Clear(), S_OK);
    EXPECT_EQ(grid.Data(), nullptr);

    // An array that a reader of the direct data still accesses is not freed under it.
    ASSERT_EQ(grid.SetData(data.get()), S_OK);
    // Data exposes the held array, so a reader can lock it directly with SafeArrayAccessData;
    // SetData then refuses to replace it with DISP_E_ARRAYISLOCKED and keeps it.
    SAFEARRAY* const held = grid.Data();
    void* values = nullptr;
    ASSERT_EQ(SafeArrayAccessData(held, &values), S_OK);
    EXPECT_EQ(grid.SetData(nullptr), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(grid.Data(), held);
    SafeArrayUnaccessData(held);
}

TEST(CachedMatrixTest, ChangesOfValuesAndRangesAdvanceTheGeneration)
{
    CachedMatrix grid;
    const ArrayPtr data = MakeGrid(2, 2, [](ULONG, ULONG) { return 1.0; });
    // advanced reports whether Generation moved since the last check and then records the new
    // value.
    ULONGLONG last = grid.Generation();
    const auto advanced = [&] {
        const bool moved = grid.Generation() != last;
        last = grid.Generation();
        return moved;
    };
    ASSERT_EQ(grid.SetData(data.get()), S_OK);
    EXPECT_TRUE(advanced());
    ASSERT_EQ(grid.Lock(), S_OK);
    // Lock and Unlock leave the generation alone, while SetData, Rescan and Clear each move it.
    EXPECT_FALSE(advanced());
    ASSERT_EQ(grid.Rescan(), S_OK);
    EXPECT_TRUE(advanced());
    ASSERT_EQ(grid.Unlock(), S_OK);
    EXPECT_FALSE(advanced());
    ASSERT_EQ(grid.Clear(), S_OK);
    EXPECT_TRUE(advanced());
}

} // namespace
