/*
 * Keeps copied point lists under unique signatures and draws each one as an open polyline with a
 * small circle at every point. Each point is mapped from data values to pixels through the display
 * whose id the polygon holds. The manager gives out increasing ids and finds polygons by a linear
 * search on the signature. Drawing inverts pixels, so drawing the same polygon twice over an
 * unchanged picture leaves the picture as it was.
 */
#include "graph2d/CDS_PolygonMgr.h"

#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "platform/gdi/CDC.h"

#include <algorithm>

namespace graph2d {

namespace {

// Half the side, in pixels, of the box each point's circle is drawn in. A point at (100, 50) gets
// the box (97, 47)-(103, 53).
constexpr int kPointRadius = 3;

} // namespace

// A negative count is treated as zero, which gives an empty polygon that Draw refuses. Otherwise
// both arrays must hold at least count values.
CDS_Polygon::CDS_Polygon(const CString& signature, const double* x, const double* y, int count, int displayId)
    : m_signature(signature), m_displayId(displayId), m_x(x, x + std::max(count, 0)), m_y(y, y + std::max(count, 0))
{
}

BOOL CDS_Polygon::Draw(CDC* dc)
{
    CGD_2DGraph* graph = GetControl() ? GetControl()->GetPlot() : nullptr;
    CGD_2DGraphDisplay* display = graph ? graph->FindDisplayById(m_displayId) : nullptr;
    if (!dc || !display || m_x.empty())
        return FALSE;
    std::vector<CPoint> points(m_x.size());
    for (size_t i = 0; i < m_x.size(); ++i)
        display->ValueToPixel(m_x[i], m_y[i], &points[i].x, &points[i].y);

    // Declared before the selection so that it outlives its time in the DC, whichever pen GetPenOr
    // returns.
    CPen fallback;
    CPen* oldPen = dc->SelectObject(CGD_PenManager::GetPenOr(fallback, PS_SOLID, 1, RGB(0, 0, 0)));
    const int oldMode = dc->SetROP2(R2_NOT);
    // points cannot be empty here, so front() is valid, and the first LineTo goes to that same
    // point.
    dc->MoveTo(points.front());
    for (const CPoint& point : points)
        dc->LineTo(point);
    for (const CPoint& point : points)
        dc->Ellipse(point.x - kPointRadius, point.y - kPointRadius, point.x + kPointRadius, point.y + kPointRadius);
    dc->SetROP2(oldMode);
    dc->SelectObject(oldPen);
    return TRUE;
}

BOOL CDS_PolygonMgr::AddPolygon(CDS_Polygon* polygon)
{
    if (!polygon || FindPolygon(polygon->GetSignature()))
        return FALSE;
    // The counter moves only on success, so this manager gives out ids upward from 0 and never
    // gives the same id twice.
    polygon->SetId(m_nextId++);
    m_items.emplace_back(polygon);
    return TRUE;
}

CDS_Polygon* CDS_PolygonMgr::FindPolygon(const CString& signature) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const auto& polygon) { return polygon->GetSignature() == signature; });
    return found == m_items.end() ? nullptr : found->get();
}

} // namespace graph2d
