#include "model/CDS_Line.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRgn.h"

#include <cmath>
#include <limits>

IMPLEMENT_DYNAMIC(CDS_Line, CDS_LayoutObject)

namespace {

// Truncates toward zero. A head beyond the coordinate range (a rectangle at its edge, as only a
// damaged record holds) is clamped to it, since converting it unclamped is undefined.
LONG TruncateToLong(double value)
{
    constexpr double low = std::numeric_limits<LONG>::min();
    constexpr double high = std::numeric_limits<LONG>::max();
    if (!(value > low))
        return std::numeric_limits<LONG>::min();
    if (!(value < high))
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value);
}

// The start and end points of a direction on a normalized rectangle.
void GetEndPoints(const CRect& rect, LONG direction, CPoint& start, CPoint& end)
{
    switch (direction) {
    case LINE_DIRECTION_DOWN_RIGHT:
        start = CPoint(rect.left, rect.top);
        end = CPoint(rect.right, rect.bottom);
        return;
    case LINE_DIRECTION_UP_LEFT:
        start = CPoint(rect.right, rect.bottom);
        end = CPoint(rect.left, rect.top);
        return;
    case LINE_DIRECTION_DOWN_LEFT:
        start = CPoint(rect.right, rect.top);
        end = CPoint(rect.left, rect.bottom);
        return;
    case LINE_DIRECTION_UP_RIGHT:
    default: // also whatever a damaged record holds
        start = CPoint(rect.left, rect.bottom);
        end = CPoint(rect.right, rect.top);
        return;
    }
}

} // namespace

CDS_Line::CDS_Line() : CDS_DrawingShape(KindName)
{
    // Black until the first rebuild, whatever the colour; a new line is black anyway.
    m_pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_brush.CreateSolidBrush(m_color);
}

void CDS_Line::RebuildTools()
{
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, m_color);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_color);
}

void CDS_Line::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_bArrowHead << m_color << m_nDirection;
    else
        ar >> m_bArrowHead >> m_color >> m_nDirection;
    RebuildTools();
}

IExtObject* CDS_Line::Clone()
{
    auto* clone = new CDS_Line;
    clone->CDS_LayoutObject::operator=(*this);
    clone->SetRect(m_rect, TRUE);
    clone->m_bArrowHead = m_bArrowHead;
    clone->m_nDirection = m_nDirection;
    clone->SetColor(m_color);
    clone->AddRef();
    return clone;
}

void CDS_Line::Draw(CDC* dc)
{
    if (!dc)
        return;
    m_rect.NormalizeRect();
    CPen* previous = dc->SelectObject(&m_pen);
    CPoint start;
    CPoint end;
    GetEndPoints(m_rect, m_nDirection, start, end);
    dc->MoveTo(start);
    dc->LineTo(end);
    if (m_bArrowHead == TRUE)
        DrawArrowHead(dc, start, end);
    dc->SelectObject(previous);
}

// A triangle with its tip on the end point, its base LINE_ARROW_LENGTH back along the line.
void CDS_Line::DrawArrowHead(CDC* dc, CPoint start, CPoint end)
{
    const double angle = std::atan2(static_cast<double>(end.x) - start.x, static_cast<double>(start.y) - end.y);
    const double baseX = end.x - LINE_ARROW_LENGTH * std::sin(angle);
    const double baseY = end.y + LINE_ARROW_LENGTH * std::cos(angle);
    const double sideX = LINE_ARROW_HALF_WIDTH * std::cos(angle);
    const double sideY = LINE_ARROW_HALF_WIDTH * std::sin(angle);
    const POINT head[4] = {
        end,
        {TruncateToLong(baseX + sideX), TruncateToLong(baseY + sideY)},
        {TruncateToLong(baseX - sideX), TruncateToLong(baseY - sideY)},
        end,
    };
    CRgn region;
    if (!region.CreatePolygonRgn(head, 4, WINDING))
        return;
    dc->FillRgn(&region, &m_brush);
}
