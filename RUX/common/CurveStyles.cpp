/*
 * Draws a curve in two passes: first the plot style through the canvas's vertex, polyline or line
 * calls, then a marker at every vertex. Markers are laid out in window pixels around the vertex's
 * pixel and turned back into data points with ScreenToData. The canvas then draws them with its
 * data-space calls in the curve's colour and clipping mode. CurveBackEnd picks the drop-line edge
 * and the circle marker.
 */
#include "RUX/common/CurveStyles.h"

namespace rux {

namespace {

// Marker geometry in window pixels, y downward, relative to the vertex's pixel.
struct PixelLine {
    LONG x1, y1, x2, y2;
};
// Offsets run from −4 to 5 pixels, so the upright cross is a horizontal and a vertical line
// through the vertex's pixel, and the diagonal cross is two slanted lines through it.
constexpr PixelLine kUprightCross[] = {{-4, 0, 5, 0}, {0, -4, 0, 5}};
constexpr PixelLine kDiagonalCross[] = {{-4, -4, 5, 5}, {-4, 5, 5, -4}};

class MarkerPainter {
public:
    MarkerPainter(IVellDrawCanvas& canvas, ULONG color, LONG clipping)
        : m_canvas(canvas), m_color(color), m_clipping(clipping)
    {
    }

    POINT PixelOf(const tagVertex& v)
    {
        POINT p{};
        int inRange = 0;
        m_canvas.DataToScreen(&p, v, &inRange);
        return p;
    }

    tagVertex DataAt(POINT p, LONG dx, LONG dy)
    {
        tagVertex v{};
        int inRange = 0;
        // Each pixel offset is turned back into data coordinates, so a marker keeps its pixel size
        // whatever the data scale, and it takes the curve's colour.
        m_canvas.ScreenToData({p.x + dx, p.y + dy}, &v, &inRange);
        v.color = m_color;
        return v;
    }

    void Lines(POINT p, const PixelLine (&lines)[2])
    {
        for (const PixelLine& line : lines)
            m_canvas.DrawLine(DataAt(p, line.x1, line.y1), DataAt(p, line.x2, line.y2), m_clipping);
    }

    void Square(POINT p)
    {
        m_canvas.DrawFilledRect(DataAt(p, -3, -3), DataAt(p, 3, 3), 0, 1, m_clipping);
    }

    void Triangle(const tagVertex& v, POINT p)
    {
        // The apex is the vertex itself; the base corners are 3 pixels to each side and 10 pixels
        // lower, since window y runs downward.
        tagVertex apex = v;
        apex.color = m_color;
        const tagVertex left = DataAt(p, -3, 10);
        const tagVertex right = DataAt(p, 3, 10);
        m_canvas.DrawLine(apex, left, m_clipping);
        m_canvas.DrawLine(left, right, m_clipping);
        m_canvas.DrawLine(right, DataAt(p, 0, 0), m_clipping);
    }

private:
    IVellDrawCanvas& m_canvas;
    ULONG m_color;
    LONG m_clipping;
};

void DrawDropLines(IVellDrawCanvas& canvas, IVellDrawEngine& engine, const CurveBackEnd& backEnd,
                   const tagVertex* vertices, ULONG count, ULONG color, LONG clipping)
{
    tagVertex begin{};
    tagVertex end{};
    engine.GetViewRect(&begin, &end);
    // The line starts from the begin or end corner of the view rectangle, as the back end chooses;
    // only the corner's x is replaced by each vertex's x, so each line runs from that edge
    // straight to its vertex.
    tagVertex base = backEnd.dropLineEdge == CurveBackEnd::DropLineEdge::Top ? begin : end;
    base.color = color;
    for (ULONG i = 0; i < count; ++i) {
        base.x = vertices[i].x;
        canvas.DrawLine(base, vertices[i], clipping);
    }
}

void DrawPlotStyle(IVellDrawCanvas& canvas, IVellDrawEngine& engine, const CurveBackEnd& backEnd,
                   tagVertex* vertices, ULONG count, ULONG color, ULONG plotstyle, LONG clipping)
{
    switch (plotstyle) {
    case plsPoint:
        for (ULONG i = 0; i < count; ++i)
            canvas.DrawVertex(vertices[i], clipping);
        return;
    case plsLine:
        canvas.PolyLine(vertices, count, color, clipping);
        return;
    case plsDropLine:
        DrawDropLines(canvas, engine, backEnd, vertices, count, color, clipping);
        return;
    default:
        return;
    }
}

void DrawMarker(IVellDrawCanvas& canvas, const CurveBackEnd& backEnd, MarkerPainter& painter, const tagVertex& v,
                ULONG pointstyle, LONG clipping)
{
    switch (pointstyle) {
    case posCircle:
        if (backEnd.circleMarker == CurveBackEnd::CircleMarker::Point)
            canvas.DrawVertex(v, clipping);
        else
            canvas.DrawCircle(v, 6.0);
        return;
    case posSquare:
        painter.Square(painter.PixelOf(v));
        return;
    case posX:
        painter.Lines(painter.PixelOf(v), kUprightCross);
        return;
    case posCross:
        painter.Lines(painter.PixelOf(v), kDiagonalCross);
        return;
    case posTriangle:
        painter.Triangle(v, painter.PixelOf(v));
        return;
    case posStar:
        painter.Lines(painter.PixelOf(v), kDiagonalCross);
        painter.Lines(painter.PixelOf(v), kUprightCross);
        return;
    default:
        return;
    }
}

} // namespace

HRESULT DrawCurve(IVellDrawCanvas& canvas, IVellDrawEngine& engine, const CurveBackEnd& backEnd,
                  tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                  LONG clipping)
{
    // The plot style goes first so that markers land over the lines.
    DrawPlotStyle(canvas, engine, backEnd, pVertices, numVertices, color, plotstyle, clipping);
    MarkerPainter painter(canvas, color, clipping);
    for (ULONG i = 0; i < numVertices; ++i)
        DrawMarker(canvas, backEnd, painter, pVertices[i], pointstyle, clipping);
    return S_OK;
}

} // namespace rux
