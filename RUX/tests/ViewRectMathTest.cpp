// The shared 2D arithmetic: view rectangles, the mapping of a plot area with margins, palette
// indices of surface values and the value a palette colour stands for.
#include "RUX/RuxGL/GD_OpenGLSurface.h"
#include "RUX/common/ColorScale.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/common/ViewRectMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Orders the fields as Rect takes its arguments, so an expectation written with Rect compares
// field by field.
auto Tuple(const tagDoubleRect& r)
{
    return std::make_tuple(r.left, r.bottom, r.right, r.top);
}

// Orders the fields as RECT stores them: left, top, right, bottom.
auto Tuple(const RECT& r)
{
    return std::make_tuple(r.left, r.top, r.right, r.bottom);
}

// The vertex's remaining fields are zero.
tagVertex At(double x, double y)
{
    return {x, y, 0.0, 0};
}

// top, bottom, left, right as the contract orders them; built here from (left, bottom)-(right, top).
tagDoubleRect Rect(double left, double bottom, double right, double top)
{
    return {top, bottom, left, right};
}

// A view keeps its size and is shifted into the data range; a view larger than that range is then
// cut to it. For example, (8, 8)-(12, 12) is 4 wide and moves by -2 to (6, 6)-(10, 10), and (-3,
// -1)-(1, 2) moves to (0, 0)-(4, 3).
TEST(ViewRectMathTest, ViewIsMovedInsideTheDataRangeAndCutToIt)
{
    const tagDoubleRect data = Rect(0, 0, 10, 10);
    struct Row {
        const char* name;
        tagVertex begin, end;
        tagDoubleRect visible;
    } rows[] = {
        {"beyond the top right corner", At(8, 8), At(12, 12), Rect(6, 6, 10, 10)},
        {"corners given the other way round", At(12, 12), At(8, 8), Rect(6, 6, 10, 10)},
        {"below the bottom left corner", At(-3, -1), At(1, 2), Rect(0, 0, 4, 3)},
        {"larger than the data range", At(-5, -5), At(20, 20), Rect(0, 0, 10, 10)},
        {"inside", At(2, 3), At(4, 5), Rect(2, 3, 4, 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // NormalisedRect runs first, so the second row's swapped corners give the same result as
        // the first row.
        const tagDoubleRect moved = rux::MoveInside(rux::NormalisedRect(row.begin, row.end), data);
        EXPECT_EQ(Tuple(rux::IntersectRects(data, moved)), Tuple(row.visible));
    }
}

TEST(ViewRectMathTest, RectanglesApartIntersectInNothingAndTouchingOnesInAnEdge)
{
    // Rectangles apart give all zeros; touching ones give the shared edge x = 1 as a rectangle of
    // zero width.
    EXPECT_EQ(Tuple(rux::IntersectRects(Rect(0, 0, 1, 1), Rect(2, 2, 3, 3))), Tuple(Rect(0, 0, 0, 0)));
    EXPECT_EQ(Tuple(rux::IntersectRects(Rect(0, 0, 1, 1), Rect(1, 0, 2, 1))), Tuple(Rect(1, 0, 1, 1)));
}

TEST(ViewRectMathTest, ScreenRangeWidensTheVisibleRangeByTheMarginsAtThePlotAreasScale)
{
    const RECT offsets{40, 15, 50, 40};
    const SIZE area = rux::PlotAreaSize(400, 300, offsets);
    EXPECT_EQ(std::make_tuple(area.cx, area.cy), std::make_tuple(310, 245));
    const auto range = rux::ScreenRange(Rect(0, 0, 310, 245), area, offsets);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(Tuple(*range), Tuple(Rect(-40, -40, 360, 260)));

    // The surface over (100, 100)-(200, 200) shows on the pixels the margins shift it to.
    const auto screen = rux::SurfaceScreenRect(Rect(100, 100, 200, 200), Rect(0, 0, 310, 245), area, offsets);
    ASSERT_TRUE(screen.has_value());
    // x runs 40 + 100 = 140 to 240. y is counted down from the top: 15 + (245 - 200) = 60 to 15 +
    // (245 - 100) = 160.
    EXPECT_EQ(Tuple(*screen), std::make_tuple(140, 60, 240, 160));
}

TEST(ViewRectMathTest, PlotAreaWithoutWidthOrHeightAndSingleRowSurfacesMapNothing)
{
    const RECT offsets{40, 15, 50, 40};
    const tagDoubleRect v = Rect(0, 0, 10, 10);
    // 90 - 40 - 50 leaves no width, and 55 - 15 - 40 below leaves no height.
    EXPECT_FALSE(rux::ScreenRange(v, rux::PlotAreaSize(90, 300, offsets), offsets).has_value());
    EXPECT_FALSE(rux::ScreenRange(v, rux::PlotAreaSize(400, 55, offsets), offsets).has_value());
    EXPECT_FALSE(rux::SurfaceScreenRect(v, v, rux::PlotAreaSize(90, 300, offsets), offsets).has_value());

    // A single node along either dimension leaves no cell to map onto.
    EXPECT_FALSE(rux::SurfaceCellRect(v, v, 1, 5).has_value());
    EXPECT_FALSE(rux::SurfaceCellRect(v, v, 5, 1).has_value());
    const auto cells = rux::SurfaceCellRect(Rect(2.5, 2.5, 10, 10), v, 5, 5);
    ASSERT_TRUE(cells.has_value());
    // Five nodes over 0..10 make cells 2.5 wide, so x 2.5..10 is cells 1 to 4. Rows count from the
    // top: y 10 is row 0 and y 2.5 is (10 - 2.5) / 2.5 = 3.
    EXPECT_EQ(Tuple(*cells), std::make_tuple(1, 0, 4, 3));
}

TEST(ViewRectMathTest, RoundingTruncatesHalfUpAndSaturates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A half is added and the result truncated towards zero: -0.6 gives -0.1 and so 0, -1.6 gives
    // -1.1 and so -1. NaN gives 0, and values beyond LONG clamp to its ends.
    const std::vector<std::tuple<double, LONG>> rows = {
        {2.4, 2}, {2.5, 3}, {-0.4, 0}, {-0.6, 0}, {-1.6, -1}, {nan, 0},
        {inf, std::numeric_limits<LONG>::max()},
        {-inf, std::numeric_limits<LONG>::min()},
        {1e12, std::numeric_limits<LONG>::max()},
    };
    for (const auto& [value, rounded] : rows)
        EXPECT_EQ(rux::RoundHalf(value), rounded) << value;
    // A screen range without width maps every point to no pixel in particular, never past LONG.
    const POINT p = rux::DataToPixel(1, 1, Rect(1, 0, 1, 2), 400, 300);
    // Only x is checked: the range's y extent, 0..2, has height.
    EXPECT_EQ(p.x, 0);
}

TEST(ViewRectMathTest, DataAndPixelsMapThroughTheScreenRange)
{
    // 400 by 300 units on 400 by 300 pixels is one unit per pixel. x = 0 - (-40) = 40, and y is
    // counted down from the top, 260 - 0 = 260.
    const tagDoubleRect front = Rect(-40, -40, 360, 260);
    const POINT origin = rux::DataToPixel(0, 0, front, 400, 300);
    EXPECT_EQ(std::make_tuple(origin.x, origin.y), std::make_tuple(40, 260));
}

// The value's share of the range times (entries - 1), truncated and clamped. For example, 0.5 *
// 1023 = 511.5 gives 511. The reversed range gives (0.25 - 1) / (0 - 1) * 1023 = 767.25, so 767. A
// range without width and NaN give 0.
TEST(ColorScaleTest, ValuesTakeTheNearestPaletteEntry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double value, minimum, maximum;
        ULONG index;
    } rows[] = {
        {"minimum", 0.0, 0.0, 1.0, 0},
        {"maximum", 1.0, 0.0, 1.0, 1023},
        {"middle truncates", 0.5, 0.0, 1.0, 511},
        {"above the maximum", 2.0, 0.0, 1.0, 1023},
        {"below the minimum", -2.0, 0.0, 1.0, 0},
        {"far below", -1e300, 0.0, 1.0, 0},
        {"infinite", inf, 0.0, 1.0, 1023},
        {"range without width", 5.0, 5.0, 5.0, 0},
        {"above a range without width", 7.0, 5.0, 5.0, 0},
        {"below a range without width", 3.0, 5.0, 5.0, 0},
        {"NaN", nan, 0.0, 1.0, 0},
        {"reversed range", 0.25, 1.0, 0.0, 767},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rux::PaletteIndex(row.value, row.minimum, row.maximum, 1024), row.index);
    }
    // With one entry the factor entries - 1 is 0, so every value takes entry 0.
    EXPECT_EQ(rux::PaletteIndex(0.7, 0.0, 1.0, 1), 0u);
}

TEST(ColorScaleTest, ColoursStandForTheirShareOfTheRangeWhateverThePaletteSize)
{
    vell::ServerModule module;
    vell::ComPtr<IVellDrawPalette> palette(new rux::VellDrawPalette(module));
    ASSERT_EQ(palette->CreatePalette(), S_OK);
    struct Row {
        const char* name;
        ULONG color;
        double value;
    } rows[] = {
        {"entry 0", 0x00FF0000, 10.0},
        {"entry 1023", 0x000000FF, 20.0},
        {"entries 255 and 256 take the first", 0x00FFFF00, 10.0 + 255.0 / 1023.0 * 10.0},
        {"not in the palette", 0x00123456, kVellDrawNoValue},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(rux::ScaledZValueForColor(palette.get(), row.color, 10.0, 20.0), row.value);
    }
    // Without a palette there is no colour table, so the result is no value.
    EXPECT_EQ(rux::ScaledZValueForColor(nullptr, 0x00FF0000, 10.0, 20.0), kVellDrawNoValue);

    // A table of three colours: the last one is the maximum, not two thirds of the way up.
    ULONG three[] = {1, 2, 3};
    ASSERT_EQ(palette->SetPalette(three, 3), S_OK);
    // Three entries make two steps: index 1 gives 10 + 1/2 * 10 = 15, and index 2 gives 20.
    EXPECT_DOUBLE_EQ(rux::ScaledZValueForColor(palette.get(), 2, 10.0, 20.0), 15.0);
    EXPECT_DOUBLE_EQ(rux::ScaledZValueForColor(palette.get(), 3, 10.0, 20.0), 20.0);
    ULONG one[] = {7};
    ASSERT_EQ(palette->SetPalette(one, 1), S_OK);
    // A single entry stands for the minimum rather than a division by zero steps.
    EXPECT_DOUBLE_EQ(rux::ScaledZValueForColor(palette.get(), 7, 10.0, 20.0), 10.0);
}

TEST(SurfaceTilesTest, TilesCoverTheMatrixWithHalfACellAroundTheDataRectangle)
{
    using Tile = ruxgl::GD_OpenGLSurface::Tile;
    // Two nodes over 0..1 make one cell 1 wide. The tile reaches half a cell past each edge, -0.5
    // to 1.5, and its 2 columns fill 2/256 of the texture coordinate.
    const auto two = ruxgl::GD_OpenGLSurface::LayOutTiles(2, 2, Rect(0, 0, 1, 1));
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(std::make_tuple(two[0].columns, two[0].rows), std::make_tuple(2u, 2u));
    EXPECT_EQ(std::make_tuple(two[0].left, two[0].bottom, two[0].right, two[0].top),
              std::make_tuple(-0.5, -0.5, 1.5, 1.5));
    EXPECT_EQ(std::make_tuple(two[0].smax, two[0].tmax), std::make_tuple(2.0 / 256, 2.0 / 256));

    // 300 columns split into tiles of 256 and 44. Adjacent tiles share an edge, and the last one
    // ends half a cell past 299.
    const auto wide = ruxgl::GD_OpenGLSurface::LayOutTiles(300, 10, Rect(0, 0, 299, 9));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(std::make_tuple(wide[0].columns, wide[1].columns), std::make_tuple(256u, 44u));
    EXPECT_EQ(std::make_tuple(wide[0].firstColumn, wide[1].firstColumn), std::make_tuple(0u, 256u));
    EXPECT_DOUBLE_EQ(wide[0].right, wide[1].left);
    EXPECT_DOUBLE_EQ(wide[1].right, 299.5);

    // With 256 by 256 nodes there are four tiles, and three of them hold no columns or no rows.
    const auto square = ruxgl::GD_OpenGLSurface::LayOutTiles(256, 256, Rect(0, 0, 1, 1));
    ASSERT_EQ(square.size(), 4u);
    int empty = 0;
    for (const Tile& tile : square)
        empty += tile.columns == 0 || tile.rows == 0;
    EXPECT_EQ(empty, 3);

    // One node along either dimension has no cell, so no tiles.
    EXPECT_TRUE(ruxgl::GD_OpenGLSurface::LayOutTiles(1, 10, Rect(0, 0, 1, 1)).empty());
    EXPECT_TRUE(ruxgl::GD_OpenGLSurface::LayOutTiles(10, 1, Rect(0, 0, 1, 1)).empty());
}

} // namespace
