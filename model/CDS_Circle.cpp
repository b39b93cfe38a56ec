#include "model/CDS_Circle.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CDS_Circle, CDS_LayoutObject)

CDS_Circle::CDS_Circle()
{
    m_strLibraryName = KindName;
    m_strTypeName = KindName;
    SetRect(vell::drawing::kInitialRect, TRUE);
    RebuildPenAndBrush();
}

void CDS_Circle::SetColor(COLORREF color)
{
    m_color = color;
    RebuildPenAndBrush();
}

void CDS_Circle::RebuildPenAndBrush()
{
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_color);
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, m_color);
}

void CDS_Circle::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    vell::drawing::SerializeFillAndColor(ar, m_bFilled, m_color);
    RebuildPenAndBrush();
}

IExtObject* CDS_Circle::Clone()
{
    return vell::drawing::CloneFilledShape(*this, m_rect);
}

BOOL CDS_Circle::EditProperties()
{
    if (vell::drawing::RunPropertiesDialog(*this) == 0)
        return FALSE;
    RebuildPenAndBrush();
    return TRUE;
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
