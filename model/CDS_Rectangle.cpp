#include "model/CDS_Rectangle.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CDS_Rectangle, CDS_LayoutObject)

CDS_Rectangle::CDS_Rectangle()
{
    m_strLibraryName = KindName;
    m_strTypeName = KindName;
    SetRect(vell::drawing::kInitialRect, TRUE);
    RebuildBrush();
}

void CDS_Rectangle::SetColor(COLORREF color)
{
    m_color = color;
    RebuildBrush();
}

void CDS_Rectangle::RebuildBrush()
{
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_color);
}

void CDS_Rectangle::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    vell::drawing::SerializeFillAndColor(ar, m_bFilled, m_color);
    RebuildBrush();
}

IExtObject* CDS_Rectangle::Clone()
{
    return vell::drawing::CloneFilledShape(*this, m_rect);
}

BOOL CDS_Rectangle::EditProperties()
{
    if (vell::drawing::RunPropertiesDialog(*this) == 0)
        return FALSE;
    RebuildBrush();
    return TRUE;
}

void CDS_Rectangle::Draw(CDC* dc)
{
    vell::drawing::PaintFilledShape(dc, m_rect, [this](CDC& target) {
        if (m_bFilled == TRUE)
            target.FillSolidRect(&m_rect, m_color);
        else
            target.FrameRect(&m_rect, &m_brush);
    });
}
