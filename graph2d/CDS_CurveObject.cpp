#include "graph2d/CDS_CurveObject.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CurveViewLink.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

#include <algorithm>
#include <cmath>

// CDS_GraphObject keeps no run-time class record of its own.
IMPLEMENT_DYNCREATE(CDS_CurveObject, CObject)

namespace {

// Fast mode draws about a thousand points of a long curve so that panning stays responsive.
int visitStep(int count, BOOL fast)
{
    if (!fast)
        return 1;
    return std::max(1, count / 1000);
}

// A solid one-pixel line through many points per pixel column draws, in that column, one vertical
// run from the lowest to the highest of them, and the lines into and out of the column start at its
// first point and end at its last. So each run of points sharing a column is reduced to its first,
// lowest, highest and last point (lowest and highest in the order they come), which draws the same
// pixels. The final run keeps its points: a line leaves out its end pixel, and which pixels of the
// final column the whole run covers depends on more than its extremes.
std::vector<POINT> ReduceToColumnExtremes(const std::vector<POINT>& points)
{
    std::vector<POINT> reduced;
    reduced.reserve(std::min<size_t>(points.size(), 4096));
    const auto append = [&reduced](const POINT& p) {
        if (reduced.empty() || reduced.back().x != p.x || reduced.back().y != p.y)
            reduced.push_back(p);
    };
    size_t start = 0;
    while (start < points.size()) {
        size_t end = start + 1;
        size_t lowest = start;
        size_t highest = start;
        while (end < points.size() && points[end].x == points[start].x) {
            if (points[end].y < points[lowest].y)
                lowest = end;
            if (points[end].y > points[highest].y)
                highest = end;
            ++end;
        }
        if (end == points.size()) {
            for (size_t i = start; i < end; ++i)
                append(points[i]);
            break;
        }
        append(points[start]);
        append(points[std::min(lowest, highest)]);
        append(points[std::max(lowest, highest)]);
        append(points[end - 1]);
        start = end;
    }
    return reduced;
}

bool IsSolidThinPen(CPen& pen)
{
    LOGPEN description{};
    if (!pen.GetLogPen(&description))
        return false;
    return (description.lopnStyle == PS_SOLID || description.lopnStyle == PS_INSIDEFRAME) && description.lopnWidth.x <= 1;
}

} // namespace

CDS_CurveObject::CDS_CurveObject() : m_title("Untitled"), m_signature("Untitled") {}

CDS_CurveObject::CDS_CurveObject(const CString& signature, const double* x, const double* y, int count,
                                 BOOL hidden, int displayId, short lineStyle, COLORREF colour)
    : m_title(signature), m_group(-1), m_hidden(hidden), m_lineStyle(lineStyle), m_colour(colour),
      m_signature(signature), m_displayId(displayId)
{
    if (count > 0) {
        m_sourceX.assign(x, x + count);
        m_sourceY.assign(y, y + count);
    }
    m_x = m_sourceX;
    m_y = m_sourceY;
    ComputeExtent();
}

CDS_CurveObject::~CDS_CurveObject() = default;

CString CDS_CurveObject::GetInfoText() const
{
    CString text;
    text.Format("Curve: %s:", static_cast<const char*>(m_signature));
    return text;
}

void CDS_CurveObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_title << m_signature << static_cast<LONG>(m_hidden) << static_cast<DWORD>(m_colour)
           << static_cast<LONG>(m_lineStyle) << static_cast<LONG>(m_thickness) << static_cast<LONG>(m_plotStyle)
           << static_cast<LONG>(m_pointStyle) << static_cast<LONG>(m_xScaleState)
           << static_cast<LONG>(m_yScaleState) << static_cast<LONG>(m_displayId);
    } else {
        LONG hidden = 0, lineStyle = 0, thickness = 0, plotStyle = 0, pointStyle = 0, xState = 0, yState = 0,
             displayId = 0;
        DWORD colour = 0;
        ar >> m_title >> m_signature >> hidden >> colour >> lineStyle >> thickness >> plotStyle >> pointStyle >>
            xState >> yState >> displayId;
        m_hidden = hidden;
        m_colour = colour;
        m_lineStyle = lineStyle;
        m_thickness = thickness;
        m_plotStyle = plotStyle;
        m_pointStyle = pointStyle;
        m_xScaleState = xState;
        m_yScaleState = yState;
        m_displayId = displayId;
    }
    ApplyAxisScales();
}

void CDS_CurveObject::TakeRecordFrom(const CDS_CurveObject& loaded)
{
    m_title = loaded.m_title;
    m_pointStyle = loaded.m_pointStyle;
    m_plotStyle = loaded.m_plotStyle;
    m_hidden = loaded.m_hidden;
    m_lineStyle = loaded.m_lineStyle;
    m_colour = loaded.m_colour;
    m_thickness = loaded.m_thickness;
    m_displayId = loaded.m_displayId;
    m_xScaleState = loaded.m_xScaleState;
    m_yScaleState = loaded.m_yScaleState;
}

void CDS_CurveObject::SetData(const double* x, const double* y, BOOL hidden, int displayId, short lineStyle,
                              COLORREF colour)
{
    m_hidden = hidden;
    m_displayId = displayId;
    m_colour = colour;
    m_lineStyle = lineStyle;
    m_sourceX.assign(x, x + m_sourceX.size());
    m_sourceY.assign(y, y + m_sourceY.size());
    RefreshDisplayedPoints();
}

void CDS_CurveObject::RefreshDisplayedPoints()
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    DeriveDisplayedPoints(display ? display->GetXAxis()->GetScaleType() : CGD_Axis::kScaleLinear,
                          display ? display->GetYAxis()->GetScaleType() : CGD_Axis::kScaleLinear);
    ComputeExtent();
}

void CDS_CurveObject::GetProperty(BOOL* hidden, short* lineStyle, COLORREF* colour) const
{
    *hidden = m_hidden;
    *lineStyle = static_cast<short>(m_lineStyle);
    *colour = m_colour;
}

void CDS_CurveObject::SetProperty(BOOL hidden, short lineStyle, COLORREF colour)
{
    m_hidden = hidden;
    m_lineStyle = lineStyle;
    m_colour = colour;
}

void CDS_CurveObject::SetAllProperties(BOOL hidden, short lineStyle, COLORREF colour, int pointStyle,
                                       int plotStyle, int thickness)
{
    SetProperty(hidden, lineStyle, colour);
    m_pointStyle = pointStyle;
    m_plotStyle = plotStyle;
    m_thickness = thickness;
}

double CDS_CurveObject::PointX(int i) const
{
    return i >= 0 && i < GetCount() ? m_x[static_cast<size_t>(i)] : 0.0;
}

double CDS_CurveObject::PointY(int i) const
{
    return i >= 0 && i < GetCount() ? m_y[static_cast<size_t>(i)] : 0.0;
}

int CDS_CurveObject::NearestPointIndex(double x) const
{
    int nearest = 0;
    for (int i = 1; i < GetCount(); ++i)
        if (std::fabs(m_x[static_cast<size_t>(i)] - x) < std::fabs(m_x[static_cast<size_t>(nearest)] - x))
            nearest = i;
    return nearest;
}

CGD_2DGraphDisplay* CDS_CurveObject::FindDisplay() const
{
    return m_plot ? m_plot->FindDisplayById(m_displayId) : nullptr;
}

void CDS_CurveObject::ApplyAxisScales()
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    if (!display)
        return;
    const int xType = display->GetXAxis()->GetScaleType();
    const int yType = display->GetYAxis()->GetScaleType();
    if (xType == m_xScaleState && yType == m_yScaleState)
        return;
    DeriveDisplayedPoints(xType, yType);
    ComputeExtent();
    m_plot->AutoRange();
    if (m_view)
        m_view->InvalidateView();
}

void CDS_CurveObject::DeriveDisplayedPoints(int xType, int yType)
{
    m_x.clear();
    m_y.clear();
    const bool dropX = xType == CGD_Axis::kScaleLogarithmic || xType == CGD_Axis::kScaleDecibel;
    const bool dropY = yType == CGD_Axis::kScaleLogarithmic || yType == CGD_Axis::kScaleDecibel;
    for (size_t i = 0; i < m_sourceX.size(); ++i) {
        double x = m_sourceX[i];
        double y = m_sourceY[i];
        if ((dropX && !(x > 0.0)) || (dropY && !(y > 0.0)))
            continue;
        if (xType == CGD_Axis::kScaleDecibel)
            x = 10.0 * std::log10(x);
        if (yType == CGD_Axis::kScaleDecibel)
            y = 10.0 * std::log10(y);
        m_x.push_back(x);
        m_y.push_back(y);
    }
    const auto stateOf = [](int type) {
        switch (type) {
        case CGD_Axis::kScaleLogarithmic:
            return ScaleDroppedNonPositive;
        case CGD_Axis::kScaleDecibel:
            return ScaleDecibel;
        default:
            return ScaleUnchanged;
        }
    };
    m_xScaleState = stateOf(xType);
    m_yScaleState = stateOf(yType);
}

void CDS_CurveObject::ComputeExtent()
{
    m_extent = Extent();
    if (m_x.empty())
        return;
    m_extent = {m_x[0], m_y[0], m_x[0], m_y[0]};
    for (size_t i = 1; i < m_x.size(); ++i) {
        if (m_x[i] > m_extent.maxX)
            m_extent.maxX = m_x[i];
        if (m_y[i] > m_extent.maxY)
            m_extent.maxY = m_y[i];
        if (m_x[i] < m_extent.minX)
            m_extent.minX = m_x[i];
        if (m_y[i] < m_extent.minY)
            m_extent.minY = m_y[i];
    }
}

BOOL CDS_CurveObject::HitTest(int x, int y)
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    if (!display)
        return FALSE;
    const CRect box(x - 2, y - 2, x + 2, y + 2);
    for (int i = 0; i < GetCount(); ++i) {
        POINT pixel{};
        display->ValueToPixel(m_x[static_cast<size_t>(i)], m_y[static_cast<size_t>(i)], &pixel.x, &pixel.y);
        if (box.PtInRect(pixel))
            return TRUE;
    }
    return FALSE;
}

CPen* CDS_CurveObject::SelectedPen() const
{
    if (m_view && m_view->GetMappedPenMode())
        return CGD_PenManager::GetStockPen(m_colourIndex);
    CGD_PenManager* manager = CGD_PenManager::GetPenManager();
    return manager ? manager->GetPen(m_lineStyle, m_thickness, m_colour) : nullptr;
}

BOOL CDS_CurveObject::Draw(CDC* dc, BOOL fast)
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    CPen* pen = SelectedPen();
    if (m_hidden || !display || !pen)
        return TRUE;
    std::vector<POINT> points;
    const int step = visitStep(GetCount(), fast);
    for (int i = 0; i < GetCount(); i += step) {
        POINT pixel{};
        display->ValueToPixel(m_x[static_cast<size_t>(i)], m_y[static_cast<size_t>(i)], &pixel.x, &pixel.y);
        points.push_back(pixel);
    }
    if (points.empty())
        return TRUE;
    CPen* previousPen = dc->SelectObject(pen);
    // Squares are filled with the curve colour; the brush lives for this drawing only.
    CBrush squareBrush;
    CBrush* previousBrush = nullptr;
    if (m_pointStyle == MarkerSquare) {
        squareBrush.CreateSolidBrush(m_colour);
        previousBrush = dc->SelectObject(&squareBrush);
    }
    DrawPlotStyle(dc, points, IsSolidThinPen(*pen));
    if (previousBrush)
        dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return TRUE;
}

void CDS_CurveObject::DrawMarker(CDC* dc, int x, int y) const
{
    switch (m_pointStyle) {
    case MarkerNone:
        return;
    case MarkerSquare:
        dc->Rectangle(x - 4, y - 4, x + 4, y + 4);
        return;
    case MarkerDiamond:
        dc->MoveTo(x, y + 9);
        dc->LineTo(x + 6, y);
        dc->LineTo(x, y - 9);
        dc->LineTo(x - 6, y);
        dc->LineTo(x, y + 9);
        break;
    case MarkerCross:
    case MarkerStar:
        dc->MoveTo(x - 6, y);
        dc->LineTo(x + 6, y);
        dc->MoveTo(x, y + 6);
        dc->LineTo(x, y - 6);
        if (m_pointStyle == MarkerCross)
            break;
        [[fallthrough]];
    case MarkerX:
        dc->MoveTo(x - 6, y - 6);
        dc->LineTo(x + 6, y + 6);
        dc->MoveTo(x - 6, y + 6);
        dc->LineTo(x + 6, y - 6);
        break;
    case MarkerTriangle:
        dc->MoveTo(x, y - 6);
        dc->LineTo(x - 6, y + 6);
        dc->LineTo(x + 6, y + 6);
        dc->LineTo(x, y - 6);
        break;
    case MarkerCircle:
    default:
        dc->Ellipse(x - 3, y - 3, x + 3, y + 3);
        break;
    }
    dc->MoveTo(x, y);
}

void CDS_CurveObject::DrawPlotStyle(CDC* dc, const std::vector<POINT>& points, bool solidThinPen) const
{
    CRect edge = m_plot->GetPlotRect();
    edge.left -= 10;
    edge.top -= 10;
    edge.right += 10;
    edge.bottom += 20;
    const size_t last = points.size() - 1;
    const auto horizontal = [dc](int x1, int x2, int y) {
        dc->MoveTo(x1, y);
        dc->LineTo(x2, y);
    };
    switch (m_plotStyle) {
    case PlotPoint:
        for (const POINT& p : points) {
            dc->Ellipse(p.x - 1, p.y - 1, p.x + 1, p.y + 1);
            DrawMarker(dc, p.x, p.y);
        }
        return;
    case PlotSegmentLeft:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            horizontal(i == 0 ? edge.left : points[i - 1].x, p.x, p.y);
        }
        return;
    case PlotSegmentRight:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == last)
                horizontal(edge.right, p.x, p.y);
            else
                horizontal(p.x, points[i + 1].x, p.y);
        }
        return;
    case PlotSegmentCenter:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            const int from = i == 0 ? edge.left : (points[i - 1].x + p.x) / 2;
            const int to = i == last ? edge.right : (p.x + points[i + 1].x) / 2;
            horizontal(from, to, p.y);
        }
        return;
    case PlotStepLeft:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == 0) {
                horizontal(edge.left, p.x, p.y);
                continue;
            }
            horizontal(p.x, points[i - 1].x, p.y);
            dc->LineTo(points[i - 1]);
        }
        return;
    case PlotStepRight:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == last) {
                horizontal(edge.right, p.x, p.y);
                continue;
            }
            horizontal(p.x, points[i + 1].x, p.y);
            dc->LineTo(points[i + 1]);
        }
        return;
    case PlotDropLine:
        for (const POINT& p : points) {
            dc->MoveTo(p);
            dc->LineTo(p.x, edge.bottom);
            DrawMarker(dc, p.x, p.y);
        }
        return;
    case PlotLine:
    default:
        if (m_pointStyle == MarkerNone && solidThinPen) {
            const std::vector<POINT> reduced = ReduceToColumnExtremes(points);
            if (reduced.size() == 1) {
                dc->MoveTo(reduced[0]);
                return;
            }
            dc->Polyline(reduced.data(), static_cast<int>(reduced.size()));
            dc->MoveTo(reduced.back());
            return;
        }
        dc->MoveTo(points[0]);
        DrawMarker(dc, points[0].x, points[0].y);
        for (size_t i = 1; i <= last; ++i) {
            dc->LineTo(points[i]);
            DrawMarker(dc, points[i].x, points[i].y);
        }
        return;
    }
}
