/*
 * Computes orthogonal link routes between an end a on rectangle ra and an end b on rectangle rb,
 * with one function per pair of sides. Each function appends the route's points to a polyline, a
 * first and b last. Bends are placed from the two points and the rectangles: on midlines between
 * blocks that lie apart, or along block edges to go round a block whose span the other end falls
 * in. Where two detours fit, their Manhattan lengths are compared and the shorter is kept. The
 * same-side routes share one routine, which works with x and y exchanged for the left and right
 * sides.
 */
#include "framework/LinkRouting_p.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace vell::routing {

namespace {

void Append(Polyline& out, std::initializer_list<CPoint> points)
{
    out.insert(out.end(), points.begin(), points.end());
}

// Sums the Manhattan lengths of the segments in 64 bits, so differences between far-apart
// coordinates cannot overflow; (0,0), (3,0), (3,4) gives 7.
long long Length(std::initializer_list<CPoint> points)
{
    long long length = 0;
    const CPoint* previous = nullptr;
    for (const CPoint& point : points) {
        if (previous)
            length += std::llabs(static_cast<long long>(point.x) - previous->x) +
                      std::llabs(static_cast<long long>(point.y) - previous->y);
        previous = &point;
    }
    return length;
}

// The first candidate wins ties.
void AppendShorter(Polyline& out, std::initializer_list<CPoint> first, std::initializer_list<CPoint> second)
{
    Append(out, Length(first) <= Length(second) ? first : second);
}

// Gives the length two vertical legs add when they run out from x values a and b to x = to; a 10,
// b 30 and to 40 give 30 + 10 = 40.
long long Distance(LONG a, LONG b, LONG to)
{
    return std::llabs(static_cast<long long>(a) - to) + std::llabs(static_cast<long long>(b) - to);
}

POINT Transposed(POINT p)
{
    return POINT{p.y, p.x};
}

RECT Transposed(const RECT& r)
{
    // Exchanges x and y of both corners, so a left or right edge becomes a top or bottom edge.
    return RECT{r.top, r.left, r.bottom, r.right};
}

enum class SameSide { Top, Bottom, Left, Right };

// The four same-side routes are one route, told here for the top and bottom sides; the left and
// right sides take it with x and y exchanged. The ends are taken in order down the sheet; when the
// lower end lies within the upper block's span the route goes round an edge of one block (the
// upper for top and left, the lower for bottom and right), else it turns one corner.
void RouteSameSide(Polyline& out, SameSide side, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const bool exchanged = side == SameSide::Left || side == SameSide::Right;
    const bool upperSide = side == SameSide::Top || side == SameSide::Left;
    RECT upper = exchanged ? Transposed(ra) : ra;
    RECT lower = exchanged ? Transposed(rb) : rb;
    if (exchanged) {
        a = Transposed(a);
        b = Transposed(b);
    }
    // Puts the end with the smaller y first, and each rectangle moves with its end.
    if (a.y > b.y) {
        std::swap(a, b);
        std::swap(upper, lower);
    }
    Polyline route;
    // The test is strict: a lower end lying exactly on an edge of the upper block turns one
    // corner.
    if (upper.left < b.x && b.x < upper.right) {
        const RECT& around = upperSide ? upper : lower;
        // Equal ways go by the right edge on the top and bottom sides, by the upper edge on the
        // left and right sides.
        const LONG preferred = exchanged ? around.left : around.right;
        const LONG other = exchanged ? around.right : around.left;
        // With around spanning 0 to 100, a.x 20 and b.x 30 on a top side, the right edge costs 80
        // + 70 = 150 and the left 20 + 30 = 50, so the legs run at x = 0.
        const LONG x = Distance(a.x, b.x, preferred) <= Distance(a.x, b.x, other) ? preferred : other;
        route = {a, CPoint(x, a.y), CPoint(x, b.y), b};
    } else {
        // On a top or left side the corner lies at the upper end's height, and on the other sides
        // at the lower end's.
        route = {a, upperSide ? CPoint(b.x, a.y) : CPoint(a.x, b.y), b};
    }
    for (const CPoint& point : route)
        out.push_back(exchanged ? CPoint(Transposed(point)) : point);
}

} // namespace

void RouteBottomRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Cases in order: a right of and above b turns once below a; the three layouts listed next
    // turn once at (b.x, a.y); a below b with b.x inside ra's span goes round ra's right edge and
    // top; anything else runs under rb's bottom.
    if (a.x > b.x && a.y < b.y)
        return Append(out, {A, {a.x, b.y}, B});
    if ((a.x < b.x && a.y < rb.top) || (a.y > b.y && ra.left > b.x) || (a.y > rb.bottom && ra.right < b.x))
        return Append(out, {A, {b.x, a.y}, B});
    if (a.y > b.y && ra.left < b.x && b.x < ra.right)
        return Append(out, {A, {ra.right, a.y}, {ra.right, ra.top}, {b.x, ra.top}, B});
    Append(out, {A, {a.x, rb.bottom}, {b.x, rb.bottom}, B});
}

void RouteBottomLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Takes the cases of RouteBottomRight with left and right exchanged, so the detour goes round
    // ra's left edge.
    if (a.x < b.x && a.y < b.y)
        return Append(out, {A, {a.x, b.y}, B});
    if ((a.x > b.x && a.y < rb.top) || (a.y > b.y && ra.right < b.x) || (a.y > rb.bottom && ra.left > b.x))
        return Append(out, {A, {b.x, a.y}, B});
    if (a.y > b.y && ra.left < b.x && b.x < ra.right)
        return Append(out, {A, {ra.left, a.y}, {ra.left, ra.top}, {b.x, ra.top}, B});
    Append(out, {A, {a.x, rb.bottom}, {b.x, rb.bottom}, B});
}

void RouteTopLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Takes the cases of RouteBottomLeft with up and down exchanged: the detour passes ra's
    // bottom, and the last resort runs over rb's top.
    if (a.x < b.x && a.y > b.y)
        return Append(out, {A, {a.x, b.y}, B});
    if ((a.x > b.x && a.y > rb.bottom) || (a.y < b.y && ra.right < b.x) || (a.y < rb.top && ra.left > b.x))
        return Append(out, {A, {b.x, a.y}, B});
    if (a.y < b.y && ra.left < b.x && b.x < ra.right)
        return Append(out, {A, {ra.left, a.y}, {ra.left, ra.bottom}, {b.x, ra.bottom}, B});
    Append(out, {A, {a.x, rb.top}, {b.x, rb.top}, B});
}

void RouteTopRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Takes the cases of RouteBottomRight with up and down exchanged.
    if (a.x > b.x && a.y > b.y)
        return Append(out, {A, {a.x, b.y}, B});
    if ((a.x < b.x && a.y > rb.bottom) || (a.y < b.y && ra.left > b.x) || (a.y < rb.top && ra.right < b.x))
        return Append(out, {A, {b.x, a.y}, B});
    if (a.y < b.y && ra.left < b.x && b.x < ra.right)
        return Append(out, {A, {ra.right, a.y}, {ra.right, ra.bottom}, {b.x, ra.bottom}, B});
    Append(out, {A, {a.x, rb.top}, {b.x, rb.top}, B});
}

void RouteLeftRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Here ra lies wholly right of rb. With a right of b, the vertical leg sits halfway, so a.x
    // 200 and b.x 100 give x = 150; otherwise the horizontal leg sits halfway between the two
    // heights.
    if (ra.left >= rb.right) {
        if (a.x > b.x) {
            const LONG m = (a.x + b.x) / 2;
            return Append(out, {A, {m, a.y}, {m, b.y}, B});
        }
        const LONG m = (a.y + b.y) / 2;
        return Append(out, {A, {a.x, m}, {b.x, m}, B});
    }
    // The blocks lie apart vertically, so the horizontal leg runs midway through the gap:
    // ra.bottom 100 and rb.top 140 give y = 120.
    if (ra.bottom < rb.top) {
        const LONG m = (ra.bottom + rb.top) / 2;
        return Append(out, {A, {a.x, m}, {b.x, m}, B});
    }
    if (ra.top > rb.bottom) {
        const LONG m = (rb.bottom + ra.top) / 2;
        return Append(out, {A, {a.x, m}, {b.x, m}, B});
    }
    // The blocks overlap, so the detour lines lie at or beyond the outer edges: yt above both
    // tops, yb below both bottoms, xl left of a and of rb, and xr right of b and of ra.
    const LONG xl = std::min(a.x, rb.left);
    const LONG xr = std::max(b.x, ra.right);
    const LONG yt = std::min(ra.top, rb.top);
    const LONG yb = std::max(ra.bottom, rb.bottom);
    if (a.y <= b.y)
        return AppendShorter(out, {A, {a.x, yt}, {xr, yt}, {xr, b.y}, B}, {A, {xl, a.y}, {xl, yb}, {b.x, yb}, B});
    AppendShorter(out, {A, {xl, a.y}, {xl, yt}, {b.x, yt}, B}, {A, {a.x, yb}, {xr, yb}, {xr, b.y}, B});
}

void RouteTopBottom(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // Here ra lies wholly below rb, and the midline choice mirrors RouteLeftRight with x and y
    // exchanged; a.y 200 and b.y 100 give y = 150.
    if (ra.top >= rb.bottom) {
        if (a.y >= b.y) {
            const LONG m = (a.y + b.y) / 2;
            return Append(out, {A, {a.x, m}, {b.x, m}, B});
        }
        const LONG m = (a.x + b.x) / 2;
        return Append(out, {A, {m, a.y}, {m, b.y}, B});
    }
    // The blocks lie apart sideways, so the vertical leg runs midway through the gap.
    if (ra.right < rb.left) {
        const LONG m = (ra.right + rb.left) / 2;
        return Append(out, {A, {m, a.y}, {m, b.y}, B});
    }
    if (ra.left > rb.right) {
        const LONG m = (rb.right + ra.left) / 2;
        return Append(out, {A, {m, a.y}, {m, b.y}, B});
    }
    // The blocks overlap, so, as in RouteLeftRight, two detours round the outer edges are measured
    // and the shorter is kept.
    const LONG yt = std::min(a.y, rb.top);
    const LONG yb = std::max(b.y, ra.bottom);
    const LONG xr = std::max(ra.right, rb.right);
    const LONG xl = std::min(ra.left, rb.left);
    if (a.x < b.x)
        return AppendShorter(out, {A, {a.x, yt}, {xr, yt}, {xr, b.y}, B}, {A, {xl, a.y}, {xl, yb}, {b.x, yb}, B});
    AppendShorter(out, {A, {xr, a.y}, {xr, yb}, {b.x, yb}, B}, {A, {a.x, yt}, {xl, yt}, {xl, b.y}, B});
}

void RouteTopTop(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    RouteSameSide(out, SameSide::Top, a, ra, b, rb);
}

void RouteBottomBottom(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    RouteSameSide(out, SameSide::Bottom, a, ra, b, rb);
}

void RouteLeftLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    RouteSameSide(out, SameSide::Left, a, ra, b, rb);
}

void RouteRightRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    RouteSameSide(out, SameSide::Right, a, ra, b, rb);
}

void RouteMonitorLeftRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    // With a right of b, one corner at a's height above or below b joins them.
    if (a.x > b.x)
        return Append(out, {A, {b.x, a.y}, B});
    // The horizontal leg runs along a block top. With a not lower than b it is ra.top when rb.top
    // lies strictly inside ra's height, else rb.top; for example, ra spanning 0 to 100 and rb.top
    // 50 give y = 0.
    LONG y = 0;
    if (a.y <= b.y)
        y = (ra.top < rb.top && rb.top < ra.bottom) ? ra.top : rb.top;
    else
        y = (rb.top <= ra.top && ra.top < rb.bottom) ? rb.top : ra.top;
    Append(out, {A, {a.x, y}, {b.x, y}, B});
}

void RouteMonitorLeftLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb)
{
    const CPoint A(a), B(b);
    if (a.x > b.x) {
        // When b's block spans a's height, the route climbs to rb's top and crosses there.
        if (rb.top < a.y && a.y < rb.bottom)
            return Append(out, {A, {a.x, rb.top}, {b.x, rb.top}, B});
        return Append(out, {A, {b.x, a.y}, {b.x, a.y}, B});
    }
    // Vertically aligned ends are joined by one straight segment.
    if (a.x == b.x)
        return Append(out, {A, B});
    LONG y = 0;
    // The top is chosen the same way as in RouteMonitorLeftRight.
    if (a.y <= b.y)
        y = (ra.top < rb.top && rb.top < ra.bottom) ? ra.top : rb.top;
    else
        y = (rb.top <= ra.top && ra.top < rb.bottom) ? rb.top : ra.top;
    Append(out, {A, {a.x, y}, {b.x, y}, B});
}

} // namespace vell::routing
