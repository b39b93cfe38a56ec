// The 3D view's matrix and vector arithmetic as plain functions, so that the camera, picking and the
// world rotation can be checked with exact numbers without a device. Matrices are 4 x 4 floats,
// row-major, used with row vectors (p' = p * M, translation in the last row), the layout D3DMATRIX has.
#pragma once

#include <array>
#include <optional>

namespace drawlet::math {

using Mat4 = std::array<float, 16>;

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline float At(const Mat4& m, int row, int column) { return m[row * 4 + column]; }
inline float& At(Mat4& m, int row, int column) { return m[row * 4 + column]; }

Mat4 Identity();
Mat4 Translation(double x, double y, double z);
// Rows of a by columns of b, accumulated in double and stored as float.
Mat4 Multiply(const Mat4& a, const Mat4& b);
Mat4 Transposed(const Mat4& m);
// The inverse by cofactors; nothing when 1/determinant is not finite.
std::optional<Mat4> Inverse(const Mat4& m);
// p * M with the translation row added.
Vec3 TransformPoint(const Vec3& p, const Mat4& m);

Mat4 RotationX(double angle);
Mat4 RotationY(double angle);
Mat4 RotationZ(double angle);
// Rotation by angle about axis (normalised first).
Mat4 RotationAxis(Vec3 axis, double angle);

Vec3 Add(const Vec3& a, const Vec3& b);
Vec3 Subtract(const Vec3& a, const Vec3& b);
Vec3 Scale(const Vec3& a, double k);
Vec3 Cross(const Vec3& a, const Vec3& b);
double Dot(const Vec3& a, const Vec3& b);
Vec3 Normalised(const Vec3& a);

// The view from eye towards at (cube coordinates), preceded by the translation by minus
// worldTranslation so that it works in cube coordinates whatever the world matrix shifts by.
Mat4 LookAt(const Vec3& eye, const Vec3& at, const Vec3& worldTranslation);
// The perspective projection for a field of view (radians) between near and far.
Mat4 Projection(double nearPlane, double farPlane, double fieldOfView);

// The near and far view-space points (z 1 and 10) under window point (sx, sy) of a w x h viewport
// whose scale is max(w, h) / 2, as the viewport maps them; tanHalfField = tan(field of view / 2).
struct Ray {
    Vec3 nearPoint, farPoint;
};
Ray PickingRayInView(double sx, double sy, double width, double height, double tanHalfField);

// The point of line start-end closest to line p1-p2; nothing when either line is degenerate or the
// two are parallel (tolerance 0.00001).
std::optional<Vec3> ClosestPointOnSecondLine(const Vec3& p1, const Vec3& p2, const Vec3& start, const Vec3& end);

// The world matrix of the graph angles and the angles read back from one.
Mat4 GraphAnglesWorld(double xangle, double yangle, double zangle);
Vec3 GraphAnglesOf(const Mat4& world);

} // namespace drawlet::math
