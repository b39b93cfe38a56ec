/*
 * Keeps a region as rectangles grouped in bands, each band a run of rectangles sharing top and
 * bottom. Bands are ordered top to bottom and, within a band, left to right, and AppendBand merges
 * adjacent equal bands. The shape builders work out, row by row, the pixels whose centre falls
 * inside the shape and pass those rows to FromRows, which appends one-pixel bands for AppendBand
 * to coalesce. Combined sweeps both regions over every band edge and rectangle edge to build each
 * band of the result, and BandsOf and Bounds rely on the band order these builders produce.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vell {

namespace {

// One band of a region: the rectangles sharing its top. Its bottom is taken from the first of
// them.
struct Band {
    LONG top;
    LONG bottom;
    std::vector<RECT> rects;
};

// A new band starts whenever the top changes, because consecutive rectangles with equal tops
// always belong to one band.
std::vector<Band> BandsOf(const std::vector<RECT>& rects)
{
    std::vector<Band> bands;
    for (const RECT& rect : rects) {
        if (bands.empty() || bands.back().top != rect.top)
            bands.push_back(Band{rect.top, rect.bottom, {}});
        bands.back().rects.push_back(rect);
    }
    return bands;
}

// Decides whether a piece, given its membership in each region, survives the combine mode. Any
// other mode keeps nothing.
bool Keeps(int mode, bool inFirst, bool inSecond)
{
    switch (mode) {
    case RGN_AND: return inFirst && inSecond;
    case RGN_OR: return inFirst || inSecond;
    case RGN_XOR: return inFirst != inSecond;
    case RGN_DIFF: return inFirst && !inSecond;
    default: return false;
    }
}

// Spans are half-open, so (0, 5) covers x = 0 to 4 but not 5.
bool Covers(const std::vector<std::pair<LONG, LONG>>& spans, LONG x)
{
    return std::any_of(spans.begin(), spans.end(), [x](const auto& span) { return span.first <= x && x < span.second; });
}

// Width and height fit in 32 bits and the rows in the limit.
bool IsBuildable(const RECT& rect)
{
    const long long width = static_cast<long long>(rect.right) - rect.left;
    const long long height = static_cast<long long>(rect.bottom) - rect.top;
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= Region::kMaxShapeRows;
}

} // namespace

Region::Region(const RECT& rect)
{
    // An empty or inverted rectangle gives an empty region; the corners are not normalized here.
    if (rect.left < rect.right && rect.top < rect.bottom)
        m_rects.push_back(rect);
}

void Region::AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans)
{
    if (spans.empty() || top >= bottom)
        return;
    // Coalesce with the band above when it touches and has the same spans.
    if (!m_rects.empty() && m_rects.back().bottom == top) {
        const LONG previousTop = m_rects.back().top;
        auto first = m_rects.end();
        // Walks back over the previous band, meaning every trailing rectangle that shares the last
        // one's top.
        while (first != m_rects.begin() && (first - 1)->top == previousTop)
            --first;
        const bool same = static_cast<std::size_t>(m_rects.end() - first) == spans.size()
                       && std::equal(first, m_rects.end(), spans.begin(), [](const RECT& rect, const Span& span) {
                              return rect.left == span.left && rect.right == span.right;
                          });
        // Extending the band above instead of adding rows keeps a shape built row by row with
        // equal spans as one RECT, so Complexity reports SIMPLEREGION for it.
        if (same) {
            for (auto it = first; it != m_rects.end(); ++it)
                it->bottom = bottom;
            return;
        }
    }
    for (const Span& span : spans)
        m_rects.push_back(RECT{span.left, top, span.right, bottom});
}

// Row i covers y = top + i. An empty row adds nothing and leaves a gap between bands.
Region Region::FromRows(LONG top, const std::vector<std::vector<Span>>& rows)
{
    Region region;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LONG y = top + static_cast<LONG>(i);
        region.AppendBand(y, y + 1, rows[i]);
    }
    return region;
}

Region Region::Ellipse(const RECT& bounds)
{
    CRect rect(bounds);
    rect.NormalizeRect();
    if (!IsBuildable(rect))
        return Region();
    const double cx = (static_cast<double>(rect.left) + rect.right) / 2.0;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
    const double rx = (static_cast<double>(rect.right) - rect.left) / 2.0;
    const double ry = (static_cast<double>(rect.bottom) - rect.top) / 2.0;
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(rect.bottom - rect.top));
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double k = 1.0 - dy * dy;
        if (k < 0.0)
            continue;
        const double dx = rx * std::sqrt(k);
        // left is the first x with x + 0.5 >= cx - dx, and right is one past the last x with x +
        // 0.5 <= cx + dx. For the box (0, 0, 4, 4), row 0 has dx ≈ 1.32 and gives (1, 3), and row
        // 1 has dx ≈ 1.94 and gives (0, 4).
        const auto left = static_cast<LONG>(std::ceil(cx - dx - 0.5));
        const auto right = static_cast<LONG>(std::floor(cx + dx - 0.5)) + 1;
        if (left < right)
            rows[static_cast<std::size_t>(y - rect.top)].push_back(Span{left, right});
    }
    return FromRows(rect.top, rows);
}

Region Region::RoundRect(const RECT& bounds, int cornerWidth, int cornerHeight)
{
    CRect rect(bounds);
    rect.NormalizeRect();
    if (!IsBuildable(rect))
        return Region();
    // Corner sizes are used as absolute values and capped at the box size. Below 2 in either
    // direction the plain box is returned.
    const int w = static_cast<int>(std::clamp<long long>(std::llabs(cornerWidth), 0, rect.Width()));
    const int h = static_cast<int>(std::clamp<long long>(std::llabs(cornerHeight), 0, rect.Height()));
    if (w < 2 || h < 2)
        return Region(rect);
    // A cross of two rectangles, inset by half the corner size, plus an ellipse of the corner size
    // in each corner, fills the box with rounded corners. For (0, 0, 20, 10) with corners 6 by 4,
    // the cross is (3, 0, 17, 10) and (0, 2, 20, 8).
    Region region(CRect(rect.left + w / 2, rect.top, rect.right - w / 2, rect.bottom));
    region = region.Combined(Region(CRect(rect.left, rect.top + h / 2, rect.right, rect.bottom - h / 2)), RGN_OR);
    const CRect corners[] = {
        CRect(rect.left, rect.top, rect.left + w, rect.top + h),
        CRect(rect.right - w, rect.top, rect.right, rect.top + h),
        CRect(rect.left, rect.bottom - h, rect.left + w, rect.bottom),
        CRect(rect.right - w, rect.bottom - h, rect.right, rect.bottom),
    };
    for (const CRect& corner : corners)
        region = region.Combined(Ellipse(corner), RGN_OR);
    return region;
}

Region Region::Polygon(const POINT* points, int count, int fillMode)
{
    return PolyPolygon(points, &count, 1, fillMode);
}

Region Region::PolyPolygon(const POINT* points, const int* counts, int polygonCount, int fillMode)
{
    constexpr LONG kLow = std::numeric_limits<LONG>::min();
    constexpr LONG kHigh = std::numeric_limits<LONG>::max();
    // The widest possible window makes the clamps no-ops, so only the polygon's own extent bounds
    // the rows.
    return PolyPolygon(points, counts, polygonCount, fillMode, RECT{kLow, kLow, kHigh, kHigh});
}

Region Region::PolyPolygon(const POINT* points, const int* counts, int polygonCount, int fillMode, const RECT& window)
{
    // A sloped edge stored top to bottom. direction is +1 when the edge was given running downward
    // and -1 when upward, for the winding count.
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    LONG minY = 0;
    LONG maxY = 0;
    bool any = false;
    const POINT* polygon = points;
    for (int p = 0; p < polygonCount; ++p) {
        const int n = counts[p];
        for (int i = 0; i < n; ++i) {
            const POINT a = polygon[i];
            // The modulo wraps the last point back to the first, closing each polygon.
            const POINT b = polygon[(i + 1) % n];
            // The row range includes the ends of horizontal edges too, even though those edges add
            // no crossings.
            minY = any ? std::min({minY, a.y, b.y}) : std::min(a.y, b.y);
            maxY = any ? std::max({maxY, a.y, b.y}) : std::max(a.y, b.y);
            any = true;
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
        // A negative count advances past no points.
        polygon += std::max(n, 0);
    }
    minY = std::max(minY, window.top);
    maxY = std::min(maxY, window.bottom);
    // Returns empty when there is no sloped edge, when the window leaves no rows, or when the row
    // count exceeds kMaxShapeRows.
    if (edges.empty() || maxY <= minY || static_cast<long long>(maxY) - minY > kMaxShapeRows)
        return Region();
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(maxY - minY));
    std::vector<std::pair<double, int>> crossings;
    for (LONG y = minY; y < maxY; ++y) {
        const double scan = y + 0.5;
        crossings.clear();
        for (const Edge& edge : edges) {
            // Edges are half-open in y. A vertex the outline passes through is crossed exactly
            // once, and a peak or valley twice or not at all, so crossings stay paired.
            if (scan < edge.y0 || scan >= edge.y1)
                continue;
            crossings.emplace_back(edge.x0 + (scan - edge.y0) * (edge.x1 - edge.x0) / (edge.y1 - edge.y0),
                                   edge.direction);
        }
        std::sort(crossings.begin(), crossings.end());
        auto& row = rows[static_cast<std::size_t>(y - minY)];
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // ALTERNATE counts every crossing and tests parity. WINDING adds each edge's direction
            // and tests for nonzero.
            winding += fillMode == WINDING ? crossings[i].second : 1;
            const bool inside = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (!inside)
                continue;
            // ceil(x - 0.5) is the first pixel whose centre is at or right of x, so the span holds
            // the pixels centred between the two crossings, clamped to the window's columns. For
            // the square (0, 0)-(4, 4), row 0 crosses at 0 and 4 and gives (0, 4).
            const auto left = static_cast<LONG>(
                std::clamp(std::ceil(crossings[i].first - 0.5), static_cast<double>(window.left), static_cast<double>(window.right)));
            const auto right = static_cast<LONG>(
                std::clamp(std::ceil(crossings[i + 1].first - 0.5), static_cast<double>(window.left), static_cast<double>(window.right)));
            if (left >= right)
                continue;
            // Under WINDING, consecutive inside intervals can touch, so they are merged to keep
            // the row's spans disjoint and sorted.
            if (!row.empty() && row.back().right >= left)
                row.back().right = std::max(row.back().right, right);
            else
                row.push_back(Span{left, right});
        }
    }
    return FromRows(minY, rows);
}

Region Region::Combined(const Region& other, int mode) const
{
    // RGN_COPY returns this region unchanged and ignores other.
    if (mode == RGN_COPY)
        return *this;
    // Relies on RGN_AND through RGN_DIFF being consecutive values.
    if (mode < RGN_AND || mode > RGN_DIFF)
        return Region();
    // Every top and bottom of either region becomes a cut, so each band of either region covers a
    // whole interval between cuts or none of it.
    std::vector<LONG> ys;
    for (const RECT& rect : m_rects) {
        ys.push_back(rect.top);
        ys.push_back(rect.bottom);
    }
    for (const RECT& rect : other.m_rects) {
        ys.push_back(rect.top);
        ys.push_back(rect.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    const std::vector<Band> first = BandsOf(m_rects);
    const std::vector<Band> second = BandsOf(other.m_rects);
    std::size_t i = 0;
    std::size_t j = 0;
    std::vector<std::pair<LONG, LONG>> spansA;
    std::vector<std::pair<LONG, LONG>> spansB;
    std::vector<LONG> xs;
    std::vector<Span> spans;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const LONG top = ys[k];
        const LONG bottom = ys[k + 1];
        // Both band lists are in top order, so the indices only move forward as the intervals do.
        while (i < first.size() && first[i].bottom <= top)
            ++i;
        while (j < second.size() && second[j].bottom <= top)
            ++j;
        spansA.clear();
        spansB.clear();
        xs.clear();
        // A band counts only once it has started; a band still below the interval contributes
        // nothing.
        if (i < first.size() && first[i].top <= top) {
            for (const RECT& rect : first[i].rects) {
                spansA.emplace_back(rect.left, rect.right);
                xs.push_back(rect.left);
                xs.push_back(rect.right);
            }
        }
        if (j < second.size() && second[j].top <= top) {
            for (const RECT& rect : second[j].rects) {
                spansB.emplace_back(rect.left, rect.right);
                xs.push_back(rect.left);
                xs.push_back(rect.right);
            }
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        spans.clear();
        // Each piece between x cuts is uniform, so testing its left edge decides it, and touching
        // kept pieces are joined. For example, (0, 0, 10, 10) OR (5, 5, 15, 15) gives band 0-5 as
        // (0, 10), band 5-10 as (0, 15) and band 10-15 as (5, 15).
        for (std::size_t m = 0; m + 1 < xs.size(); ++m) {
            if (!Keeps(mode, Covers(spansA, xs[m]), Covers(spansB, xs[m])))
                continue;
            if (!spans.empty() && spans.back().right == xs[m])
                spans.back().right = xs[m + 1];
            else
                spans.push_back(Span{xs[m], xs[m + 1]});
        }
        // AppendBand skips empty bands and merges this band into the one above when their spans
        // match.
        result.AppendBand(top, bottom, spans);
    }
    return result;
}

bool Region::Contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [x, y](const RECT& rect) {
        // Half-open test: the right and bottom edges are outside.
        return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
    });
}

bool Region::Intersects(const RECT& rect) const
{
    CRect normal(rect);
    // The argument is normalized first. Rectangles that only share an edge don't intersect,
    // because their overlap is empty.
    normal.NormalizeRect();
    return std::any_of(m_rects.begin(), m_rects.end(), [&normal](const RECT& own) {
        RECT overlap;
        return ::IntersectRect(&overlap, &own, &normal) != FALSE;
    });
}

RECT Region::Bounds() const
{
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    // top comes from the first rectangle, because bands are stored in ascending top order.
    RECT bounds = m_rects.front();
    for (const RECT& rect : m_rects) {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return bounds;
}

int Region::Complexity() const
{
    if (m_rects.empty())
        return NULLREGION;
    // A single rectangle is SIMPLEREGION. Coalescing is what lets a solid shape built row by row
    // stay at one rectangle.
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy)
{
    for (RECT& rect : m_rects)
        ::OffsetRect(&rect, dx, dy);
}

} // namespace vell
