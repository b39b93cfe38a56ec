// Pixel sets for the image DC: rows of sorted, disjoint half-open spans, built by the shape
// generators below. Shapes are generated only inside a window (the surface plus a margin), so a
// shape of any size costs what its visible part costs. A pixel belongs to a filled shape when its
// centre lies inside, the rule regions use too, so a shape and the region of the same shape cover
// the same pixels.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/LineWalk.h"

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

// The thick line between two points as a pen of `width` draws it: a band with round ends.
Coverage ThickLine(POINT from, POINT to, int width, const RECT& window);

} // namespace vell::raster
