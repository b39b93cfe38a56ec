/*
 * Builds the float view, projection and graph-angle world matrices through the rux::space helpers,
 * and reads the graph angles back out of a world matrix.
 */
#include "RUX/Drawlet/MatrixMath.h"

#include <cmath>

namespace drawlet::math {

namespace {

using rux::space::ClipDepth;
using rux::space::Handedness;

} // namespace

Mat4 LookAt(const Vec3& eye, const Vec3& at, const Vec3& worldTranslation, const rux::space::UpRule& upRule)
{
    const Mat4 view = rux::space::Narrowed<float>(rux::space::AimView(eye, at, upRule, kDataYInCube, Handedness::Left));
    // With row vectors, the shift by minus worldTranslation is applied before the view.
    return Multiply(Translation(-worldTranslation.x, -worldTranslation.y, -worldTranslation.z), view);
}

Mat4 Projection(double nearPlane, double farPlane, double fieldOfView)
{
    return rux::space::Perspective<float>({fieldOfView, 1, nearPlane, farPlane, ClipDepth::ZeroToOne});
}

Mat4 GraphAnglesWorld(double xangle, double yangle, double zangle)
{
    // The graph starts shifted by -5 on each axis and is then turned about x by zangle, about z by
    // yangle and about y by xangle.
    Mat4 w = Multiply(Translation(-5, -5, -5), RotationAxis({1, 0, 0}, zangle));
    w = Multiply(w, RotationAxis({0, 0, 1}, yangle));
    return Multiply(w, RotationAxis({0, 1, 0}, xangle));
}

Vec3 GraphAnglesOf(const Mat4& w)
{
    constexpr double pi = 3.1415926535;
    // asin keeps xangle within -pi/2..pi/2, so cos(xangle) is never negative and the test below
    // turns on the sign of element (2,2).
    const double xangle = -std::asin(At(w, 2, 0));
    double zangle = -std::atan(-At(w, 2, 1) / At(w, 2, 2));
    double yangle = -std::atan(-At(w, 1, 0) / At(w, 0, 0));
    if (std::cos(xangle) * At(w, 2, 2) < 0) {
        yangle = pi - yangle;
        zangle = pi - zangle;
    }
    return {xangle, yangle, zangle};
}

} // namespace drawlet::math
