/*
 * Reads the eye's position and angles back out of a column-order model-view matrix, and builds the
 * matrix that keeps the camera's place in the data box when the box changes. Data (x, y, z) maps
 * to scene (x, z, y) through per-axis scales. The file also decodes drawing flags, places values
 * on a colour scale, splits polylines into visible runs and clips segments to a data box or a
 * window rectangle. The functions share no state; CarriedCamera builds on DataBoxScales, ToScene
 * and LookAt.
 */
#include "RUX/RuxGL/SceneMath.h"

#include "RUX/common/ColorScale.h"
#include "RUX/common/DataBox.h"

#include <algorithm>
#include <cmath>

namespace ruxgl {

namespace {

using rux::space::Cross;
using rux::space::Dot;

double& Coordinate(tagVertex& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double Coordinate(const tagVertex& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Moves point along the line through point and other until its coordinate on axis is bound.
void MoveOntoBound(tagVertex& point, const tagVertex& other, int axis, double bound)
{
    // t is the fraction of the way from point to other at which the axis coordinate reaches bound:
    // point x −2, other x 2 and bound 0 give t 0.5, so y and z move halfway.
    const double t = (bound - Coordinate(point, axis)) / (Coordinate(other, axis) - Coordinate(point, axis));
    for (int a = 0; a < 3; ++a) {
        if (a == axis)
            continue;
        Coordinate(point, a) += (Coordinate(other, a) - Coordinate(point, a)) * t;
    }
    Coordinate(point, axis) = bound;
}

bool Inside(const tagVertex& v, const tagVertex& boxMin, const tagVertex& boxMax)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = Coordinate(boxMin, axis);
        const double hi = Coordinate(boxMax, axis);
        // The tolerance grows with the box: a box 100 wide on an axis accepts coordinates up to
        // 1e-7 beyond its sides, which absorbs the rounding of points MoveOntoBound placed on a
        // bound.
        const double slack = 1e-9 * std::max(1.0, std::fabs(hi - lo));
        if (Coordinate(v, axis) < lo - slack || Coordinate(v, axis) > hi + slack)
            return false;
    }
    return true;
}

} // namespace

rux::space::Frustum CameraFrustum(const rux::space::Lens& lens, double aspect)
{
    return lens.FrustumFor(aspect, rux::space::ClipDepth::MinusOneToOne);
}

Vec3 EyeInScene(const Matrix4& m)
{
    // Each component is the negated dot product of one rotation column (m[0..2], m[4..6],
    // m[8..10]) with the translation; an unrotated matrix translating by (0, 0, −20) puts the eye
    // at (0, 0, 20).
    return {-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
            -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14])};
}

Vec3 CameraPosition(const Matrix4& m, const Scales& data)
{
    const Vec3 eye = EyeInScene(m);
    return {eye.x / data.x, eye.z / data.y, eye.y / data.z};
}

float CameraAzimuth(const Matrix4& m)
{
    return std::asin(static_cast<float>(m[10]));
}

float CameraElevation(const Matrix4& m)
{
    return std::asin(static_cast<float>(m[2]));
}

float CameraRoll(const Matrix4& m)
{
    constexpr float kPi = 3.1415927f;
    // r lies within ±π/2; a negative m[5] folds it into the other half-turn, so m[4] −0.5 with
    // m[5] −0.8 gives r ≈ 0.524 and returns π − 0.524 ≈ 2.618.
    const float r = -std::asin(static_cast<float>(m[4]));
    if (m[5] >= 0)
        return r;
    return r >= 0 ? kPi - r : -kPi - r;
}

Vec3 ToScene(double x, double y, double z, const Scales& scales)
{
    // With the default scales, data (1, 2, 3) becomes scene (10, 30, −20).
    return {x * scales.x, z * scales.z, y * scales.y};
}

Scales DataBoxScales(const tagVertex& minimum, const tagVertex& maximum)
{
    return {10.0 / rux::AxisExtent(minimum.x, maximum.x), -10.0 / rux::AxisExtent(minimum.y, maximum.y),
            10.0 / rux::AxisExtent(minimum.z, maximum.z)};
}

Matrix4 CarriedCamera(const Matrix4& m, const Vec3& eye, const tagVertex& oldMin, const tagVertex& oldMax,
                      const tagVertex& newMin, const tagVertex& newMax)
{
    const Vec3 oldExtent{rux::AxisExtent(oldMin.x, oldMax.x), rux::AxisExtent(oldMin.y, oldMax.y),
                         rux::AxisExtent(oldMin.z, oldMax.z)};
    const Vec3 newExtent{rux::AxisExtent(newMin.x, newMax.x), rux::AxisExtent(newMin.y, newMax.y),
                         rux::AxisExtent(newMin.z, newMax.z)};
    // u is the eye's place as a fraction of the old box on each axis (0 to 1 inside it), which is
    // why eye is taken in data units.
    const Vec3 u{(eye.x - oldMin.x) / oldExtent.x, (eye.y - oldMin.y) / oldExtent.y, (eye.z - oldMin.z) / oldExtent.z};
    const double length = std::sqrt(Dot(u, u));
    const Vec3 w{u.x - length * m[2], u.y + length * m[10], u.z - length * m[6]};
    const Scales scales = DataBoxScales(newMin, newMax);
    const auto place = [&](const Vec3& relative) {
        return ToScene(newMin.x + newExtent.x * relative.x, newMin.y + newExtent.y * relative.y,
                       newMin.z + newExtent.z * relative.z, scales);
    };
    // w steps from u by u's own length along the direction in m[2], m[10], m[6], signed and
    // ordered into data axes; both points go to the same fractions of the new box, so an eye at
    // the centre of a 0–10 box lands at the centre of a 0–20 box.
    return LookAt(place(u), place(w), {m[1], m[5], m[9]});
}

ObjectFlags DecodeObjectFlags(int flags)
{
    ObjectFlags decoded;
    // Bit 0x01 takes precedence over 0x04, so 0x05 decodes as WireMesh and 0x00 as Surface; bits
    // 0x02 and 0x40 are not read.
    decoded.geometry = (flags & 0x01) ? Geometry::WireMesh : (flags & 0x04) ? Geometry::Points : Geometry::Surface;
    decoded.meshLines = (flags & 0x08) != 0;
    decoded.lit = (flags & 0x10) != 0;
    decoded.flat = (flags & 0x20) != 0;
    decoded.byDataRange = (flags & 0x80) != 0;
    return decoded;
}

unsigned long ColourScale::Index(double value) const
{
    if (count == 0)
        return 0;
    // The position is k·(value − base) − 0.5: with count 10, base 0 and span 100, value 0 gives
    // −0.5 and index 0, value 15 gives 1.0 and index 1, value 100 gives 9.5 and index 9.
    return rux::EntryAt(k * value - (k * base + 0.5), static_cast<ULONG>(count));
}

double ColourScale::TextureCoordinate(double value) const
{
    if (count == 0)
        return 0;
    const double t = k * value - (k * base + 0.5);
    // Adding back the half step leaves (value − base) / span, unclamped: on the same scale value
    // 50 maps to 0.5 and value 100 to 1.0.
    return (t + 0.5) / static_cast<double>(count);
}

ColourScale MakeColourScale(unsigned long count, double base, double span)
{
    const double k = span == 0.0 ? 0.0 : static_cast<double>(count) / span;
    return {k, base, count};
}

std::vector<StripRun> PolylineRuns(const tagVertex* vertices, std::size_t count, bool clip, const tagVertex& visibleMin,
                              const tagVertex& visibleMax)
{
    std::vector<StripRun> runs;
    if (!clip) {
        if (count > 0)
            runs.push_back({0, count});
        return runs;
    }
    const auto inside = [&](const tagVertex& v) {
        return v.x > visibleMin.x && v.x < visibleMax.x && v.y > visibleMin.y && v.y < visibleMax.y;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (!inside(vertices[i]))
            continue;
        // A new run starts unless vertex i directly follows the last run's end; inside flags in,
        // in, out, in give runs {0, 2} and {3, 1}.
        if (runs.empty() || runs.back().first + runs.back().count != i)
            runs.push_back({i, 0});
        ++runs.back().count;
    }
    return runs;
}

std::optional<std::array<tagVertex, 2>> ClipSegment(tagVertex start, tagVertex end, const tagVertex& boxMin,
                                                    const tagVertex& boxMax)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = Coordinate(boxMin, axis);
        const double hi = Coordinate(boxMax, axis);
        // Both beyond the same bound: nothing of the segment is inside.
        if ((Coordinate(start, axis) < lo && Coordinate(end, axis) < lo)
            || (Coordinate(start, axis) > hi && Coordinate(end, axis) > hi))
            return std::nullopt;
        for (tagVertex* point : {&start, &end}) {
            const tagVertex& other = point == &start ? end : start;
            if (Coordinate(*point, axis) < lo)
                MoveOntoBound(*point, other, axis, lo);
            else if (Coordinate(*point, axis) > hi)
                MoveOntoBound(*point, other, axis, hi);
        }
    }
    // A line that passes beside the box ends up with a point moved off an axis clipped earlier.
    if (!Inside(start, boxMin, boxMax) || !Inside(end, boxMin, boxMax))
        return std::nullopt;
    return std::array<tagVertex, 2>{start, end};
}

std::optional<std::array<POINT, 2>> ClipWindowSegment(POINT start, POINT end, const RECT& rect)
{
    // Moves p along the line through p and q onto the vertical (horizontal) side at value.
    const auto ontoX = [](POINT& p, const POINT& q, LONG value) {
        // The product is formed in 64 bits so two 32-bit differences cannot overflow it, and the
        // quotient truncates toward zero: start (−10, 0) with end (10, 20) moved onto x = 0
        // becomes (0, 10).
        if (q.x != p.x)
            p.y += static_cast<LONG>(static_cast<long long>(q.y - p.y) * (value - p.x) / (q.x - p.x));
        p.x = value;
    };
    const auto ontoY = [](POINT& p, const POINT& q, LONG value) {
        if (q.y != p.y)
            p.x += static_cast<LONG>(static_cast<long long>(q.x - p.x) * (value - p.y) / (q.y - p.y));
        p.y = value;
    };
    // Both ends are brought onto the left or right side first, then onto the top or bottom; a y
    // move can push an end back out sideways, which the final test turns into an empty result.
    if (start.x < rect.left)
        ontoX(start, end, rect.left);
    if (start.x > rect.right)
        ontoX(start, end, rect.right);
    if (end.x < rect.left)
        ontoX(end, start, rect.left);
    if (end.x > rect.right)
        ontoX(end, start, rect.right);
    if (start.y < rect.top)
        ontoY(start, end, rect.top);
    if (start.y > rect.bottom)
        ontoY(start, end, rect.bottom);
    if (end.y < rect.top)
        ontoY(end, start, rect.top);
    if (end.y > rect.bottom)
        ontoY(end, start, rect.bottom);
    const auto inside = [&](const POINT& p) {
        return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
    };
    if (!inside(start) || !inside(end))
        return std::nullopt;
    return std::array<POINT, 2>{start, end};
}

} // namespace ruxgl
