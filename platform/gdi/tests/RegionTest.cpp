/*
 * Checks the Region set operations, the shape builders, and the CRgn and handle calls over them.
 * Regions are compared by their rectangle lists, so the tests also fix the banded form: horizontal
 * bands from top to bottom, rectangles left to right, and neighbouring bands with the same spans
 * merged. Shapes are half-open like RECT. Handle calls on anything that is not a live region
 * report ERROR or false.
 */
#include "platform/gdi/CRgn.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vell {
namespace {

// Sums width times height in long long, so large rectangles do not overflow int.
long long Area(const Region& region)
{
    long long area = 0;
    for (const RECT& rect : region.Rects())
        area += static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
    return area;
}

TEST(RegionTest, CombinesOverlappingRectanglesExactly)
{
    const Region a(RECT{0, 0, 10, 10});
    const Region b(RECT{5, 5, 15, 15});
    struct Case {
        const char* name;
        int mode;
        std::vector<RECT> rects;
    };
    // The union of the two 10-unit squares splits into three bands. From y 0 to 5 it holds only
    // the first square, from 5 to 10 both squares merged into 0 to 15, and from 10 to 15 only the
    // second. An unknown mode gives an empty list.
    const Case rows[] = {
        {"and", RGN_AND, {{5, 5, 10, 10}}},
        {"or", RGN_OR, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"xor", RGN_XOR, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {"diff", RGN_DIFF, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {"copy", RGN_COPY, {{0, 0, 10, 10}}},
        {"unknown mode", 0, {}},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(a.Combined(b, row.mode).Rects(), row.rects);
    }
}

TEST(RegionTest, EqualSetsHaveEqualRepresentations)
{
    // Two halves put back together coalesce into the one rectangle they came from.
    const Region top(RECT{0, 0, 10, 4});
    const Region bottom(RECT{0, 4, 10, 10});
    const Region left(RECT{0, 0, 3, 10});
    const Region right(RECT{3, 0, 10, 10});
    EXPECT_EQ(top.Combined(bottom, RGN_OR), Region(RECT{0, 0, 10, 10}));
    EXPECT_EQ(left.Combined(right, RGN_OR), Region(RECT{0, 0, 10, 10}));
    // XOR of a region with itself leaves nothing.
    EXPECT_EQ(Region(RECT{0, 0, 10, 10}).Combined(Region(RECT{0, 0, 10, 10}), RGN_XOR).Complexity(), NULLREGION);
    // Zero width makes the rectangle empty.
    EXPECT_TRUE(Region(RECT{5, 5, 5, 10}).IsEmpty());
}

TEST(RegionTest, EllipseIsSymmetricAndInsideItsBounds)
{
    const Region circle = Region::Ellipse(RECT{0, 0, 20, 20});
    EXPECT_EQ(circle.Bounds(), (RECT{0, 0, 20, 20}));
    // Pixel centres inside a circle of radius 10: close to 100π.
    EXPECT_EQ(Area(circle), 316);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(circle.Contains(x, y), circle.Contains(19 - x, 19 - y)) << x << "," << y;
    }
    EXPECT_FALSE(circle.Contains(0, 0));
    EXPECT_TRUE(circle.Contains(10, 10));
}

TEST(RegionTest, PolygonFillModesDifferOnSelfOverlap)
{
    // A five-pointed star: its centre is wound twice, so even-odd leaves it out and winding fills it.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
    const Region alternate = Region::Polygon(star, 5, ALTERNATE);
    const Region winding = Region::Polygon(star, 5, WINDING);
    EXPECT_FALSE(alternate.Contains(50, 50));
    EXPECT_TRUE(winding.Contains(50, 50));
    EXPECT_TRUE(alternate.Contains(50, 20));
    // Every point of the even-odd fill is also in the winding fill, so their difference is empty.
    EXPECT_EQ(alternate.Combined(winding, RGN_DIFF).Complexity(), NULLREGION);

    // Left and top edges belong to a polygon, right and bottom ones do not, as for rectangles.
    const POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(Region::Polygon(square, 4, ALTERNATE), Region(RECT{0, 0, 4, 4}));
}

TEST(RegionTest, RoundRectLosesOnlyItsCorners)
{
    const Region round = Region::RoundRect(RECT{0, 0, 40, 20}, 10, 10);
    EXPECT_EQ(round.Bounds(), (RECT{0, 0, 40, 20}));
    // The corner pixels fall outside the 10 x 10 corner arcs, while the edge midpoints stay
    // inside. Zero corner sizes give the plain rectangle.
    EXPECT_FALSE(round.Contains(0, 0));
    EXPECT_FALSE(round.Contains(39, 19));
    EXPECT_TRUE(round.Contains(20, 0));
    EXPECT_TRUE(round.Contains(0, 10));
    EXPECT_EQ(Region::RoundRect(RECT{0, 0, 40, 20}, 0, 0), Region(RECT{0, 0, 40, 20}));
}

TEST(RegionTest, ShapesOverTheWholeCoordinateRangeAreRefusedNotAllocated)
{
    constexpr LONG low = std::numeric_limits<LONG>::min();
    constexpr LONG high = std::numeric_limits<LONG>::max();
    // Each of these three shapes spans about 2^32 rows or has extreme corner sizes, and each comes
    // back empty. The two-row polygon across the full width keeps its exact bounds.
    EXPECT_TRUE(Region::Ellipse(RECT{low, low, high, high}).IsEmpty());
    EXPECT_TRUE(Region::RoundRect(RECT{low, 0, high, 10}, high, low).IsEmpty());
    const POINT tall[] = {{0, low}, {10, high}, {0, high}};
    EXPECT_TRUE(Region::Polygon(tall, 3, ALTERNATE).IsEmpty());
    // Wide but short shapes are fine.
    const POINT wide[] = {{low, 0}, {high, 0}, {high, 2}, {low, 2}};
    EXPECT_EQ(Region::Polygon(wide, 4, WINDING).Bounds(), (RECT{low, 0, high, 2}));
}

TEST(RegionTest, HandleCallsWorkOnRegionsAndRefuseOthers)
{
    CRgn a;
    CRgn b;
    CRgn result;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateEllipticRgn(5, 5, 15, 15));
    ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
    // A rectangle joined with an ellipse needs more than one rectangle, hence COMPLEXREGION.
    // GetRgnBox reports the same complexity and the joint bounds.
    EXPECT_EQ(result.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    CRect box;
    EXPECT_EQ(result.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 15, 15));
    EXPECT_TRUE(result.PtInRegion(12, 12));
    // (14, 5) lies right of the square and outside the circle centred at (10, 10) with radius 5,
    // about 6.4 away from its centre.
    EXPECT_FALSE(result.PtInRegion(14, 5));

    EXPECT_EQ(result.OffsetRgn(100, 0), COMPLEXREGION);
    EXPECT_TRUE(result.PtInRegion(112, 12));
    CRect probe(100, 0, 101, 1);
    // The probe is the square's corner pixel (0, 0) after the shift by 100.
    EXPECT_TRUE(result.RectInRegion(&probe));

    // A pen is not a region, and a deleted region is gone.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // The pen handle is cast through HGDIOBJ only so it can reach the region calls, which refuse
    // it.
    EXPECT_EQ(CombineRgn(static_cast<HRGN>(static_cast<HGDIOBJ>(pen)), a, b, RGN_AND), ERROR);
    EXPECT_EQ(GetRgnBox(static_cast<HRGN>(static_cast<HGDIOBJ>(pen)), &box), ERROR);
    DeleteObject(pen);
    // Detaching first keeps b from deleting the handle a second time when it goes. The handle is
    // stale once deleted.
    HRGN stale = static_cast<HRGN>(b.Detach());
    DeleteObject(stale);
    EXPECT_EQ(result.CombineRgn(&a, CRgn::FromHandle(stale), RGN_AND), ERROR);
    EXPECT_FALSE(PtInRegion(stale, 6, 6));
}

} // namespace
} // namespace vell
