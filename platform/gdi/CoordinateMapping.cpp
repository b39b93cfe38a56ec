/*
 * Maps points, sizes and rectangles of one DC between logical and device coordinates, from a
 * mapping mode, two origins and two extents. SetMapMode loads the extents of the fixed modes.
 * SetWindowExt and SetViewportExt change the extents only in the free modes, and MM_ISOTROPIC
 * squares the viewport extent after every change. Every conversion works on one axis at a time
 * through ScaleRounded, in 64-bit arithmetic, and clamps the result to LONG.
 */
#include "platform/gdi/CoordinateMapping.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vell {

namespace {

// Logical units per inch of the fixed modes.
constexpr int kLoMetricPerInch = 254;
// With the 96 pixels per inch used for the viewport, one MM_HIMETRIC unit is 96/2540 of a pixel.
constexpr int kHiMetricPerInch = 2540;
constexpr int kLoEnglishPerInch = 100;
constexpr int kHiEnglishPerInch = 1000;
// MM_TWIPS maps 1440 logical units to 96 pixels, so 15 twips make one pixel.
constexpr int kTwipsPerInch = 1440;

LONG Clamp(long long value)
{
    // Saturates instead of wrapping, so a far point lands on the LONG limit rather than on the
    // opposite side.
    return static_cast<LONG>(std::clamp<long long>(value, std::numeric_limits<LONG>::min(),
                                                   std::numeric_limits<LONG>::max()));
}

} // namespace

LONG ScaleRounded(long long value, long long numerator, long long denominator)
{
    // A zero extent would otherwise divide by zero; the caller gets 0 rather than an error.
    if (denominator == 0)
        return 0;
    long long product = value * numerator;
    // Folding the sign into the product leaves a positive divisor, so the rounding below only has
    // to handle the sign of the product. For example, 3 × 1 / −2 becomes −3 / 2.
    if (denominator < 0) {
        product = -product;
        denominator = -denominator;
    }
    const long long half = denominator / 2;
    // Rounds the magnitude and then restores the sign, so halves go away from zero. For 5/2:
    // (5+1)/2 = 3; for −5/2: −((5+1)/2) = −3; for −3/2: −((3+1)/2) = −2.
    const long long rounded = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return Clamp(rounded);
}

namespace {

// Used by every conversion, so all of them round the same way.
LONG Scale(long long value, long long numerator, long long denominator)
{
    return ScaleRounded(value, numerator, denominator);
}

// One axis from one space to the other: the distance from the first origin, scaled from the first
// extent to the second, from the second origin.
LONG MapAxis(LONG value, LONG fromOrg, LONG fromExt, LONG toOrg, LONG toExt)
{
    // Equal extents (MM_TEXT and every one-to-one mapping) only move the point: no division.
    if (fromExt == toExt && fromExt != 0)
        return Clamp(static_cast<long long>(Clamp(static_cast<long long>(value) - fromOrg)) + toOrg);
    // MM_LOMETRIC example: logical y 254 with origins 0, window extent 254 and viewport extent −96
    // gives Scale(254, −96, 254) = −96, so the point moves up 96 pixels.
    return Clamp(static_cast<long long>(Scale(static_cast<long long>(value) - fromOrg, toExt, fromExt)) + toOrg);
}

// Returns 0 for the modes without a fixed scale. SetMapMode reaches its call only for the five
// fixed modes, because MM_TEXT and the free modes return earlier.
int UnitsPerInch(int mode)
{
    switch (mode) {
    case MM_LOMETRIC: return kLoMetricPerInch;
    case MM_HIMETRIC: return kHiMetricPerInch;
    case MM_LOENGLISH: return kLoEnglishPerInch;
    case MM_HIENGLISH: return kHiEnglishPerInch;
    case MM_TWIPS: return kTwipsPerInch;
    default: return 0;
    }
}

// The GDI mode constants run consecutively from MM_TEXT to MM_ANISOTROPIC.
bool IsKnownMode(int mode) { return mode >= MM_TEXT && mode <= MM_ANISOTROPIC; }
bool HasFreeExtents(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }
// Zero counts as positive. FixIsotropicExtents calls this only after it has ruled out zero
// extents.
long long Sign(long long value) { return value < 0 ? -1 : 1; }

} // namespace

int CoordinateMapping::SetMapMode(int mode)
{
    if (!IsKnownMode(mode))
        return 0;
    const int previous = m_mapMode;
    m_mapMode = mode;
    // Origins are kept; only the scale returns to one-to-one.
    if (mode == MM_TEXT) {
        m_windowExt = CSize(1, 1);
        m_viewportExt = CSize(1, 1);
        return previous;
    }
    // Keeps the extents left by the previous mode. Switching from MM_LOMETRIC to MM_ANISOTROPIC
    // therefore still scales 254 units to 96 pixels.
    if (mode == MM_ANISOTROPIC)
        return previous;
    if (mode == MM_ISOTROPIC) {
        // Coming from a free mode keeps the extents the caller set and only squares them.
        if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC) {
            m_windowExt = CSize(kLoMetricPerInch, kLoMetricPerInch);
            m_viewportExt = CSize(kLogicalPixelsPerInch, -kLogicalPixelsPerInch);
        }
        FixIsotropicExtents();
        return previous;
    }
    const int units = UnitsPerInch(mode);
    m_windowExt = CSize(units, units);
    // Negating the viewport y extent makes logical y grow upward in every fixed mode.
    m_viewportExt = CSize(kLogicalPixelsPerInch, -kLogicalPixelsPerInch);
    return previous;
}

CPoint CoordinateMapping::SetWindowOrg(int x, int y)
{
    const CPoint previous = m_windowOrg;
    m_windowOrg = CPoint(x, y);
    return previous;
}

CPoint CoordinateMapping::SetViewportOrg(int x, int y)
{
    const CPoint previous = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return previous;
}

CPoint CoordinateMapping::OffsetWindowOrg(int dx, int dy)
{
    return SetWindowOrg(Clamp(static_cast<long long>(m_windowOrg.x) + dx),
                        Clamp(static_cast<long long>(m_windowOrg.y) + dy));
}

CPoint CoordinateMapping::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(Clamp(static_cast<long long>(m_viewportOrg.x) + dx),
                          Clamp(static_cast<long long>(m_viewportOrg.y) + dy));
}

bool CoordinateMapping::SetWindowExt(int cx, int cy, CSize* previous)
{
    return SetExtent(m_windowExt, cx, cy, previous);
}

bool CoordinateMapping::SetViewportExt(int cx, int cy, CSize* previous)
{
    return SetExtent(m_viewportExt, cx, cy, previous);
}

bool CoordinateMapping::SetExtent(CSize& extent, int cx, int cy, CSize* previous)
{
    // Written before the check, so a refused call still reports the current extent.
    // DeviceContext::SetWindowExt relies on this to return it.
    if (previous)
        *previous = extent;
    if (!HasFreeExtents(m_mapMode) || cx == 0 || cy == 0)
        return false;
    extent = CSize(cx, cy);
    if (m_mapMode == MM_ISOTROPIC)
        FixIsotropicExtents();
    return true;
}

// Square pixels: a logical unit spans |viewport| / |window| pixels on each axis; the axis with the
// larger span is shrunk to the smaller one, keeping its direction.
void CoordinateMapping::FixIsotropicExtents()
{
    const long long wx = std::llabs(m_windowExt.cx);
    const long long wy = std::llabs(m_windowExt.cy);
    const long long vx = std::llabs(m_viewportExt.cx);
    const long long vy = std::llabs(m_viewportExt.cy);
    if (wx == 0 || wy == 0 || vx == 0 || vy == 0)
        return;
    // Compares vx/wx with vy/wy by cross-multiplying, which avoids a division. For window 100×100
    // and viewport 200×−50: xSpan 20000 > ySpan 5000, so cx becomes Scale(50, 100, 100) = 50, and
    // the viewport becomes 50×−50.
    const long long xSpan = vx * wy;
    const long long ySpan = vy * wx;
    if (xSpan > ySpan)
        m_viewportExt.cx = static_cast<LONG>(Sign(m_viewportExt.cx) * Scale(vy, wx, wy));
    else if (ySpan > xSpan)
        m_viewportExt.cy = static_cast<LONG>(Sign(m_viewportExt.cy) * Scale(vx, wy, wx));
}

CPoint CoordinateMapping::ToDevice(POINT logical) const
{
    return CPoint(MapAxis(logical.x, m_windowOrg.x, m_windowExt.cx, m_viewportOrg.x, m_viewportExt.cx),
                  MapAxis(logical.y, m_windowOrg.y, m_windowExt.cy, m_viewportOrg.y, m_viewportExt.cy));
}

CPoint CoordinateMapping::ToLogical(POINT device) const
{
    return CPoint(MapAxis(device.x, m_viewportOrg.x, m_viewportExt.cx, m_windowOrg.x, m_windowExt.cx),
                  MapAxis(device.y, m_viewportOrg.y, m_viewportExt.cy, m_windowOrg.y, m_windowExt.cy));
}

CSize CoordinateMapping::ToDevice(SIZE logical) const
{
    // A size has no origin, so only the extent ratio applies, with its sign.
    return CSize(Scale(logical.cx, m_viewportExt.cx, m_windowExt.cx), Scale(logical.cy, m_viewportExt.cy, m_windowExt.cy));
}

CSize CoordinateMapping::ToLogical(SIZE device) const
{
    return CSize(Scale(device.cx, m_windowExt.cx, m_viewportExt.cx), Scale(device.cy, m_windowExt.cy, m_viewportExt.cy));
}

CRect CoordinateMapping::ToDevice(const RECT& logical) const
{
    // In the y-up modes the mapped top lies below the mapped bottom; normalising swaps them back.
    CRect rect(ToDevice(CPoint(logical.left, logical.top)), ToDevice(CPoint(logical.right, logical.bottom)));
    rect.NormalizeRect();
    return rect;
}

CRect CoordinateMapping::ToLogical(const RECT& device) const
{
    CRect rect(ToLogical(CPoint(device.left, device.top)), ToLogical(CPoint(device.right, device.bottom)));
    rect.NormalizeRect();
    return rect;
}

bool CoordinateMapping::IsIdentity() const
{
    // Any equal extents count, for example 5:5 as well as 1:1, since only their ratio matters.
    return m_windowOrg == POINT{0, 0} && m_viewportOrg == POINT{0, 0} && m_windowExt == m_viewportExt;
}

} // namespace vell
