/*
 * Rasterises shapes into Coverage, a map from row to a sorted list of disjoint half-open spans.
 * Each pixel is sampled at its centre (x + 0.5, y + 0.5) and clipped to a window. Ellipses and
 * round rectangles are solved row by row. Polygons go through a scanline fill using the alternate
 * or winding rule, and thick lines are a quadrilateral with round caps.
 */
#include "platform/gdi/Raster_p.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vell::raster {

namespace {

struct PointF {
    double x;
    double y;
};

// Walks both sorted lists with two cursors and keeps each overlap. The span that ends first is
// advanced, because it cannot meet anything further in the other list. For example, [0,5) and
// [3,8) give [3,5).
SpanList Intersect(const SpanList& a, const SpanList& b)
{
    SpanList result;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const LONG left = std::max(a[i].left, b[j].left);
        const LONG right = std::min(a[i].right, b[j].right);
        if (left < right)
            result.push_back({left, right});
        if (a[i].right < b[j].right)
            ++i;
        else
            ++j;
    }
    return result;
}

// Cuts every overlapping b span out of each a span. j skips b spans wholly left of the current
// span and never moves back, which relies on both lists being sorted. For example, [0,10) minus
// [2,4) gives [0,2) and [4,10).
SpanList Subtract(const SpanList& a, const SpanList& b)
{
    SpanList result;
    std::size_t j = 0;
    for (Span span : a) {
        while (j < b.size() && b[j].right <= span.left)
            ++j;
        std::size_t k = j;
        while (k < b.size() && b[k].left < span.right) {
            if (b[k].left > span.left)
                result.push_back({span.left, b[k].left});
            span.left = std::max(span.left, b[k].right);
            ++k;
        }
        if (span.left < span.right)
            result.push_back(span);
    }
    return result;
}

// Pixels whose centres lie in [from, to) on one axis, limited to [low, high).
bool CentresBetween(double from, double to, LONG low, LONG high, LONG& first, LONG& end)
{
    // ceil(v - 0.5) is the first pixel whose centre is at or after v: 2.5 gives 2 and 2.6 gives 3.
    // The end is computed the same way, so a centre exactly at `to` is excluded.
    const double a = std::max(std::ceil(from - 0.5), static_cast<double>(low));
    const double b = std::min(std::ceil(to - 0.5), static_cast<double>(high));
    if (!(a < b))
        return false;
    first = static_cast<LONG>(a);
    end = static_cast<LONG>(b);
    return true;
}

// Rows whose centres lie in [from, to) inside the window.
bool RowsBetween(double from, double to, const RECT& window, LONG& first, LONG& end)
{
    return CentresBetween(from, to, window.top, window.bottom, first, end);
}

Coverage EllipseSpans(double cx, double cy, double rx, double ry, const RECT& window)
{
    Coverage result;
    LONG first = 0;
    LONG end = 0;
    if (rx <= 0 || ry <= 0 || !RowsBetween(cy - ry, cy + ry, window, first, end))
        return result;
    for (LONG y = first; y < end; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double k = 1.0 - dy * dy;
        if (k < 0.0)
            continue;
        const double dx = rx * std::sqrt(k);
        // Centres on the boundary count as inside, as they do for elliptic regions.
        const double a = std::max(std::ceil(cx - dx - 0.5), static_cast<double>(window.left));
        // floor(cx + dx - 0.5) + 1 keeps a pixel whose centre lies exactly at cx + dx, unlike the
        // half-open end in CentresBetween.
        const double b = std::min(std::floor(cx + dx - 0.5) + 1, static_cast<double>(window.right));
        if (a < b)
            result.AddSpan(y, static_cast<LONG>(a), static_cast<LONG>(b));
    }
    return result;
}

Coverage FillPolygons(const std::vector<std::vector<PointF>>& polygons, int fillMode, const RECT& window)
{
    struct Edge {
        PointF a;
        PointF b;
        int direction;
    };
    std::vector<Edge> edges;
    double top = 0;
    double bottom = 0;
    bool any = false;
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PointF a = polygon[i];
            const PointF b = polygon[(i + 1) % polygon.size()];
            top = any ? std::min(top, a.y) : a.y;
            bottom = any ? std::max(bottom, a.y) : a.y;
            any = true;
            // Horizontal edges are dropped: a row centre never crosses one, and they would divide
            // by zero below.
            if (a.y == b.y)
                continue;
            // Edges are stored top to bottom, with direction +1 for downward and -1 for upward,
            // for the winding sum.
            edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
        }
    }
    Coverage result;
    LONG first = 0;
    LONG end = 0;
    if (edges.empty() || !RowsBetween(top, bottom, window, first, end))
        return result;

    std::vector<std::pair<double, int>> crossings;
    for (LONG y = first; y < end; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (const Edge& edge : edges) {
            // The test is half-open in y, so at a vertex the edge ending there is skipped and the
            // edge starting there is counted.
            if (centre < edge.a.y || centre >= edge.b.y)
                continue;
            const double t = (centre - edge.a.y) / (edge.b.y - edge.a.y);
            crossings.emplace_back(edge.a.x + t * (edge.b.x - edge.a.x), edge.direction);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Alternate mode counts every crossing and fills where the count is odd; winding mode
            // sums directions and fills where the sum is non-zero. Two nested squares traced the
            // same way give 1, 2, 1 across the inner one, so it is filled under WINDING but not
            // under ALTERNATE.
            winding += fillMode == WINDING ? crossings[i].second : 1;
            const bool inside = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            LONG left = 0;
            LONG right = 0;
            if (inside && CentresBetween(crossings[i].first, crossings[i + 1].first, window.left, window.right, left, right))
                result.AddSpan(y, left, right);
        }
    }
    return result;
}

} // namespace

void Coverage::AddSpan(LONG y, LONG left, LONG right)
{
    if (left >= right)
        return;
    SpanList& spans = m_rows[y];
    // Finds the first span ending at or after left; every earlier span ends before left and cannot
    // touch it.
    auto it = std::lower_bound(spans.begin(), spans.end(), left,
                               [](const Span& span, LONG x) { return span.right < x; });
    // Merge every span that overlaps or touches [left, right).
    auto last = it;
    // A span starting at right also touches and is absorbed: adding [5,8) to [0,5) and [8,10)
    // leaves the single span [0,10).
    while (last != spans.end() && last->left <= right) {
        left = std::min(left, last->left);
        right = std::max(right, last->right);
        ++last;
    }
    it = spans.erase(it, last);
    spans.insert(it, Span{left, right});
}

void Coverage::AddRect(const RECT& rect)
{
    for (LONG y = rect.top; y < rect.bottom; ++y)
        AddSpan(y, rect.left, rect.right);
}

void Coverage::Add(const Coverage& other)
{
    for (const auto& [y, spans] : other.m_rows) {
        for (const Span& span : spans)
            AddSpan(y, span.left, span.right);
    }
}

const SpanList* Coverage::RowAt(LONG y) const
{
    const auto it = m_rows.find(y);
    return it == m_rows.end() ? nullptr : &it->second;
}

Coverage Coverage::Minus(const Coverage& other) const
{
    Coverage result;
    for (const auto& [y, spans] : m_rows) {
        const SpanList* removed = other.RowAt(y);
        SpanList kept = removed ? Subtract(spans, *removed) : spans;
        // Rows left empty are dropped, so RowAt answers null for any row without pixels.
        if (!kept.empty())
            result.m_rows.emplace(y, std::move(kept));
    }
    return result;
}

Coverage Coverage::Eroded() const
{
    Coverage result;
    for (const auto& [y, spans] : m_rows) {
        // A pixel survives only if its left, right, upper and lower neighbours are all covered. A
        // row lacking either neighbour row goes whole, and a span [0,3) keeps only [1,2).
        const SpanList* above = RowAt(y - 1);
        const SpanList* below = RowAt(y + 1);
        if (!above || !below)
            continue;
        SpanList shrunk;
        for (const Span& span : spans) {
            if (span.right - span.left > 2)
                shrunk.push_back({span.left + 1, span.right - 1});
        }
        SpanList inner = Intersect(Intersect(shrunk, *above), *below);
        if (!inner.empty())
            result.m_rows.emplace(y, std::move(inner));
    }
    return result;
}

std::size_t Coverage::PixelCount() const
{
    std::size_t count = 0;
    for (const auto& [y, spans] : m_rows) {
        for (const Span& span : spans)
            count += static_cast<std::size_t>(span.right - span.left);
    }
    return count;
}

Coverage EllipseShape(const RECT& box, const RECT& window)
{
    CRect rect(box);
    rect.NormalizeRect();
    // For the box (0,0,10,6), the centre is (5,3) and the radii are 5 and 3.
    const double cx = (static_cast<double>(rect.left) + rect.right) / 2;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2;
    return EllipseSpans(cx, cy, (static_cast<double>(rect.right) - rect.left) / 2,
                        (static_cast<double>(rect.bottom) - rect.top) / 2, window);
}

Coverage RoundRectShape(const RECT& box, int cornerWidth, int cornerHeight, const RECT& window)
{
    CRect rect(box);
    rect.NormalizeRect();
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    // Corner sizes are taken as magnitudes, limited to the box and halved into the radii of the
    // corner ellipses.
    const double rx = std::min(std::abs(static_cast<double>(cornerWidth)), width) / 2;
    const double ry = std::min(std::abs(static_cast<double>(cornerHeight)), height) / 2;
    Coverage result;
    LONG first = 0;
    LONG end = 0;
    if (!RowsBetween(rect.top, rect.bottom, window, first, end))
        return result;
    for (LONG y = first; y < end; ++y) {
        const double centre = y + 0.5;
        double dy = 0;
        // dy is how far the row centre lies into the top or bottom band of height ry; it stays
        // zero in the straight middle.
        if (centre < rect.top + ry)
            dy = rect.top + ry - centre;
        else if (centre > rect.bottom - ry)
            dy = centre - (rect.bottom - ry);
        double inset = 0;
        if (dy > 0 && ry > 0) {
            const double k = 1.0 - (dy / ry) * (dy / ry);
            // The inset is rx at the band's outer edge and falls to 0 where the band meets the
            // straight sides.
            inset = rx - rx * std::sqrt(std::max(k, 0.0));
        }
        const double a = std::max(std::ceil(rect.left + inset - 0.5), static_cast<double>(window.left));
        const double b = std::min(std::floor(rect.right - inset - 0.5) + 1, static_cast<double>(window.right));
        if (a < b)
            result.AddSpan(y, static_cast<LONG>(a), static_cast<LONG>(b));
    }
    return result;
}

Coverage PolygonShape(const POINT* points, const int* counts, int polygonCount, int fillMode, const RECT& window)
{
    std::vector<std::vector<PointF>> polygons;
    const POINT* point = points;
    for (int p = 0; p < polygonCount; ++p) {
        std::vector<PointF> polygon;
        for (int i = 0; i < counts[p]; ++i, ++point)
            polygon.push_back({static_cast<double>(point->x), static_cast<double>(point->y)});
        // Polygons of fewer than three points are skipped, but their points are still consumed so
        // that later polygons start at the right place.
        if (polygon.size() >= 3)
            polygons.push_back(std::move(polygon));
    }
    return FillPolygons(polygons, fillMode, window);
}

Coverage ThickLine(POINT from, POINT to, int width, const RECT& window)
{
    const double x0 = from.x + 0.5;
    const double y0 = from.y + 0.5;
    const double x1 = to.x + 0.5;
    const double y1 = to.y + 0.5;
    const double length = std::hypot(x1 - x0, y1 - y0);
    if (length == 0)
        return {};
    const double half = width / 2.0;
    // (nx, ny) is the unit normal scaled to half the width, so the quadrilateral is a band of the
    // given width along the segment.
    const double nx = -(y1 - y0) / length * half;
    const double ny = (x1 - x0) / length * half;
    Coverage result = FillPolygons({{{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}},
                                   ALTERNATE, window);
    // Discs of half the width at both ends round the caps.
    result.Add(EllipseSpans(x0, y0, half, half, window));
    result.Add(EllipseSpans(x1, y1, half, half, window));
    return result;
}

} // namespace vell::raster
