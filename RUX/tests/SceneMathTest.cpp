// The 3D view's arithmetic on its own: flags, colours, clipping, profiles and the pick ray's
// closest point.
#include "RUX/RuxGL/SceneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ruxgl {
namespace {

// Each row pairs a flag word with the fields DecodeObjectFlags must return, so the rows show which
// bits take part. 0x01 with 0x04 yields WireMesh, so the wire mesh bit takes precedence over the
// points bit. 0x02 and 0x40, alone or together, leave every field at its default.
TEST(SceneMathTest, ObjectFlagsPickOneGeometryAndIgnoreUnknownBits)
{
    struct Row {
        const char* name;
        int flags;
        Geometry geometry;
        bool meshLines, lit, flat, byDataRange;
    };
    const Row rows[] = {
        {"none", 0x00, Geometry::Surface, false, false, false, false},
        {"wire mesh wins over points", 0x01 | 0x04, Geometry::WireMesh, false, false, false, false},
        {"points", 0x04, Geometry::Points, false, false, false, false},
        {"0x02 and 0x40 change nothing", 0x02 | 0x40, Geometry::Surface, false, false, false, false},
        {"lit smooth by data range", 0x02 | 0x10 | 0x80, Geometry::Surface, false, true, false, true},
        {"mesh lines flat", 0x08 | 0x20, Geometry::Surface, true, false, true, false},
    };
    // Streaming row.name into each expectation names the failing row, because a loop gives every
    // failure the same line.
    for (const Row& row : rows) {
        const ObjectFlags decoded = DecodeObjectFlags(row.flags);
        EXPECT_EQ(decoded.geometry, row.geometry) << row.name;
        EXPECT_EQ(decoded.meshLines, row.meshLines) << row.name;
        EXPECT_EQ(decoded.lit, row.lit) << row.name;
        EXPECT_EQ(decoded.flat, row.flat) << row.name;
        EXPECT_EQ(decoded.byDataRange, row.byDataRange) << row.name;
    }
}

// Index maps a value to a palette slot from 0 to N - 1. Out-of-range values clamp, and an empty
// palette, a zero span or NaN all give 0. TextureCoordinate maps the same range linearly onto
// 0..1.
TEST(SceneMathTest, ColourIndicesSpanThePaletteAndStayInsideIt)
{
    struct Row {
        const char* name;
        ColourScale scale;
        double value;
        unsigned long index;
    };
    // Grid values 2..6 on a palette of 8; the data range's z 0..10 with flag 0x80.
    const ColourScale grid = MakeColourScale(8, 2.0, 4.0);
    const ColourScale data = MakeColourScale(8, 0.0, 10.0);
    // The step rows put the boundary between colours 0 and 1 between 1.49 and 1.51 steps, that is
    // between 2.745 and 2.755. The last three rows check a zero span, a palette of 0 and NaN, each
    // of which must still give index 0.
    const Row rows[] = {
        {"grid minimum", grid, 2.0, 0},
        {"first step and a half", grid, 2.0 + 1.49 * 0.5, 0},
        {"past one and a half steps", grid, 2.0 + 1.51 * 0.5, 1},
        {"grid maximum", grid, 6.0, 7},
        {"data range minimum", data, 0.0, 0},
        {"data range maximum", data, 10.0, 7},
        {"below the data range clamps to 0", data, -50.0, 0},
        {"above the data range clamps to N - 1", data, 1e9, 7},
        {"equal values take one colour", MakeColourScale(8, 3.0, 0.0), 3.0, 0},
        {"empty palette", MakeColourScale(0, 0.0, 1.0), 0.5, 0},
        {"not a number", data, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.scale.Index(row.value), row.index) << row.name;
    // On the data scale, 2.5 is a quarter of the way through 0..10, so its texture coordinate is
    // 0.25.
    EXPECT_DOUBLE_EQ(grid.TextureCoordinate(2.0), 0.0);
    EXPECT_DOUBLE_EQ(grid.TextureCoordinate(6.0), 1.0);
    EXPECT_DOUBLE_EQ(data.TextureCoordinate(2.5), 0.25);
}

// Builds a vertex from x, y and an optional z, with the fourth field left at 0.
tagVertex V(double x, double y, double z = 0)
{
    return {x, y, z, 0};
}

// Each StripRun is {first index, count}. A vertex outside lo..hi in x or y ends the current run,
// and the next run starts after it. A vertex exactly on a bound counts as outside, z is ignored,
// and with clip false one run covers every vertex.
TEST(SceneMathTest, PolylineRunsSplitAtVerticesOutsideTheVisibleXYRange)
{
    const tagVertex lo = V(0, 0, 0);
    const tagVertex hi = V(10, 10, 1);
    struct Row {
        const char* name;
        std::vector<tagVertex> vertices;
        bool clip;
        std::vector<StripRun> runs;
    };
    // In the row "middle vertex outside x", index 2 has x = 11 > 10, so the five vertices split
    // into {0, 2} and {3, 2}.
    const std::vector<Row> rows = {
        {"no clip keeps all", {V(-5, 1), V(1, 1), V(20, 20)}, false, {{0, 3}}},
        {"all inside", {V(1, 1), V(2, 2), V(3, 3)}, true, {{0, 3}}},
        {"middle vertex outside x", {V(1, 1), V(2, 2), V(11, 2), V(3, 3), V(4, 4)}, true, {{0, 2}, {3, 2}}},
        {"middle vertex outside y", {V(1, 1), V(2, -1), V(3, 3)}, true, {{0, 1}, {2, 1}}},
        {"on the bound is outside", {V(0, 5), V(5, 5), V(10, 5)}, true, {{1, 1}}},
        {"z is not tested", {V(1, 1, -100), V(2, 2, 100)}, true, {{0, 2}}},
        {"all outside", {V(-1, 1), V(11, 1)}, true, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PolylineRuns(row.vertices.data(), row.vertices.size(), row.clip, lo, hi), row.runs) << row.name;
}

// A kept segment has both ends moved to where it crosses the box faces. In the row "beyond max x",
// the end (15, 10, 5) reaches x = 10 halfway along, which gives y = 5 + 0.5 × 5 = 7.5.
TEST(SceneMathTest, SegmentsAreClippedToTheBoxAndDroppedWhenWhollyOutside)
{
    const tagVertex lo = V(0, 0, 0);
    const tagVertex hi = V(10, 10, 10);
    struct Row {
        const char* name;
        tagVertex start, end;
        bool kept;
        tagVertex clippedStart, clippedEnd;
    };
    // In the row "through z and y", y reaches 0 a quarter of the way along (z = 7.5) and z reaches
    // 10 halfway (y = 5). In the row "passes beside a corner", the line y = x + 11 is already at y
    // = 11 when x = 0, so no point of it lies in the box.
    const Row rows[] = {
        {"inside stays", V(1, 2, 3), V(4, 5, 6), true, V(1, 2, 3), V(4, 5, 6)},
        {"beyond max x ends on max x", V(5, 5, 5), V(15, 10, 5), true, V(5, 5, 5), V(10, 7.5, 5)},
        {"both ends clipped", V(-10, 5, 0), V(20, 5, 0), true, V(0, 5, 0), V(10, 5, 0)},
        {"through z and y", V(5, -5, 5), V(5, 15, 15), true, V(5, 0, 7.5), V(5, 5, 10)},
        {"wholly beyond one side", V(11, 1, 1), V(12, 9, 9), false, {}, {}},
        {"wholly beyond z", V(1, 1, -1), V(9, 9, -3), false, {}, {}},
        {"passes beside a corner", V(-5, 6, 5), V(6, 17, 5), false, {}, {}},
    };
    for (const Row& row : rows) {
        const auto clipped = ClipSegment(row.start, row.end, lo, hi);
        // ASSERT stops the test on a mismatch, so the code below never dereferences an empty
        // optional.
        ASSERT_EQ(clipped.has_value(), row.kept) << row.name;
        if (!clipped)
            continue;
        for (const auto& [actual, expected] : {std::pair{(*clipped)[0], row.clippedStart},
                                               std::pair{(*clipped)[1], row.clippedEnd}}) {
            EXPECT_DOUBLE_EQ(actual.x, expected.x) << row.name;
            EXPECT_DOUBLE_EQ(actual.y, expected.y) << row.name;
            EXPECT_DOUBLE_EQ(actual.z, expected.z) << row.name;
        }
    }
}

// The segment from (50, 25) to (150, 75) crosses x = 100 halfway along, where y = 50. The test
// expects the clipped end at exactly the rectangle's right and bottom values.
TEST(SceneMathTest, WindowSegmentsAreClippedToTheClientRectangle)
{
    const RECT client{0, 0, 100, 50};
    const auto across = ClipWindowSegment({-50, 25}, {150, 25}, client);
    ASSERT_TRUE(across.has_value());
    EXPECT_EQ((*across)[0].x, 0);
    EXPECT_EQ((*across)[1].x, 100);
    EXPECT_EQ((*across)[0].y, 25);
    const auto out = ClipWindowSegment({50, 25}, {150, 75}, client);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ((*out)[1].x, 100);
    EXPECT_EQ((*out)[1].y, 50);
}

TEST(SceneMathTest, ProfilesRunFromTheFirstToTheLastSample)
{
    double column[] = {1, 2, 3, 4, 5};
    double* oneColumn[] = {column};
    // With one column of five samples, x stays at 7 and y steps by (4 − −4) / 4 = 2 from −4. Each
    // z is read from the column.
    const auto alongY = ProfileVertices(oneColumn, 1, 5, 10, 20, -4, 4, 7, 8);
    ASSERT_EQ(alongY.size(), 5u);
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_DOUBLE_EQ(alongY[j].x, 7) << j;
        EXPECT_DOUBLE_EQ(alongY[j].y, -4 + 2.0 * static_cast<double>(j)) << j;
        EXPECT_DOUBLE_EQ(alongY[j].z, column[j]) << j;
    }
    double a = 1, b = 2, c = 3;
    double* oneRow[] = {&a, &b, &c};
    // With three columns of one sample each, x steps by (20 − 10) / 2 = 5 while y stays at 8.
    const auto alongX = ProfileVertices(oneRow, 3, 1, 10, 20, -4, 4, 7, 8);
    ASSERT_EQ(alongX.size(), 3u);
    EXPECT_DOUBLE_EQ(alongX[0].x, 10);
    EXPECT_DOUBLE_EQ(alongX[1].x, 15);
    EXPECT_DOUBLE_EQ(alongX[2].x, 20);
    EXPECT_DOUBLE_EQ(alongX[2].y, 8);
    EXPECT_DOUBLE_EQ(alongX[2].z, 3);
    // A single sample has no spacing to divide by, so its vertex sits at the first y, −4.
    const auto single = ProfileVertices(oneColumn, 1, 1, 10, 20, -4, 4, 7, 8);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(single[0].y, -4);
}

TEST(SceneMathTest, ClosestPointOfALineToARay)
{
    // The ray runs down the z axis; the line crosses it at y = 0 along x, 2 units off.
    const auto point = ClosestPointOnLine({0, 0, 10}, {0, 0, -10}, {-4, 2, 3}, {4, 2, 3});
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->x, 0, 1e-12);
    EXPECT_NEAR(point->y, 2, 1e-12);
    EXPECT_NEAR(point->z, 3, 1e-12);
    // Not limited to the segment.
    const auto beyond = ClosestPointOnLine({5, 0, 10}, {5, 0, -10}, {-1, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(beyond.has_value());
    EXPECT_NEAR(beyond->x, 5, 1e-12);
    // Coincident points on either the line or the ray, or a line parallel to the ray, give no
    // closest point, and each case yields an empty result.
    EXPECT_FALSE(ClosestPointOnLine({0, 0, 1}, {0, 0, -1}, {1, 1, 1}, {1, 1, 1})) << "degenerate line";
    EXPECT_FALSE(ClosestPointOnLine({0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0})) << "degenerate ray";
    EXPECT_FALSE(ClosestPointOnLine({0, 0, 1}, {0, 0, -1}, {1, 0, 1}, {1, 0, -1})) << "parallel";
}

TEST(SceneMathTest, CameraReadingsOfALookAt)
{
    // Home over the unit box: eye (20, 20, −20) in the scene, looking at (5, 5, −5).
    const Matrix4 m = LookAt({20, 20, -20}, {5, 5, -5}, {0, 1, 0});
    // With default Scales the position comes back as (2, 2, 2), not the eye's (20, 20, −20).
    const Vec3 position = CameraPosition(m, Scales{});
    EXPECT_NEAR(position.x, 2, 1e-12);
    EXPECT_NEAR(position.y, 2, 1e-12);
    EXPECT_NEAR(position.z, 2, 1e-12);
    // The eye looks along (−15, −15, 15), whose normalised components each have magnitude 1/√3.
    // The azimuth and elevation are therefore asin of −1/√3 and +1/√3, computed in float.
    EXPECT_FLOAT_EQ(CameraAzimuth(m), std::asin(static_cast<float>(-1 / std::sqrt(3.0))));
    EXPECT_FLOAT_EQ(CameraElevation(m), std::asin(static_cast<float>(1 / std::sqrt(3.0))));
    EXPECT_NEAR(CameraRoll(m), 0.0f, 1e-6f);
    // Upside down: the roll is mirrored about ±π.
    const Matrix4 level = LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // A turn of 3.0 radians about z, just under π, must read back as a roll of 3.0 within 1e-5.
    const Matrix4 flipped = Multiply(AxisAngleRotation(3.0, 0, 0, 1), level);
    EXPECT_NEAR(CameraRoll(flipped), 3.0f, 1e-5f);
}

} // namespace
} // namespace ruxgl
