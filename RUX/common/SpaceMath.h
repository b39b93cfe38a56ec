// The 3D arithmetic both 3D views share: 4 x 4 matrices and vectors, the perspective projection,
// look-at, the viewport's mapping between normalised and window coordinates, projecting a point and
// unprojecting a window point into a picking ray. Each view brings its own camera (field of view,
// near and far planes, handedness, viewport scale); what differs between them is a parameter here.
//
// Matrices are 16 numbers, element [row * 4 + column], used with row vectors (p' = p * M, the
// translation in the last row). Read column by column, the same 16 numbers are OpenGL's matrix for
// column vectors, so an OpenGL matrix goes in and out unchanged; only the order of a product reads
// the other way round (OpenGL's A * B is Multiply(B, A) here). Products and inverses are worked out
// in double whatever the element type.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace rux::space {

template <class Number>
using Matrix = std::array<Number, 16>;

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

Vec3 Add(const Vec3& a, const Vec3& b);
Vec3 Subtract(const Vec3& a, const Vec3& b);
Vec3 Scale(const Vec3& a, double k);
Vec3 Cross(const Vec3& a, const Vec3& b);
double Dot(const Vec3& a, const Vec3& b);
// a over its length; a zero vector stays as it is.
Vec3 Normalised(const Vec3& a);

template <class Number>
Number At(const Matrix<Number>& m, int row, int column)
{
    return m[static_cast<std::size_t>(row * 4 + column)];
}

template <class Number>
Number& At(Matrix<Number>& m, int row, int column)
{
    return m[static_cast<std::size_t>(row * 4 + column)];
}

// A matrix worked out in double, stored in the element type the caller keeps.
template <class Number>
Matrix<Number> Narrowed(const Matrix<double>& m)
{
    Matrix<Number> narrow{};
    for (std::size_t i = 0; i < 16; ++i)
        narrow[i] = static_cast<Number>(m[i]);
    return narrow;
}

template <class Number>
Matrix<Number> Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

template <class Number>
Matrix<Number> Translation(double x, double y, double z)
{
    Matrix<Number> m = Identity<Number>();
    At(m, 3, 0) = static_cast<Number>(x);
    At(m, 3, 1) = static_cast<Number>(y);
    At(m, 3, 2) = static_cast<Number>(z);
    return m;
}

// First a, then b: rows of a by columns of b.
template <class Number>
Matrix<Number> Multiply(const Matrix<Number>& a, const Matrix<Number>& b)
{
    Matrix<Number> c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(At(a, i, k)) * At(b, k, j);
            At(c, i, j) = static_cast<Number>(sum);
        }
    return c;
}

template <class Number>
Matrix<Number> Transposed(const Matrix<Number>& m)
{
    Matrix<Number> t{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            At(t, j, i) = At(m, i, j);
    return t;
}

// The inverse by cofactors; nothing when 1 / determinant is not finite.
std::optional<Matrix<double>> InverseOf(const Matrix<double>& m);

template <class Number>
std::optional<Matrix<Number>> Inverse(const Matrix<Number>& m)
{
    Matrix<double> wide{};
    for (std::size_t i = 0; i < 16; ++i)
        wide[i] = m[i];
    const auto inverse = InverseOf(wide);
    if (!inverse)
        return std::nullopt;
    return Narrowed<Number>(*inverse);
}

// p * M with the translation row added (an affine M).
template <class Number>
Vec3 TransformPoint(const Vec3& p, const Matrix<Number>& m)
{
    return {p.x * At(m, 0, 0) + p.y * At(m, 1, 0) + p.z * At(m, 2, 0) + At(m, 3, 0),
            p.x * At(m, 0, 1) + p.y * At(m, 1, 1) + p.z * At(m, 2, 1) + At(m, 3, 1),
            p.x * At(m, 0, 2) + p.y * At(m, 1, 2) + p.z * At(m, 2, 2) + At(m, 3, 2)};
}

// (x, y, z, w) * M for any M.
std::array<double, 4> TransformHomogeneous(const std::array<double, 4>& p, const Matrix<double>& m);

// The elementary rotations (a quarter turn about x takes y to z, about y takes z to x, about z takes
// x to y).
template <class Number>
Matrix<Number> RotationX(double angle)
{
    const auto c = static_cast<Number>(std::cos(angle)), s = static_cast<Number>(std::sin(angle));
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

template <class Number>
Matrix<Number> RotationY(double angle)
{
    const auto c = static_cast<Number>(std::cos(angle)), s = static_cast<Number>(std::sin(angle));
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

template <class Number>
Matrix<Number> RotationZ(double angle)
{
    const auto c = static_cast<Number>(std::cos(angle)), s = static_cast<Number>(std::sin(angle));
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The rotation by angle about axis (normalised here), turning as the elementary rotations do.
Matrix<double> AxisRotation(const Vec3& axis, double angle);

template <class Number>
Matrix<Number> RotationAxis(const Vec3& axis, double angle)
{
    return Narrowed<Number>(AxisRotation(axis, angle));
}

// Which way the eye looks along its z axis: towards -z (OpenGL's camera) or towards +z (Direct3D's).
enum class Handedness { Right, Left };

// The view from eye towards target with up as the upward direction (not parallel to the view).
Matrix<double> LookAtView(const Vec3& eye, const Vec3& target, const Vec3& up, Handedness handedness);

template <class Number>
Matrix<Number> LookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Handedness handedness)
{
    return Narrowed<Number>(LookAtView(eye, target, up, handedness));
}

// Scene vertical (y) is the camera's up direction, except where the eye stands straight or nearly
// straight above or below what it looks at: there the least horizontal offset would spin the
// picture, so up becomes the data y axis. How near to vertical that band starts is the engine's
// rule; two views given the same rule turn a view from above alike.
struct UpRule {
    // The eye counts as straight above when both horizontal scene offsets are below this...
    double besideLimit = 0;
    // ...or when the view direction's vertical component (of a unit vector) exceeds this.
    double steepCosine = 1;

    bool Steep(const Vec3& eye, const Vec3& target) const;
};

// The up direction from eye to target under rule; dataY is the scene direction of data +y.
Vec3 UpVector(const Vec3& eye, const Vec3& target, const UpRule& rule, const Vec3& dataY);

// The camera of both views: the view from eye towards target, up as rule says.
Matrix<double> AimView(const Vec3& eye, const Vec3& target, const UpRule& rule, const Vec3& dataY,
                       Handedness handedness);

// What normalised depth runs over between the near and the far plane: -1..1 for OpenGL, 0..1 for
// Direct3D.
enum class ClipDepth { MinusOneToOne, ZeroToOne };

// A symmetric perspective: the vertical field of view in radians, width over height, and the near
// and far planes' distances from the eye.
struct Frustum {
    double fieldOfView = 0;
    double aspect = 1;
    double nearPlane = 0;
    double farPlane = 0;
    ClipDepth depth = ClipDepth::MinusOneToOne;
};

// What a camera sees through: its vertical field of view in radians and the near and far planes'
// distances from the eye. Each engine has a lens of its own; the views take it as a parameter, so
// two views given the same lens show a scene alike.
struct Lens {
    double fieldOfView = 0;
    double nearPlane = 0;
    double farPlane = 0;

    Frustum FrustumFor(double aspect, ClipDepth depth) const
    {
        return {fieldOfView, aspect, nearPlane, farPlane, depth};
    }
    // The view-space depth of a normalised window depth under a ZeroToOne projection of this lens.
    double ViewDepthOf(double windowDepth) const
    {
        const double k = farPlane / (farPlane - nearPlane);
        return nearPlane * k / (k - windowDepth);
    }
};

// The projection for a right-handed eye with MinusOneToOne (w = -z), for a left-handed one with
// ZeroToOne; the latter is scaled by sin(fieldOfView / 2), so that its w is z * sin.
Matrix<double> PerspectiveMatrix(const Frustum& frustum);

template <class Number>
Matrix<Number> Perspective(const Frustum& frustum)
{
    return Narrowed<Number>(PerspectiveMatrix(frustum));
}

// The view-space point at distance depth in front of the eye under normalised point (x, y) of a
// symmetric perspective with tan(fieldOfView / 2) and aspect.
Vec3 ViewPointAt(double tanHalfField, double aspect, Handedness handedness, double x, double y, double depth);

// Window pixels (y down) from normalised coordinates (y up): centre plus the normalised point times
// scale. OpenGL scales by half of each side; Direct3D by half the larger side on both axes.
struct ViewportMap {
    double width = 0, height = 0;
    double scaleX = 1, scaleY = 1;
    ClipDepth depth = ClipDepth::MinusOneToOne;

    static ViewportMap Stretched(double width, double height, ClipDepth depth);
    static ViewportMap Square(double width, double height, ClipDepth depth);

    // The window point and window depth (0 near, 1 far) of a normalised point.
    Vec3 ToWindow(const Vec3& normalised) const;
    // The normalised point of a window point at window depth.
    Vec3 ToNormalised(double windowX, double windowY, double windowDepth) const;
    // Whether a window point lies strictly inside the window.
    bool Inside(double windowX, double windowY) const;
};

// The window point and window depth of p under the model-view and projection matrices; nothing when
// p lies in the eye's plane.
std::optional<Vec3> Project(const Vec3& p, const Matrix<double>& modelView, const Matrix<double>& projection,
                            const ViewportMap& viewport);
// The point under a window point at window depth; inverse is that of modelView * projection.
std::optional<Vec3> Unproject(double windowX, double windowY, double windowDepth, const Matrix<double>& inverse,
                              const ViewportMap& viewport);

// The line through two points under a window point.
struct Ray {
    Vec3 nearPoint, farPoint;
};
// The ray under a window point between two window depths; nothing when the matrices do not invert.
std::optional<Ray> PickRay(double windowX, double windowY, double nearDepth, double farDepth,
                           const Matrix<double>& modelView, const Matrix<double>& projection,
                           const ViewportMap& viewport);

// The point of the line start-end closest to the line p1-p2; nothing when either line is degenerate
// or the two are parallel (tolerance 0.00001).
std::optional<Vec3> ClosestPointOnLine(const Vec3& p1, const Vec3& p2, const Vec3& start, const Vec3& end);

} // namespace rux::space
