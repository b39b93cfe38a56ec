#include "RUX/Drawlet/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drawlet::math;

namespace {

void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i / 4 << "," << i % 4;
}

} // namespace

TEST(DrawletMatrixMath, ProductRowsByColumns)
{
    const Mat4 a{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Mat4 b = Translation(1, 2, 3);
    // Row vectors: the translation row of b is added times each row's last element.
    const Mat4 expected{5, 10, 15, 4, 13, 22, 31, 8, 21, 34, 47, 12, 29, 46, 63, 16};
    EXPECT_EQ(Multiply(a, b), expected);
    EXPECT_EQ(Multiply(Identity(), a), a);
}

TEST(DrawletMatrixMath, InverseByCofactors)
{
    const Mat4 m = Multiply(RotationY(0.5), Translation(-5, -5, -5));
    const auto inverse = Inverse(m);
    ASSERT_TRUE(inverse);
    ExpectNear(Multiply(m, *inverse), Identity());
    // A diagonal matrix inverts exactly.
    const Mat4 diagonal{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1};
    EXPECT_EQ(*Inverse(diagonal), (Mat4{0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1}));
    // Singular: no answer rather than an unset matrix.
    Mat4 singular = Identity();
    At(singular, 2, 2) = 0;
    EXPECT_FALSE(Inverse(singular));
}

TEST(DrawletMatrixMath, ElementaryRotationsInRowVectorForm)
{
    const double q = M_PI / 2;
    // A quarter turn about x takes y to z; about y takes z to x; about z takes x to y.
    const Vec3 y = TransformPoint({0, 1, 0}, RotationX(q));
    EXPECT_NEAR(y.z, 1, 1e-7);
    EXPECT_NEAR(y.y, 0, 1e-7);
    const Vec3 z = TransformPoint({0, 0, 1}, RotationY(q));
    EXPECT_NEAR(z.x, 1, 1e-7);
    const Vec3 x = TransformPoint({1, 0, 0}, RotationZ(q));
    EXPECT_NEAR(x.y, 1, 1e-7);
    // The axis rotation about a coordinate axis agrees with the elementary rotation's transpose
    // convention of the formula: R((0, 0, 2), a) equals Rz(-a).
    ExpectNear(RotationAxis({0, 0, 2}, 0.3), RotationZ(-0.3));
}

TEST(DrawletMatrixMath, LookAtFromCubeCornerTowardsCentre)
{
    const Mat4 v = LookAt({20, 20, 20}, {5, 5, 5}, {-5, -5, -5});
    // The centre of the cube, shifted by the world's (-5, -5, -5), lies straight ahead on the axis.
    const Vec3 centre = TransformPoint({0, 0, 0}, v);
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    EXPECT_NEAR(centre.z, 15 * std::sqrt(3.0), 1e-4);
    // The third column is the viewing direction.
    const float d = static_cast<float>(-1 / std::sqrt(3.0));
    EXPECT_FLOAT_EQ(At(v, 0, 2), d);
    EXPECT_FLOAT_EQ(At(v, 1, 2), d);
    EXPECT_FLOAT_EQ(At(v, 2, 2), d);
    // Looking straight down takes z as the world up instead of y.
    const Mat4 down = LookAt({0, 10, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(At(down, 1, 2), -1);
    EXPECT_FALSE(std::isnan(At(down, 0, 0)));
}

TEST(DrawletMatrixMath, ProjectionForFiftyDegrees)
{
    const double half = 25 * M_PI / 180;
    const Mat4 p = Projection(1, 100, 50 * M_PI / 180);
    const double q = std::sin(half) / 0.99;
    EXPECT_EQ(At(p, 0, 0), static_cast<float>(std::cos(half)));
    EXPECT_EQ(At(p, 1, 1), static_cast<float>(std::cos(half)));
    EXPECT_EQ(At(p, 2, 2), static_cast<float>(q));
    EXPECT_EQ(At(p, 2, 3), static_cast<float>(std::sin(half)));
    EXPECT_EQ(At(p, 3, 2), static_cast<float>(-q));
    EXPECT_EQ(At(p, 3, 3), 0.0f);
}

TEST(DrawletMatrixMath, ClosestPointOfTwoLines)
{
    // The ray along z through (1, 2, *) and the line along x at y = 2, z = 3 meet at (1, 2, 3).
    auto point = ClosestPointOnSecondLine({1, 2, 0}, {1, 2, 10}, {5, 2, 3}, {6, 2, 3});
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (Vec3{1, 2, 3}));
    // Skew lines: the point on the second line nearest to the first.
    point = ClosestPointOnSecondLine({0, 0, 0}, {0, 0, 1}, {-1, 5, 7}, {1, 5, 7});
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (Vec3{0, 5, 7}));
    // Degenerate or parallel: no answer.
    EXPECT_FALSE(ClosestPointOnSecondLine({0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(ClosestPointOnSecondLine({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 1, 1}));
    EXPECT_FALSE(ClosestPointOnSecondLine({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 5}));
}

TEST(DrawletMatrixMath, GraphAnglesRoundTrip)
{
    EXPECT_EQ(GraphAnglesWorld(0, 0, 0), Translation(-5, -5, -5));
    const Vec3 zero = GraphAnglesOf(Translation(-5, -5, -5));
    EXPECT_EQ(zero, (Vec3{0, 0, 0}));
    // Each angle alone reads back as it was set.
    const Vec3 rows[] = {{0.3, 0, 0}, {0, 0.2, 0}, {0, 0, 0.1}, {-0.4, 0, 0}};
    for (const Vec3& set : rows) {
        const Vec3 angles = GraphAnglesOf(GraphAnglesWorld(set.x, set.y, set.z));
        EXPECT_NEAR(angles.x, set.x, 1e-6);
        EXPECT_NEAR(angles.y, set.y, 1e-6);
        EXPECT_NEAR(angles.z, set.z, 1e-6);
    }
}
