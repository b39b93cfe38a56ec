// Paths: what a DC collects between BeginPath and EndPath, as figures of lines and cubic Béziers in
// device coordinates, each open or closed. The outlines of the curved shapes (ellipses, arcs, round
// rectangles) are traced here as Béziers, for the paths and for the metafile player, which draws
// them that way when a picture's transform turns them.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/Region.h"

#include <vector>

namespace vell {

struct PathPoint {
    double x;
    double y;
};

// Receives an outline figure by figure: Start begins a figure, Line and Bezier continue it from
// the point reached, Close joins it back to its start.
class OutlineSink {
public:
    virtual ~OutlineSink() = default;
    virtual void Start(PathPoint point) = 0;
    virtual void Line(PathPoint to) = 0;
    virtual void Bezier(PathPoint control1, PathPoint control2, PathPoint to) = 0;
    virtual void Close() = 0;
};

enum class ArcKind { Arc, Chord, Pie };

// The shapes' outlines, counterclockwise on the screen (y down) as the drawing calls draw them.
// Boxes are given by two corners in any order.
void TraceRectangle(OutlineSink& sink, PathPoint corner1, PathPoint corner2);
void TraceEllipse(OutlineSink& sink, PathPoint corner1, PathPoint corner2);
void TraceRoundRect(OutlineSink& sink, PathPoint corner1, PathPoint corner2, double cornerWidth, double cornerHeight);
// From the radial through start to the radial through end, counterclockwise; the whole ellipse when
// the two radials coincide. An arc stays open, a chord closes, a pie runs through the centre.
void TraceArc(OutlineSink& sink, ArcKind kind, PathPoint corner1, PathPoint corner2, PathPoint start, PathPoint end);

// Appends the points of the curve after `from`, enough of them that the segments stay short.
void FlattenBezier(PathPoint from, PathPoint control1, PathPoint control2, PathPoint to,
                   std::vector<PathPoint>& points);

class Path {
public:
    struct Polygon {
        std::vector<POINT> points;
        bool closed = false;
    };

    // Starts a figure.
    void MoveTo(POINT point);
    // Continue the figure; without one open, a figure starts at `from` (the current position).
    void LineTo(POINT from, POINT to);
    void BezierTo(POINT from, POINT control1, POINT control2, POINT to);
    // Closes the open figure, if any; what follows starts a new one.
    void CloseFigure();

    // Each figure as a polygon, its Béziers flattened; figures of a single point are left out.
    std::vector<Polygon> Flatten() const;
    // The pixels inside the figures (open ones are closed for it) by the fill mode, as far as
    // they lie in window.
    Region Area(int fillMode, const RECT& window) const;

private:
    enum class Kind { Line, Bezier };
    struct Figure {
        POINT start{};
        std::vector<POINT> points;
        std::vector<Kind> kinds; // per point; a Bézier takes three in a row
        bool closed = false;
    };

    Figure& OpenFigure(POINT from);

    std::vector<Figure> m_figures;
    bool m_open = false;
};

// Traces outlines given in device coordinates into a path.
class PathSink : public OutlineSink {
public:
    PathSink(Path& path, POINT current) : m_path(path), m_current(current) {}
    void Start(PathPoint point) override;
    void Line(PathPoint to) override;
    void Bezier(PathPoint control1, PathPoint control2, PathPoint to) override;
    void Close() override;

private:
    Path& m_path;
    POINT m_current;
};

} // namespace vell
