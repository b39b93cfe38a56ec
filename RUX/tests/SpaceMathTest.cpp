// The 3D arithmetic both views share: a point projected into the window and unprojected again comes
// back where it was under either camera model, and the OpenGL reading of the matrices holds.
#include "RUX/common/SpaceMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rux::space {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(SpaceMathTest, ProjectedPointsUnprojectToThemselvesUnderEitherCamera)
{
    struct Row {
        const char* name;
        Handedness handedness;
        Frustum frustum;
        ViewportMap viewport;
    };
    const Row rows[] = {
        {"right-handed, -1..1, stretched", Handedness::Right,
         {40 * kPi / 180, 800.0 / 600, 0.1, 100, ClipDepth::MinusOneToOne},
         ViewportMap::Stretched(800, 600, ClipDepth::MinusOneToOne)},
        {"left-handed, 0..1, square", Handedness::Left, {50 * kPi / 180, 1, 1, 100, ClipDepth::ZeroToOne},
         ViewportMap::Square(800, 600, ClipDepth::ZeroToOne)},
        {"left-handed, tall window", Handedness::Left, {50 * kPi / 180, 1, 1, 100, ClipDepth::ZeroToOne},
         ViewportMap::Square(300, 700, ClipDepth::ZeroToOne)},
    };
    const Vec3 points[] = {{5, 5, 5}, {0, 10, 3}, {9, -2, 7}};
    for (const Row& row : rows) {
        const auto view = LookAtView({20, 17, 23}, {5, 5, 5}, {0, 1, 0}, row.handedness);
        const auto projection = PerspectiveMatrix(row.frustum);
        // The point looked at lands in the window's centre.
        const auto centre = Project({5, 5, 5}, view, projection, row.viewport);
        ASSERT_TRUE(centre) << row.name;
        EXPECT_NEAR(centre->x, row.viewport.width / 2, 1e-9) << row.name;
        EXPECT_NEAR(centre->y, row.viewport.height / 2, 1e-9) << row.name;
        const auto inverse = InverseOf(Multiply(view, projection));
        ASSERT_TRUE(inverse) << row.name;
        for (const Vec3& p : points) {
            const auto window = Project(p, view, projection, row.viewport);
            ASSERT_TRUE(window) << row.name;
            EXPECT_GT(window->z, 0) << row.name;
            EXPECT_LT(window->z, 1) << row.name;
            const auto back = Unproject(window->x, window->y, window->z, *inverse, row.viewport);
            ASSERT_TRUE(back) << row.name;
            EXPECT_NEAR(back->x, p.x, 1e-6) << row.name;
            EXPECT_NEAR(back->y, p.y, 1e-6) << row.name;
            EXPECT_NEAR(back->z, p.z, 1e-6) << row.name;
            // The picking ray through the point's pixel passes through the point.
            const auto ray = PickRay(window->x, window->y, 0, 1, view, projection, row.viewport);
            ASSERT_TRUE(ray) << row.name;
            const Vec3 along = Normalised(Subtract(ray->farPoint, ray->nearPoint));
            const Vec3 off = Subtract(p, ray->nearPoint);
            const Vec3 miss = Subtract(off, Scale(along, Dot(off, along)));
            EXPECT_NEAR(std::sqrt(Dot(miss, miss)), 0, 1e-6) << row.name;
        }
    }
}

TEST(SpaceMathTest, ViewPointsLieUnderTheirWindowPoint)
{
    // A view-space point found for a normalised window point projects back onto it.
    const Frustum frustum{50 * kPi / 180, 1.5, 1, 100, ClipDepth::MinusOneToOne};
    const Vec3 p = ViewPointAt(std::tan(frustum.fieldOfView / 2), frustum.aspect, Handedness::Right, 0.25, -0.5, 7);
    EXPECT_DOUBLE_EQ(p.z, -7);
    const auto clip = TransformHomogeneous({p.x, p.y, p.z, 1}, PerspectiveMatrix(frustum));
    EXPECT_NEAR(clip[0] / clip[3], 0.25, 1e-12);
    EXPECT_NEAR(clip[1] / clip[3], -0.5, 1e-12);
}

// Where the up direction turns from the vertical to the data y axis: within a hundredth of a scene
// unit beside the target under one rule, within about 2.6 degrees of the vertical under the other.
TEST(SpaceMathTest, UpTurnsToDataYOnlyInsideTheRulesBand)
{
    constexpr UpRule kBeside{0.01, 1.0};
    constexpr UpRule kCone{0, 0.999};
    const Vec3 target{5, 5, 5};
    const double degree = kPi / 180;
    struct Row {
        const char* name;
        Vec3 eye;
        bool besideSteep, coneSteep;
    };
    const Row rows[] = {
        {"straight above", {5, 25, 5}, true, true},
        {"straight below", {5, -15, 5}, true, true},
        {"a two-hundredth beside in both", {5.005, 25, 4.995}, true, true},
        {"a fiftieth beside in x", {5.02, 25, 5}, false, true},
        {"two degrees off in z", {5, 25, 5 + 20 * std::tan(2 * degree)}, false, true},
        {"three degrees off in x", {5 + 20 * std::tan(3 * degree), 25, 5}, false, false},
        {"level", {25, 5, 5}, false, false},
        {"at the target", {5, 5, 5}, true, false},
    };
    const Vec3 dataY{0, 0, -1};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kBeside.Steep(row.eye, target), row.besideSteep);
        EXPECT_EQ(kCone.Steep(row.eye, target), row.coneSteep);
        EXPECT_EQ(UpVector(row.eye, target, kCone, dataY), (row.coneSteep ? dataY : Vec3{0, 1, 0}));
    }
    // Looking straight down under either rule, data y points up the picture: the view's y axis.
    for (const UpRule& rule : {kBeside, kCone}) {
        const auto view = AimView({5, 25, 5}, target, rule, dataY, Handedness::Right);
        EXPECT_NEAR(At(view, 2, 1), -1, 1e-12);
    }
}

TEST(SpaceMathTest, ProductsComposeFirstThenSecond)
{
    // Translate, then turn a quarter about z: (1, 0, 0) goes to (2, 0, 0) and then to (0, 2, 0).
    const auto m = Multiply(Translation<double>(1, 0, 0), AxisRotation({0, 0, 3}, kPi / 2));
    const Vec3 p = TransformPoint({1, 0, 0}, m);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    // The axis rotation turns as the elementary rotation about the same axis.
    const auto elementary = RotationZ<double>(0.3);
    const auto general = AxisRotation({0, 0, 1}, 0.3);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(general[i], elementary[i], 1e-15) << i;
    EXPECT_FALSE(InverseOf(Matrix<double>{}));
}

} // namespace
} // namespace rux::space
