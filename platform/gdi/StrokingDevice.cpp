/*
 * Maps logical coordinates through the current mapping to device points and turns LineTo, Polyline
 * and PolyPolyline into calls of the back end's Stroke. It also supplies the dash tables and the
 * on/off test that WalkThinPen uses for styled one-pixel pens.
 */
#include "platform/gdi/StrokingDevice.h"

namespace vell {

std::vector<int> DashPattern(UINT penStyle)
{
    // Solid, null and any other style give an empty pattern, which IsOnInPattern treats as on
    // everywhere.
    switch (penStyle & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

bool IsOnInPattern(const std::vector<int>& pattern, long long position)
{
    if (pattern.empty())
        return true;
    long long length = 0;
    for (int run : pattern)
        length += run;
    // Example: PS_DASHDOT is {9, 6, 3, 6}, length 24; position 40 gives phase 16, then 7 after the
    // first run, then 1, which falls in the third run (index 2, even), so the pixel is on.
    long long phase = position % length;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (phase < pattern[i])
            return i % 2 == 0;
        phase -= pattern[i];
    }
    return true;
}

BOOL StrokingDevice::LineTo(int x, int y)
{
    const CPoint from = State().CurrentPosition();
    Stroke({ToDevice(from.x, from.y), ToDevice(x, y)}, false);
    return TRUE;
}

BOOL StrokingDevice::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    Stroke(ToDevice(points, count), false);
    return TRUE;
}

BOOL StrokingDevice::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount)
{
    if (!points || !counts || polylineCount <= 0)
        return FALSE;
    // Every count is checked first, so a bad count draws nothing rather than drawing only the
    // pieces before it.
    for (int i = 0; i < polylineCount; ++i) {
        if (counts[i] < 2)
            return FALSE;
    }
    for (int i = 0; i < polylineCount; ++i) {
        // Each piece is stroked as an open polyline, and points moves past its count to the next
        // piece.
        Polyline(points, static_cast<int>(counts[i]));
        points += counts[i];
    }
    return TRUE;
}

bool StrokingDevice::HasPen() const
{
    return (State().Pen().lopnStyle & PS_STYLE_MASK) != PS_NULL;
}

int StrokingDevice::PenWidth() const
{
    // Width 0 is one pixel whatever the mapping; any other width is in logical units.
    const LONG width = State().Pen().lopnWidth.x;
    if (width <= 0)
        return 1;
    // Example: width 3 under a mapping that doubles x gives 6 pixels. abs handles a flipped axis,
    // and a mapping that shrinks the width to 0 still gives 1.
    return std::max<LONG>(std::abs(State().Mapping().ToDevice(CSize(width, 0)).cx), 1);
}

CPoint StrokingDevice::ToDevice(int x, int y) const
{
    return State().Mapping().ToDevice(CPoint(x, y));
}

CRect StrokingDevice::ToDevice(int left, int top, int right, int bottom) const
{
    return State().Mapping().ToDevice(CRect(left, top, right, bottom));
}

std::vector<POINT> StrokingDevice::ToDevice(const POINT* points, int count) const
{
    // Long curves are drawn in device units: their points are taken as they are.
    if (State().Mapping().IsIdentity())
        return std::vector<POINT>(points, points + std::max(count, 0));
    // Each point goes through the mapping one by one; a negative count gives an empty vector here
    // and in the identity copy above.
    std::vector<POINT> device;
    device.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        device.push_back(ToDevice(points[i].x, points[i].y));
    return device;
}

CRect StrokingDevice::RectangleBox(int left, int top, int right, int bottom) const
{
    CRect box = ToDevice(left, top, right, bottom);
    if (!HasPen()) {
        // Example: a box of 0,0,10,10 with a null pen becomes 0,0,9,9.
        box.right -= 1;
        box.bottom -= 1;
    }
    return box;
}

} // namespace vell
