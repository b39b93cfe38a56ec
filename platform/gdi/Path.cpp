/*
 * Outlines of rectangles, ellipses, rounded rectangles and arcs are traced as lines and cubic
 * Béziers into an OutlineSink. PathSink rounds each point to integers and records it in a Path as
 * figures. A Path keeps, for each figure, a start point plus a list of points with a parallel list
 * of kinds, and m_open says whether the last figure still takes segments. Flatten turns the
 * Béziers into short lines, and Area gives the resulting polygons to Region::PolyPolygon. A sink
 * expects Start, then Line or Bezier calls, then Close.
 */
#include "platform/gdi/Path.h"

#include "platform/gdi/Numeric_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vell {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kFullTurn = 2 * std::numbers::pi;
// Flattened curves get between 1 and this many segments, more for longer curves.
constexpr int kMaxCurveSegments = 128;

// Non-finite values become 0, and clamping first keeps llround inside the long long range before
// narrowing to LONG: 1e30 becomes 4e18, then LONG's maximum.
LONG Rounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    return ClampToLong(std::llround(std::clamp(value, -4e18, 4e18)));
}

POINT ToPoint(PathPoint point)
{
    return POINT{Rounded(point.x), Rounded(point.y)};
}

PathPoint ToPathPoint(POINT point)
{
    return PathPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
}

double Distance(PathPoint a, PathPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

struct Ellipse {
    double cx;
    double cy;
    double rx;
    double ry;

    Ellipse(PathPoint corner1, PathPoint corner2)
        : cx((corner1.x + corner2.x) / 2), cy((corner1.y + corner2.y) / 2), rx(std::abs(corner2.x - corner1.x) / 2),
          ry(std::abs(corner2.y - corner1.y) / 2)
    {
    }

    // Angles are those of the parametric form, counterclockwise on the screen.
    PathPoint At(double angle) const { return PathPoint{cx + rx * std::cos(angle), cy - ry * std::sin(angle)}; }
    // This is the derivative of At by angle, so its y is negated like At's.
    PathPoint Tangent(double angle) const { return PathPoint{-rx * std::sin(angle), -ry * std::cos(angle)}; }
    // The angle at which the radial from the centre through point meets the ellipse.
    double AngleOf(PathPoint point) const { return std::atan2((cy - point.y) * rx, (point.x - cx) * ry); }

    // The arc as Béziers of at most a quarter turn each, continuing the figure from its start.
    void Trace(OutlineSink& sink, double start, double sweep) const
    {
        // A full turn gives ceil(4 - 1e-9) = 4 curves. The epsilon keeps an exact quarter turn at
        // 1 curve despite rounding, and a zero sweep still yields 1.
        const int curves = std::max(1, static_cast<int>(std::ceil(sweep / kQuarterTurn - 1e-9)));
        const double step = sweep / curves;
        // This is the usual cubic handle length for a circular arc, applied to the radius-scaled
        // tangent; a quarter turn gives about 0.5523.
        const double handle = 4.0 / 3.0 * std::tan(step / 4);
        for (int i = 0; i < curves; ++i) {
            const double from = start + i * step;
            const double to = from + step;
            const PathPoint p0 = At(from);
            const PathPoint p3 = At(to);
            const PathPoint t0 = Tangent(from);
            const PathPoint t3 = Tangent(to);
            // The start point is never emitted here, so the caller must already stand at
            // At(start).
            sink.Bezier(PathPoint{p0.x + handle * t0.x, p0.y + handle * t0.y},
                        PathPoint{p3.x - handle * t3.x, p3.y - handle * t3.y}, p3);
        }
    }
};

} // namespace

void TraceRectangle(OutlineSink& sink, PathPoint corner1, PathPoint corner2)
{
    const double left = std::min(corner1.x, corner2.x);
    const double right = std::max(corner1.x, corner2.x);
    const double top = std::min(corner1.y, corner2.y);
    const double bottom = std::max(corner1.y, corner2.y);
    // The outline runs counterclockwise on screen from the top-right corner.
    sink.Start(PathPoint{right, top});
    sink.Line(PathPoint{left, top});
    sink.Line(PathPoint{left, bottom});
    sink.Line(PathPoint{right, bottom});
    sink.Close();
}

void TraceEllipse(OutlineSink& sink, PathPoint corner1, PathPoint corner2)
{
    const Ellipse ellipse(corner1, corner2);
    sink.Start(ellipse.At(0));
    ellipse.Trace(sink, 0, kFullTurn);
    sink.Close();
}

void TraceRoundRect(OutlineSink& sink, PathPoint corner1, PathPoint corner2, double cornerWidth, double cornerHeight)
{
    const double left = std::min(corner1.x, corner2.x);
    const double right = std::max(corner1.x, corner2.x);
    const double top = std::min(corner1.y, corner2.y);
    const double bottom = std::max(corner1.y, corner2.y);
    // Each radius is half the corner size, capped at half the box: a cornerWidth of 30 on a box 20
    // wide gives rx 10. A zero or NaN radius falls back to a plain rectangle.
    const double rx = std::min(std::abs(cornerWidth), right - left) / 2;
    const double ry = std::min(std::abs(cornerHeight), bottom - top) / 2;
    if (!(rx > 0 && ry > 0)) {
        TraceRectangle(sink, corner1, corner2);
        return;
    }
    // Each corner ellipse fills a 2rx by 2ry box in its corner. The Line calls join one quarter's
    // end to the next quarter's start.
    const Ellipse topRight({right - 2 * rx, top}, {right, top + 2 * ry});
    const Ellipse topLeft({left, top}, {left + 2 * rx, top + 2 * ry});
    const Ellipse bottomLeft({left, bottom - 2 * ry}, {left + 2 * rx, bottom});
    const Ellipse bottomRight({right - 2 * rx, bottom - 2 * ry}, {right, bottom});
    sink.Start(topRight.At(0));
    topRight.Trace(sink, 0, kQuarterTurn);
    sink.Line(topLeft.At(kQuarterTurn));
    topLeft.Trace(sink, kQuarterTurn, kQuarterTurn);
    sink.Line(bottomLeft.At(2 * kQuarterTurn));
    bottomLeft.Trace(sink, 2 * kQuarterTurn, kQuarterTurn);
    sink.Line(bottomRight.At(3 * kQuarterTurn));
    bottomRight.Trace(sink, 3 * kQuarterTurn, kQuarterTurn);
    sink.Close();
}

void TraceArc(OutlineSink& sink, ArcKind kind, PathPoint corner1, PathPoint corner2, PathPoint start, PathPoint end)
{
    const Ellipse ellipse(corner1, corner2);
    const double from = ellipse.AngleOf(start);
    // The sweep runs counterclockwise from start to end. A result of zero or less gets a full turn
    // added, so from π/2 to 0 gives 3π/2, and equal angles give a whole ellipse.
    double sweep = std::fmod(ellipse.AngleOf(end) - from, kFullTurn);
    if (!std::isfinite(sweep))
        sweep = 0;
    if (sweep <= 0)
        sweep += kFullTurn;
    sink.Start(ellipse.At(from));
    ellipse.Trace(sink, from, sweep);
    switch (kind) {
    case ArcKind::Arc: return;
    case ArcKind::Chord: sink.Close(); return;
    case ArcKind::Pie:
        sink.Line(PathPoint{ellipse.cx, ellipse.cy});
        sink.Close();
        return;
    }
}

void FlattenBezier(PathPoint from, PathPoint control1, PathPoint control2, PathPoint to,
                   std::vector<PathPoint>& points)
{
    // The control polygon is never shorter than the curve.
    const double length = Distance(from, control1) + Distance(control1, control2) + Distance(control2, to);
    // The curve gets ceil(sqrt(length / 2)) segments, within 1 to 128, so a polygon 200 long gives
    // 10. A non-finite length gives 1 segment.
    int segments = 1;
    if (std::isfinite(length))
        segments = static_cast<int>(std::clamp(std::ceil(std::sqrt(length / 2)), 1.0, double{kMaxCurveSegments}));
    // Counting starts at 1 because the caller already holds the start point; t = 1 lands exactly
    // on to.
    for (int i = 1; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        points.push_back(PathPoint{a * from.x + b * control1.x + c * control2.x + d * to.x,
                                   a * from.y + b * control1.y + c * control2.y + d * to.y});
    }
}

// ---- Path ---------------------------------------------------------------------------------------

Path::Figure& Path::OpenFigure(POINT from)
{
    // An open figure is reused. Otherwise a new one begins at from, so a LineTo after CloseFigure
    // starts a fresh figure.
    if (!m_open) {
        m_figures.push_back(Figure{from, {}, {}, false});
        m_open = true;
    }
    return m_figures.back();
}

void Path::MoveTo(POINT point)
{
    // A new figure is always begun, even when the previous one is still open. A figure left with
    // no segments stays in m_figures, and Flatten skips it.
    m_open = false;
    OpenFigure(point);
}

void Path::LineTo(POINT from, POINT to)
{
    Figure& figure = OpenFigure(from);
    figure.points.push_back(to);
    figure.kinds.push_back(Kind::Line);
}

void Path::BezierTo(POINT from, POINT control1, POINT control2, POINT to)
{
    Figure& figure = OpenFigure(from);
    // A Bézier is stored as three consecutive points, each tagged Bezier; Flatten relies on these
    // triples staying together.
    figure.points.insert(figure.points.end(), {control1, control2, to});
    figure.kinds.insert(figure.kinds.end(), 3, Kind::Bezier);
}

void Path::CloseFigure()
{
    if (!m_open)
        return;
    // Closing only sets the flag; no point back to the start is added.
    m_figures.back().closed = true;
    m_open = false;
}

std::vector<Path::Polygon> Path::Flatten() const
{
    std::vector<Polygon> polygons;
    for (const Figure& figure : m_figures) {
        if (figure.points.empty())
            continue;
        // Each polygon begins at the figure's start and carries its closed flag.
        Polygon polygon{{figure.start}, figure.closed};
        std::vector<PathPoint> curve;
        for (std::size_t i = 0; i < figure.points.size(); ++i) {
            if (figure.kinds[i] == Kind::Line) {
                polygon.points.push_back(figure.points[i]);
                continue;
            }
            curve.clear();
            // The curve starts from the last polygon point, which is the rounded end of the
            // previous segment. Its flattened points are rounded again.
            FlattenBezier(ToPathPoint(polygon.points.back()), ToPathPoint(figure.points[i]),
                          ToPathPoint(figure.points[i + 1]), ToPathPoint(figure.points[i + 2]), curve);
            for (const PathPoint& point : curve)
                polygon.points.push_back(ToPoint(point));
            // Together with the loop's increment, this steps past both control points and the end
            // point.
            i += 2;
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

Region Path::Area(int fillMode, const RECT& window) const
{
    std::vector<POINT> points;
    std::vector<int> counts;
    for (const Polygon& polygon : Flatten()) {
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
        counts.push_back(static_cast<int>(polygon.points.size()));
    }
    // With no figure holding segments, the area is an empty Region.
    if (counts.empty())
        return Region();
    // Open and closed polygons alike are passed, with their counts side by side.
    return Region::PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()), fillMode, window);
}

// ---- PathSink -----------------------------------------------------------------------------------

void PathSink::Start(PathPoint point)
{
    // m_current holds the rounded pen position, so each segment recorded next starts exactly where
    // the previous one ended in the Path.
    m_current = ToPoint(point);
    m_path.MoveTo(m_current);
}

void PathSink::Line(PathPoint to)
{
    const POINT end = ToPoint(to);
    m_path.LineTo(m_current, end);
    m_current = end;
}

void PathSink::Bezier(PathPoint control1, PathPoint control2, PathPoint to)
{
    const POINT end = ToPoint(to);
    m_path.BezierTo(m_current, ToPoint(control1), ToPoint(control2), end);
    m_current = end;
}

void PathSink::Close()
{
    // Path::CloseFigure does nothing when no figure is open.
    m_path.CloseFigure();
}

} // namespace vell
