// An exact set of pixels held as y-x banded rectangles: each band is a run of rows with the same
// sorted, disjoint spans, and neighbouring bands always differ, so equal sets have equal
// representations. Right and bottom edges are exclusive, as for RECT.
#pragma once

#include "platform/base/Geometry.h"

#include <vector>

namespace vell {

class Region {
public:
    // Curved and polygonal shapes are built row by row; taller ones give the empty region rather
    // than an allocation the size of the coordinate range.
    static constexpr long long kMaxShapeRows = 1 << 20;

    Region() = default;
    // An empty or inverted rectangle gives the empty region.
    explicit Region(const RECT& rect);

    // The pixels whose centres lie inside the ellipse bounded by rect.
    static Region Ellipse(const RECT& rect);
    // A rectangle whose corners are quarter ellipses of width cornerWidth and height cornerHeight.
    static Region RoundRect(const RECT& rect, int cornerWidth, int cornerHeight);
    // The pixels whose centres lie inside the polygon under ALTERNATE (even-odd) or WINDING.
    static Region Polygon(const POINT* points, int count, int fillMode);
    static Region PolyPolygon(const POINT* points, const int* counts, int polygonCount, int fillMode);
    // Only the part inside window: shapes far larger than what can be seen cost what is seen.
    static Region PolyPolygon(const POINT* points, const int* counts, int polygonCount, int fillMode,
                              const RECT& window);

    // mode is RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (this region); other values give the empty region.
    Region Combined(const Region& other, int mode) const;

    bool IsEmpty() const { return m_rects.empty(); }
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    // The smallest rectangle holding every pixel; all zero when empty.
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    void Offset(int dx, int dy);

    // Band by band, top to bottom and left to right in each band.
    const std::vector<RECT>& Rects() const { return m_rects; }

    friend bool operator==(const Region& a, const Region& b) { return a.m_rects == b.m_rects; }

private:
    struct Span {
        LONG left;
        LONG right;
        friend bool operator==(const Span&, const Span&) = default;
    };
    static Region FromRows(LONG top, const std::vector<std::vector<Span>>& rows);
    void AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans);

    std::vector<RECT> m_rects;
};

} // namespace vell
