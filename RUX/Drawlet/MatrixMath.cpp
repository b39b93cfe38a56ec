#include "RUX/Drawlet/MatrixMath.h"

#include <cmath>

namespace drawlet::math {

Mat4 Identity()
{
    Mat4 m{};
    for (int i = 0; i < 4; ++i)
        At(m, i, i) = 1.0f;
    return m;
}

Mat4 Translation(double x, double y, double z)
{
    Mat4 m = Identity();
    At(m, 3, 0) = static_cast<float>(x);
    At(m, 3, 1) = static_cast<float>(y);
    At(m, 3, 2) = static_cast<float>(z);
    return m;
}

Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 c{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(At(a, i, k)) * At(b, k, j);
            At(c, i, j) = static_cast<float>(sum);
        }
    }
    return c;
}

Mat4 Transposed(const Mat4& m)
{
    Mat4 t{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            At(t, j, i) = At(m, i, j);
    return t;
}

namespace {

// The determinant of the 3 x 3 minor of m without row r and column c.
double Minor(const Mat4& m, int r, int c)
{
    int rows[3], cols[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != r)
            rows[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != c)
            cols[n++] = j;
    auto e = [&](int i, int j) { return static_cast<double>(At(m, rows[i], cols[j])); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
           + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

std::optional<Mat4> Inverse(const Mat4& m)
{
    double cofactor[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            cofactor[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * Minor(m, i, j);
    double determinant = 0;
    for (int j = 0; j < 4; ++j)
        determinant += At(m, 0, j) * cofactor[0][j];
    const double reciprocal = 1.0 / determinant;
    if (!std::isfinite(reciprocal))
        return std::nullopt;
    Mat4 inverse{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            At(inverse, i, j) = static_cast<float>(cofactor[j][i] * reciprocal);
    return inverse;
}

Vec3 TransformPoint(const Vec3& p, const Mat4& m)
{
    return {p.x * At(m, 0, 0) + p.y * At(m, 1, 0) + p.z * At(m, 2, 0) + At(m, 3, 0),
            p.x * At(m, 0, 1) + p.y * At(m, 1, 1) + p.z * At(m, 2, 1) + At(m, 3, 1),
            p.x * At(m, 0, 2) + p.y * At(m, 1, 2) + p.z * At(m, 2, 2) + At(m, 3, 2)};
}

Mat4 RotationX(double angle)
{
    const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Mat4 RotationY(double angle)
{
    const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Mat4 RotationZ(double angle)
{
    const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 RotationAxis(Vec3 axis, double angle)
{
    axis = Normalised(axis);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    auto f = [](double v) { return static_cast<float>(v); };
    return {f(t * x * x + c),     f(t * x * y - z * s), f(t * x * z + y * s), 0,
            f(t * x * y + z * s), f(t * y * y + c),     f(t * y * z - x * s), 0,
            f(t * x * z - y * s), f(t * y * z + x * s), f(t * z * z + c),     0,
            0,                    0,                    0,                    1};
}

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Subtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Normalised(const Vec3& a)
{
    const double length = std::sqrt(Dot(a, a));
    return length > 0 ? Scale(a, 1 / length) : a;
}

Mat4 LookAt(const Vec3& eye, const Vec3& at, const Vec3& worldTranslation)
{
    const Vec3 d = Normalised(Subtract(at, eye));
    const Vec3 worldUp = std::fabs(d.y) > 0.999 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 r = Normalised(Cross(worldUp, d));
    const Vec3 u = Normalised(Cross(d, r));
    auto f = [](double v) { return static_cast<float>(v); };
    const Mat4 view{f(r.x), f(u.x), f(d.x), 0, f(r.y), f(u.y), f(d.y), 0, f(r.z), f(u.z), f(d.z), 0,
                    f(-Dot(r, eye)), f(-Dot(u, eye)), f(-Dot(d, eye)), 1};
    return Multiply(Translation(-worldTranslation.x, -worldTranslation.y, -worldTranslation.z), view);
}

Mat4 Projection(double nearPlane, double farPlane, double fieldOfView)
{
    const double c = std::cos(fieldOfView / 2), s = std::sin(fieldOfView / 2);
    const double q = s / (1 - nearPlane / farPlane);
    Mat4 p{};
    At(p, 0, 0) = static_cast<float>(c);
    At(p, 1, 1) = static_cast<float>(c);
    At(p, 2, 2) = static_cast<float>(q);
    At(p, 2, 3) = static_cast<float>(s);
    At(p, 3, 2) = static_cast<float>(-q * nearPlane);
    return p;
}

Ray PickingRayInView(double sx, double sy, double width, double height, double tanHalfField)
{
    // The viewport's scale is half the larger side; dividing by it keeps tall windows right too.
    const double scale = std::max(width, height) / 2;
    const double xn = (sx - width / 2) / scale * tanHalfField;
    const double yn = (height / 2 - sy) / scale * tanHalfField;
    return {{xn, yn, 1}, {10 * xn, 10 * yn, 10}};
}

std::optional<Vec3> ClosestPointOnSecondLine(const Vec3& p1, const Vec3& p2, const Vec3& start, const Vec3& end)
{
    constexpr double e = 0.00001;
    auto tiny = [](const Vec3& v) { return std::fabs(v.x) < e && std::fabs(v.y) < e && std::fabs(v.z) < e; };
    const Vec3 p43 = Subtract(end, start);
    const Vec3 p21 = Subtract(p2, p1);
    if (tiny(p43) || tiny(p21))
        return std::nullopt;
    const Vec3 p13 = Subtract(p1, start);
    const double d1343 = Dot(p13, p43), d4321 = Dot(p43, p21), d1321 = Dot(p13, p21);
    const double d4343 = Dot(p43, p43), d2121 = Dot(p21, p21);
    const double denominator = d2121 * d4343 - d4321 * d4321;
    if (std::fabs(denominator) < e)
        return std::nullopt;
    const double mua = (d1343 * d4321 - d1321 * d4343) / denominator;
    const double mub = (d1343 + d4321 * mua) / d4343;
    return Add(start, Scale(p43, mub));
}

Mat4 GraphAnglesWorld(double xangle, double yangle, double zangle)
{
    Mat4 w = Multiply(Translation(-5, -5, -5), RotationAxis({1, 0, 0}, zangle));
    w = Multiply(w, RotationAxis({0, 0, 1}, yangle));
    return Multiply(w, RotationAxis({0, 1, 0}, xangle));
}

Vec3 GraphAnglesOf(const Mat4& w)
{
    constexpr double pi = 3.1415926535;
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
