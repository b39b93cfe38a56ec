// Pixel sets for the image DC: rows of sorted, disjoint half-open spans, built by the shape
// generators below. Shapes are generated only inside a window (the surface plus a margin), so a
// shape of any size costs what its visible part costs. A pixel belongs to a filled shape when its
// centre lies inside, the rule regions use too, so a shape and the region of the same shape cover
// the same pixels.
#pragma once

#include "platform/base/Geometry.h"

#include <cstddef>
#include <map>
#include <vector>

namespace vell::raster {

struct Span {
    LONG left;
    LONG right;
    friend bool operator==(const Span&, const Span&) = default;
};
using SpanList = std::vector<Span>;

class Coverage {
public:
    void AddSpan(LONG y, LONG left, LONG right);
    void AddRect(const RECT& rect);
    void Add(const Coverage& other);

    Coverage Minus(const Coverage& other) const;
    // The pixels whose four neighbours are in the set as well: Minus(Eroded()) is a one-pixel
    // outline that follows the shape without gaps.
    Coverage Eroded() const;
    // Keeps the pixels whose centre (x + 0.5, y + 0.5) passes the test.
    template <typename Test>
    Coverage Filtered(Test keep) const
    {
        Coverage result;
        for (const auto& [y, spans] : m_rows) {
            for (const Span& span : spans) {
                for (LONG x = span.left; x < span.right; ++x) {
                    if (keep(x + 0.5, y + 0.5))
                        result.AddSpan(y, x, x + 1);
                }
            }
        }
        return result;
    }

    bool IsEmpty() const { return m_rows.empty(); }
    std::size_t PixelCount() const;
    const std::map<LONG, SpanList>& Rows() const { return m_rows; }

private:
    const SpanList* RowAt(LONG y) const;

    std::map<LONG, SpanList> m_rows;
};

// Shapes; `window` bounds the rows and columns generated.
Coverage EllipseShape(const RECT& box, const RECT& window);
Coverage RoundRectShape(const RECT& box, int cornerWidth, int cornerHeight, const RECT& window);
// ALTERNATE or WINDING; polygons close themselves.
Coverage PolygonShape(const POINT* points, const int* counts, int polygonCount, int fillMode, const RECT& window);

// The pixels of a one-pixel line from `from` to `to`, the end point left out as LineTo leaves it.
// `visit(x, y, step)` is called in order from the start for the pixels inside window only, so a
// line far longer than the surface costs what its visible part costs.
template <typename Visit>
void WalkLine(POINT from, POINT to, const RECT& window, Visit visit)
{
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const long long major = xMajor ? dx : dy;
    const long long minor = xMajor ? dy : dx;
    const long long steps = major < 0 ? -major : major;
    if (steps == 0)
        return;
    const long long majorStart = xMajor ? from.x : from.y;
    const long long minorStart = xMajor ? from.y : from.x;
    const long long majorLow = xMajor ? window.left : window.top;
    const long long majorHigh = xMajor ? window.right : window.bottom;
    const int direction = major < 0 ? -1 : 1;
    // Steps whose major coordinate lies inside the window.
    long long first = direction > 0 ? majorLow - majorStart : majorStart - (majorHigh - 1);
    long long last = direction > 0 ? majorHigh - 1 - majorStart : majorStart - majorLow;
    first = first < 0 ? 0 : first;
    last = last > steps - 1 ? steps - 1 : last;
    for (long long i = first; i <= last; ++i) {
        // The minor coordinate rounded to nearest, halves away from the start, the same both ways.
        const __int128 magnitude = (static_cast<__int128>(2 * i) * (minor < 0 ? -minor : minor) + steps) / (2 * steps);
        const __int128 offset = minor < 0 ? -magnitude : magnitude;
        const long long m = majorStart + direction * i;
        const long long n = minorStart + static_cast<long long>(offset);
        const long long x = xMajor ? m : n;
        const long long y = xMajor ? n : m;
        if (x >= window.left && x < window.right && y >= window.top && y < window.bottom)
            visit(static_cast<LONG>(x), static_cast<LONG>(y), i);
    }
}

// The thick line between two points as a pen of `width` draws it: a band with round ends.
Coverage ThickLine(POINT from, POINT to, int width, const RECT& window);

} // namespace vell::raster
