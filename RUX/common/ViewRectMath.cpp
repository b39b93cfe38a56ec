/*
 * Converts between data rectangles, grid cells and window pixels. A tagDoubleRect has y growing
 * upward (top is the larger y) while pixel rows grow downward, so the mappings flip y. Every pixel
 * count goes through RoundHalf, which never overflows a LONG. SurfaceCellRect and
 * SurfaceScreenRect return nothing for a grid or plot area without extent.
 */
#include "RUX/common/ViewRectMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rux {

LONG RoundHalf(double v)
{
    // A mapping without extent (a data range of zero width) gives no finite pixel.
    const double rounded = v + 0.5;
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(rounded);
}

tagDoubleRect NormalisedRect(const tagVertex& a, const tagVertex& b)
{
    // Corners given in any order: top and right take the larger coordinates, bottom and left the
    // smaller.
    return {std::max(a.y, b.y), std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.x, b.x)};
}

tagDoubleRect IntersectRects(const tagDoubleRect& p, const tagDoubleRect& q)
{
    // Edges that only touch are not apart and give a rectangle of zero width or height; disjoint
    // ones give the all-zero rectangle.
    const bool apart = p.left > q.right || p.bottom > q.top || q.left > p.right || q.bottom > p.top;
    if (apart)
        return {0.0, 0.0, 0.0, 0.0};
    return {std::min(p.top, q.top), std::max(p.bottom, q.bottom), std::max(p.left, q.left),
            std::min(p.right, q.right)};
}

tagDoubleRect MoveInside(tagDoubleRect r, const tagDoubleRect& d)
{
    const auto shiftY = [&r](double by) {
        r.top += by;
        r.bottom += by;
    };
    const auto shiftX = [&r](double by) {
        r.left += by;
        r.right += by;
    };
    // Keeps the size and shifts r into d. Bottom is checked before top and right before left, so
    // when r is larger than d its top and left edges end up aligned with d's. Example: r bottom 1
    // top 3, d bottom 0 top 2: only the top check fires, moving r down by 1 to 0..2.
    if (r.bottom < d.bottom)
        shiftY(d.bottom - r.bottom);
    if (r.right > d.right)
        shiftX(d.right - r.right);
    if (r.top > d.top)
        shiftY(d.top - r.top);
    if (r.left < d.left)
        shiftX(d.left - r.left);
    return r;
}

std::optional<RECT> SurfaceCellRect(const tagDoubleRect& s, const tagDoubleRect& g, unsigned long nx,
                                    unsigned long ny)
{
    if (nx < 2 || ny < 2)
        return std::nullopt;
    // nx samples span nx-1 cells. Example: g from 0 to 10 with nx 11 gives cw 1; s.left 2.4 rounds
    // to cell 2, and a width of 3.2 rounds to 3, so right is 5.
    const double cw = (g.right - g.left) / static_cast<double>(nx - 1);
    const double ch = (g.top - g.bottom) / static_cast<double>(ny - 1);
    if (cw == 0.0 || ch == 0.0)
        return std::nullopt;
    RECT cells{};
    cells.left = RoundHalf((s.left - g.left) / cw);
    // Rows are counted down from the grid's top.
    cells.top = RoundHalf((g.top - s.top) / ch);
    cells.right = cells.left + RoundHalf((s.right - s.left) / cw);
    cells.bottom = cells.top + RoundHalf((s.top - s.bottom) / ch);
    return cells;
}

SIZE PlotAreaSize(LONG width, LONG height, const RECT& offsets)
{
    return {width - offsets.left - offsets.right, height - offsets.top - offsets.bottom};
}

namespace {

bool HasArea(SIZE plotArea)
{
    return plotArea.cx != 0 && plotArea.cy != 0;
}

} // namespace

std::optional<RECT> SurfaceScreenRect(const tagDoubleRect& s, const tagDoubleRect& v, SIZE plotArea,
                                      const RECT& offsets)
{
    if (!HasArea(plotArea))
        return std::nullopt;
    // Data units per pixel. Example: v from 0 to 100 over 200 pixels gives sx 0.5, so s.left at 10
    // lands at pixel 20 plus offsets.left.
    const double sx = (v.right - v.left) / plotArea.cx;
    const double sy = (v.top - v.bottom) / plotArea.cy;
    if (sx == 0.0 || sy == 0.0)
        return std::nullopt;
    RECT screen{};
    screen.left = RoundHalf((s.left - v.left) / sx) + offsets.left;
    screen.top = RoundHalf((v.top - s.top) / sy) + offsets.top;
    screen.right = screen.left + RoundHalf((s.right - s.left) / sx);
    screen.bottom = screen.top + RoundHalf((s.top - s.bottom) / sy);
    return screen;
}

std::optional<tagDoubleRect> ScreenRange(const tagDoubleRect& v, SIZE plotArea, const RECT& offsets)
{
    if (!HasArea(plotArea))
        return std::nullopt;
    const double sx = (v.right - v.left) / plotArea.cx;
    const double sy = (v.top - v.bottom) / plotArea.cy;
    // Widens the visible rectangle by the margins turned into data units, giving the data range
    // the whole window covers.
    return tagDoubleRect{v.top + offsets.top * sy, v.bottom - offsets.bottom * sy, v.left - offsets.left * sx,
                         v.right + offsets.right * sx};
}

POINT DataToPixel(double x, double y, const tagDoubleRect& front, LONG width, LONG height)
{
    // The front rectangle spans pixels 0 to width and 0 to height. Example: front left 0 right 10
    // with width 100 maps x 2.5 to 25; front top 10 bottom 0 with height 100 maps y 7 to row 30.
    return {RoundHalf((x - front.left) / (front.right - front.left) * width),
            RoundHalf((front.top - y) / (front.top - front.bottom) * height)};
}

RECT DataRectToPixels(const tagDoubleRect& r, const tagDoubleRect& front, LONG width, LONG height)
{
    // The two corners are mapped separately, so the rectangle's size comes from rounding each edge
    // rather than the width.
    const POINT topLeft = DataToPixel(r.left, r.top, front, width, height);
    const POINT bottomRight = DataToPixel(r.right, r.bottom, front, width, height);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

} // namespace rux
