// Curves of a 2D view in their plot and point styles, drawn through a canvas's own primitives so
// that both back ends clip, colour and place them alike.
#pragma once

#include "RUX/IVellDraw.h"

namespace rux {

enum PlotStyle : ULONG { plsNone = 0, plsPoint = 1, plsLine = 2, plsDropLine = 3 };
enum PointStyle : ULONG {
    posNone = 0,
    posCircle = 1,
    posSquare = 2,
    posX = 3,
    posCross = 4,
    posTriangle = 5,
    posStar = 6,
};

// Where the back ends part: the edge of the visible range that drop lines start from, and what
// marks a point in posCircle.
struct CurveBackEnd {
    enum class DropLineEdge { Top, Bottom };
    enum class CircleMarker { Point, Circle };
    DropLineEdge dropLineEdge;
    CircleMarker circleMarker;
};

// Draws the vertices first in plotstyle, then a marker in pointstyle at each vertex; unknown styles
// draw nothing for their step. S_OK in every case.
HRESULT DrawCurve(IVellDrawCanvas& canvas, IVellDrawEngine& engine, const CurveBackEnd& backEnd,
                  tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                  LONG clipping);

} // namespace rux
