// The 3D view's camera model over the shared 3D arithmetic: float matrices as D3DMATRIX keeps them
// (row-major, row vectors, translation in the last row), the view from the cube's camera, the
// projection of its field of view and the world rotation of the graph angles. Plain functions, so
// that they can be checked with exact numbers without a device.
#pragma once

#include "RUX/common/SpaceMath.h"

#include <optional>

namespace drawlet::math {

using Mat4 = rux::space::Matrix<float>;
using rux::space::Vec3;
using rux::space::Ray;

using rux::space::Add;
using rux::space::At;
using rux::space::Cross;
using rux::space::Dot;
using rux::space::Normalised;
using rux::space::Scale;
using rux::space::Subtract;
using rux::space::TransformPoint;
using rux::space::Inverse;
using rux::space::Multiply;
using rux::space::Transposed;

inline Mat4 Identity() { return rux::space::Identity<float>(); }
inline Mat4 Translation(double x, double y, double z) { return rux::space::Translation<float>(x, y, z); }
inline Mat4 RotationX(double angle) { return rux::space::RotationX<float>(angle); }
inline Mat4 RotationY(double angle) { return rux::space::RotationY<float>(angle); }
inline Mat4 RotationZ(double angle) { return rux::space::RotationZ<float>(angle); }
// Rotation by angle about axis (normalised first), turning the other way from the elementary
// rotations: the graph angles and the world rotation are measured so.
inline Mat4 RotationAxis(Vec3 axis, double angle) { return rux::space::RotationAxis<float>(axis, -angle); }

// The engine's up rule: straight above within about 2.6 degrees of the vertical.
inline constexpr rux::space::UpRule kUpRule{0, 0.999};
// Data +y in the cube, the up direction when looking straight down.
inline constexpr Vec3 kDataYInCube{0, 0, 1};

// The view from eye towards at (cube coordinates), preceded by the translation by minus
// worldTranslation so that it works in cube coordinates whatever the world matrix shifts by. The
// world's y is up, or its z when looking along y as upRule says.
Mat4 LookAt(const Vec3& eye, const Vec3& at, const Vec3& worldTranslation, const rux::space::UpRule& upRule = kUpRule);
// The engine's own lens: 50 degrees of field between 1 and 100 scene units.
inline constexpr rux::space::Lens kCameraLens{0.8726646259722222, 1, 100};

// The perspective projection for a field of view (radians) between near and far; the viewport's
// square scale stands for the aspect.
Mat4 Projection(double nearPlane, double farPlane, double fieldOfView);

// The point of line start-end closest to line p1-p2; nothing when either line is degenerate or the
// two are parallel (tolerance 0.00001).
inline std::optional<Vec3> ClosestPointOnSecondLine(const Vec3& p1, const Vec3& p2, const Vec3& start, const Vec3& end)
{
    return rux::space::ClosestPointOnLine(p1, p2, start, end);
}

// The world matrix of the graph angles and the angles read back from one.
Mat4 GraphAnglesWorld(double xangle, double yangle, double zangle);
Vec3 GraphAnglesOf(const Mat4& world);

} // namespace drawlet::math
