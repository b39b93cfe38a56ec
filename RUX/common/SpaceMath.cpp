/*
 * Provides vector and 4 x 4 matrix helpers for a 3D view, treating points as row vectors:
 * TransformHomogeneous computes out[j] as the sum over i of p[i] times At(m, i, j), so translation
 * sits in the last row. A point goes through the model-view matrix, then the projection, then
 * ViewportMap to window coordinates in Project. Unproject and PickRay go back through the inverse
 * of Multiply(modelView, projection). AimView picks an up vector through UpRule before building
 * the view, and ClipDepth selects the depth convention in both PerspectiveMatrix and ViewportMap.
 */
#include "RUX/common/SpaceMath.h"

#include <algorithm>

namespace rux::space {

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Subtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector is returned unchanged rather than divided by zero. For example, (3, 4, 0) becomes
// (0.6, 0.8, 0).
Vec3 Normalised(const Vec3& a)
{
    const double length = std::sqrt(Dot(a, a));
    if (length == 0.0)
        return a;
    return {a.x / length, a.y / length, a.z / length};
}

namespace {

// The determinant of the 3 x 3 minor of m without row r and column c.
double Minor(const Matrix<double>& m, int r, int c)
{
    int rows[3], cols[3];
    // These loops collect the three indices left after skipping r and c. For example, r = 1 gives
    // rows {0, 2, 3}.
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != r)
            rows[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != c)
            cols[n++] = j;
    auto e = [&](int i, int j) { return At(m, rows[i], cols[j]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
           + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

// Computes the inverse as the transposed cofactor matrix divided by the determinant, which is
// expanded along row 0. The identity matrix gives cofactors 1 on the diagonal, a determinant of 1,
// and itself back.
std::optional<Matrix<double>> InverseOf(const Matrix<double>& m)
{
    double cofactor[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            cofactor[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * Minor(m, i, j);
    double determinant = 0;
    for (int j = 0; j < 4; ++j)
        determinant += At(m, 0, j) * cofactor[0][j];
    const double reciprocal = 1.0 / determinant;
    // A zero determinant makes the reciprocal infinite and NaN makes it NaN, and both give
    // nullopt. A tiny nonzero determinant still passes.
    if (!std::isfinite(reciprocal))
        return std::nullopt;
    Matrix<double> inverse{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            At(inverse, i, j) = cofactor[j][i] * reciprocal;
    return inverse;
}

std::array<double, 4> TransformHomogeneous(const std::array<double, 4>& p, const Matrix<double>& m)
{
    std::array<double, 4> out{};
    for (int j = 0; j < 4; ++j)
        out[static_cast<std::size_t>(j)] = p[0] * At(m, 0, j) + p[1] * At(m, 1, j) + p[2] * At(m, 2, j) + p[3] * At(m, 3, j);
    return out;
}

Matrix<double> AxisRotation(const Vec3& axis, double angle)
{
    // The axis is normalised first, so its length does not matter.
    const Vec3 u = Normalised(axis);
    const double a = u.x, b = u.y, c = u.z;
    const double cs = std::cos(angle), sn = std::sin(angle), t = 1.0 - cs;
    // Lays out the Rodrigues rotation for row vectors. With axis (0, 0, 1) and angle pi/2, row 0
    // is (0, 1, 0, 0), so (1, 0, 0) turns to (0, 1, 0).
    return {cs + t * a * a,     t * a * b + sn * c, t * a * c - sn * b, 0,
            t * a * b - sn * c, cs + t * b * b,     t * b * c + sn * a, 0,
            t * a * c + sn * b, t * b * c - sn * a, cs + t * c * c,     0,
            0,                  0,                  0,                  1};
}

Matrix<double> LookAtView(const Vec3& eye, const Vec3& target, const Vec3& up, Handedness handedness)
{
    const Vec3 forward = Normalised(Subtract(target, eye));
    const bool right = handedness == Handedness::Right;
    // The right-handed case uses forward x up and the left-handed case up x forward. When up is
    // parallel to forward, the cross product is zero and Normalised leaves it zero.
    const Vec3 x = right ? Normalised(Cross(forward, up)) : Normalised(Cross(up, forward));
    // In the right-handed case x and forward are already unit length and perpendicular, so their
    // cross product needs no normalising.
    const Vec3 y = right ? Cross(x, forward) : Normalised(Cross(forward, x));
    const Vec3 z = right ? Scale(forward, -1) : forward;
    // The columns hold the camera axes and the last row holds -dot(axis, eye), which moves the eye
    // to the origin. The right-handed camera looks down -z.
    return {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
}

bool UpRule::Steep(const Vec3& eye, const Vec3& target) const
{
    const Vec3 offset = Subtract(target, eye);
    // A target almost straight above or below counts as steep: either both horizontal offsets are
    // under besideLimit, or the unit offset's y exceeds steepCosine in magnitude.
    if (std::fabs(offset.x) < besideLimit && std::fabs(offset.z) < besideLimit)
        return true;
    return std::fabs(Normalised(offset).y) > steepCosine;
}

Vec3 UpVector(const Vec3& eye, const Vec3& target, const UpRule& rule, const Vec3& dataY)
{
    // For a steep sight line the data's y direction serves as up; otherwise world y does, which
    // avoids up lying along forward.
    return rule.Steep(eye, target) ? dataY : Vec3{0, 1, 0};
}

Matrix<double> AimView(const Vec3& eye, const Vec3& target, const UpRule& rule, const Vec3& dataY,
                       Handedness handedness)
{
    return LookAtView(eye, target, UpVector(eye, target, rule, dataY), handedness);
}

Matrix<double> PerspectiveMatrix(const Frustum& frustum)
{
    const double half = frustum.fieldOfView / 2;
    const double n = frustum.nearPlane, f = frustum.farPlane;
    Matrix<double> p{};
    switch (frustum.depth) {
    // Uses the -1..1 depth form, with w = -z in view space. For example, a field of pi/2, n = 1
    // and f = 3 map view z = -1 to depth -1 and z = -3 to depth 1.
    case ClipDepth::MinusOneToOne: {
        const double cotangent = std::cos(half) / std::sin(half);
        At(p, 0, 0) = cotangent / frustum.aspect;
        At(p, 1, 1) = cotangent;
        At(p, 2, 2) = -(f + n) / (f - n);
        At(p, 2, 3) = -1;
        At(p, 3, 2) = -2 * n * f / (f - n);
        return p;
    }
    // The matrix is scaled by sin(half), so c / s after the divide by w equals the cotangent. Here
    // w = s * z, and with n = 1 and f = 2 view z = 1 gives depth 0 and z = 2 gives depth 1.
    case ClipDepth::ZeroToOne: {
        const double c = std::cos(half), s = std::sin(half);
        const double q = s / (1 - n / f);
        At(p, 0, 0) = c / frustum.aspect;
        At(p, 1, 1) = c;
        At(p, 2, 2) = q;
        At(p, 2, 3) = s;
        At(p, 3, 2) = -q * n;
        return p;
    }
    }
    // An unmatched depth leaves the zero matrix, whose w of 0 makes Project return nullopt.
    return p;
}

Vec3 ViewPointAt(double tanHalfField, double aspect, Handedness handedness, double x, double y, double depth)
{
    // For example, tanHalfField 1, aspect 2, x = y = 0.5 and depth 4 give (4, 2, -4) right-handed.
    const double ahead = handedness == Handedness::Right ? -depth : depth;
    return {x * tanHalfField * aspect * depth, y * tanHalfField * depth, ahead};
}

ViewportMap ViewportMap::Stretched(double width, double height, ClipDepth depth)
{
    // Half the width and half the height are the scales, so normalised -1..1 fills both axes.
    return {width, height, width / 2, height / 2, depth};
}

ViewportMap ViewportMap::Square(double width, double height, ClipDepth depth)
{
    // The larger half serves both axes, keeping the aspect and cropping the shorter side. For
    // example, 800 by 600 gives scale 400, so y = 1 lands at window y -100.
    const double scale = std::max(width, height) / 2;
    return {width, height, scale, scale, depth};
}

Vec3 ViewportMap::ToWindow(const Vec3& normalised) const
{
    const double windowDepth = depth == ClipDepth::MinusOneToOne ? (normalised.z + 1) / 2 : normalised.z;
    // Window y grows downward, hence the subtraction. Depth in -1..1 is moved into 0..1.
    return {width / 2 + normalised.x * scaleX, height / 2 - normalised.y * scaleY, windowDepth};
}

Vec3 ViewportMap::ToNormalised(double windowX, double windowY, double windowDepth) const
{
    // This exactly inverts ToWindow for the same depth convention.
    const double z = depth == ClipDepth::MinusOneToOne ? windowDepth * 2 - 1 : windowDepth;
    return {(windowX - width / 2) / scaleX, (height / 2 - windowY) / scaleY, z};
}

bool ViewportMap::Inside(double windowX, double windowY) const
{
    // The edges themselves count as outside.
    return 0 < windowX && windowX < width && 0 < windowY && windowY < height;
}

std::optional<Vec3> Project(const Vec3& p, const Matrix<double>& modelView, const Matrix<double>& projection,
                            const ViewportMap& viewport)
{
    const auto clip = TransformHomogeneous(TransformHomogeneous({p.x, p.y, p.z, 1}, modelView), projection);
    // A w of 0 means the point lies in the eye's plane, so it has no window position.
    if (clip[3] == 0.0)
        return std::nullopt;
    return viewport.ToWindow({clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]});
}

std::optional<Vec3> Unproject(double windowX, double windowY, double windowDepth, const Matrix<double>& inverse,
                              const ViewportMap& viewport)
{
    // The inverse must be that of modelView times projection, as PickRay builds it.
    const Vec3 n = viewport.ToNormalised(windowX, windowY, windowDepth);
    const auto p = TransformHomogeneous({n.x, n.y, n.z, 1}, inverse);
    if (p[3] == 0.0)
        return std::nullopt;
    return Vec3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

std::optional<Ray> PickRay(double windowX, double windowY, double nearDepth, double farDepth,
                           const Matrix<double>& modelView, const Matrix<double>& projection,
                           const ViewportMap& viewport)
{
    // A singular combined matrix gives no ray.
    const auto inverse = InverseOf(Multiply(modelView, projection));
    if (!inverse)
        return std::nullopt;
    // Window depths go through ToNormalised, so depths 0 and 1 span the near and far planes under
    // either ClipDepth.
    const auto nearPoint = Unproject(windowX, windowY, nearDepth, *inverse, viewport);
    const auto farPoint = Unproject(windowX, windowY, farDepth, *inverse, viewport);
    if (!nearPoint || !farPoint)
        return std::nullopt;
    return Ray{*nearPoint, *farPoint};
}

// Returns the point on the line through start and end that is nearest the line through p1 and p2.
// It is not clamped to the segment, so mub may lie outside 0..1. For example, with p1 (0,0,0), p2
// (1,0,0), start (0,-1,1) and end (0,1,1), mua is 0, mub is 0.5, and the result is (0,0,1).
std::optional<Vec3> ClosestPointOnLine(const Vec3& p1, const Vec3& p2, const Vec3& start, const Vec3& end)
{
    constexpr double e = 0.00001;
    auto tiny = [](const Vec3& v) { return std::fabs(v.x) < e && std::fabs(v.y) < e && std::fabs(v.z) < e; };
    const Vec3 p43 = Subtract(end, start);
    const Vec3 p21 = Subtract(p2, p1);
    // Either segment having every coordinate difference under e gives no answer.
    if (tiny(p43) || tiny(p21))
        return std::nullopt;
    const Vec3 p13 = Subtract(p1, start);
    const double d1343 = Dot(p13, p43), d4321 = Dot(p43, p21), d1321 = Dot(p13, p21);
    const double d4343 = Dot(p43, p43), d2121 = Dot(p21, p21);
    const double denominator = d2121 * d4343 - d4321 * d4321;
    // Nearly parallel lines make the denominator vanish, so they give no answer.
    if (std::fabs(denominator) < e)
        return std::nullopt;
    const double mua = (d1343 * d4321 - d1321 * d4343) / denominator;
    // mua, the parameter on the p1 to p2 line, is used only to derive mub.
    const double mub = (d1343 + d4321 * mua) / d4343;
    return Add(start, Scale(p43, mub));
}

} // namespace rux::space
