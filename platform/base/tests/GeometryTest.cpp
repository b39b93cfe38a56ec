/*
 * Checks CRect and CPoint arithmetic: right and bottom edges lie outside the rectangle,
 * intersection and union rules, and normalizing, inflating, moving and editing a corner in place.
 */
#include "platform/base/Geometry.h"

#include <gtest/gtest.h>

TEST(GeometryTest, RectangleEdgesAreHalfOpen)
{
    const CRect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.Width(), 20);
    EXPECT_EQ(rect.Height(), 20);
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    // The right edge 30 and the bottom edge 40 lie outside, so a point on either edge is not in
    // the rectangle.
    EXPECT_FALSE(rect.PtInRect(CPoint(30, 39)));
    EXPECT_FALSE(rect.PtInRect(CPoint(29, 40)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_EQ(rect.CenterPoint(), CPoint(20, 30));
}

TEST(GeometryTest, IntersectionAndUnion)
{
    CRect result;
    EXPECT_TRUE(result.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(result, CRect(5, 5, 10, 10));
    // Rectangles that only touch at x = 10 do not intersect; the result is set to empty and false
    // is returned.
    EXPECT_FALSE(result.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_EQ(result, CRect());
    // The empty rectangle is ignored, so the union is just the other one.
    EXPECT_TRUE(result.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
    EXPECT_EQ(result, CRect(1, 2, 3, 4));
    EXPECT_EQ(CRect(0, 0, 2, 2) | CRect(5, 5, 6, 6), CRect(0, 0, 6, 6));

    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
    flipped.InflateRect(1, 2);
    EXPECT_EQ(flipped, CRect(-1, -2, 11, 12));
    flipped.MoveToXY(0, 0);
    // MoveToXY keeps the 12 by 14 size of the inflated rectangle.
    EXPECT_EQ(flipped, CRect(0, 0, 12, 14));
    // TopLeft returns a reference, so += moves only the top-left corner.
    flipped.TopLeft() += CSize(1, 1);
    EXPECT_EQ(flipped.TopLeft(), CPoint(1, 1));
}
