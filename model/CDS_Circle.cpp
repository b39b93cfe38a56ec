#include "model/CDS_Circle.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CDS_Circle, CDS_LayoutObject)

CDS_Circle::CDS_Circle() : CDS_FilledShape(KindName)
{
    RebuildTools();
}

void CDS_Circle::RebuildTools()
{
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_color);
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, m_color);
}

IExtObject* CDS_Circle::Clone()
{
    return vell::drawing::CloneFilledShape(*this, m_rect);
}

void CDS_Circle::Draw(CDC* dc)
{
    vell::drawing::PaintFilledShape(dc, m_rect, [this](CDC& target) {
        if (m_bFilled == TRUE) {
            // The outline is the layout pen the sheet selected.
            CBrush* previous = target.SelectObject(&m_brush);
            target.Ellipse(&m_rect);
            target.SelectObject(previous);
        } else {
            // An arc that ends where it starts is the whole ellipse, drawn without filling its inside.
            const CPoint start = m_rect.TopLeft();
            CPen* previous = target.SelectObject(&m_pen);
            target.Arc(&m_rect, start, start);
            target.SelectObject(previous);
        }
    });
}
