// Rectangle arithmetic of a 2D view, shared by both back ends: the data range, the visible range,
// the part of a surface that shows and the data rectangle the whole window maps to. Pure functions;
// rectangles are y-up (top is the larger value).
#pragma once

#include "RUX/IVellDraw.h"

#include <optional>

namespace rux {

// v + 0.5 truncated toward zero: the rounding of every data-to-pixel conversion of the engines.
// Values beyond LONG saturate and NaN gives 0.
LONG RoundHalf(double v);

// A point of the view's plane, as the engines hand corners of a range to SetViewRect.
inline tagVertex PlaneVertex(double x, double y)
{
    return {x, y, 0.0, 0xFFFFFFFF};
}

// The rectangle spanned by two points, whichever corners they are.
tagDoubleRect NormalisedRect(const tagVertex& a, const tagVertex& b);

// The common part of p and q; all edges 0 when they are apart. Rectangles that only touch give a
// rectangle of zero width or height.
tagDoubleRect IntersectRects(const tagDoubleRect& p, const tagDoubleRect& q);

// r moved, its size kept, until it lies inside d: up, left, down, right in that order, so for an r
// taller or wider than d its top and left edge win.
tagDoubleRect MoveInside(tagDoubleRect r, const tagDoubleRect& d);

// The cells of a surface (nx columns, ny rows over the data rectangle g, y-down cell rows) that the
// part s of it covers. Empty when the surface has a single column or row: its cells have no size.
std::optional<RECT> SurfaceCellRect(const tagDoubleRect& s, const tagDoubleRect& g, unsigned long nx,
                                    unsigned long ny);

// Size of the plot area of a window of width x height pixels inside the margins.
SIZE PlotAreaSize(LONG width, LONG height, const RECT& offsets);

// The window pixels (y down) that the part s of the visible range v covers, when v fills the plot
// area of the given size inside the margins. Empty for a plot area without width or height.
std::optional<RECT> SurfaceScreenRect(const tagDoubleRect& s, const tagDoubleRect& v, SIZE plotArea,
                                      const RECT& offsets);

// The data rectangle of the whole window when v fills the plot area: v widened by the margins at
// the plot area's scale, each axis on its own. Empty for a plot area without width or height.
std::optional<tagDoubleRect> ScreenRange(const tagDoubleRect& v, SIZE plotArea, const RECT& offsets);

// Window pixel (y down) of a data point when front (the screen range) maps onto width x height.
POINT DataToPixel(double x, double y, const tagDoubleRect& front, LONG width, LONG height);

// Pixel rectangle of the data rectangle r (y-up) in the same mapping: left/top from r's left/top.
RECT DataRectToPixels(const tagDoubleRect& r, const tagDoubleRect& front, LONG width, LONG height);

} // namespace rux
