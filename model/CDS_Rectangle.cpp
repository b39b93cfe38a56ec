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
    if (ar.IsStoring())
        ar << m_bFilled << m_color;
    else
        ar >> m_bFilled >> m_color;
    RebuildBrush();
}

IExtObject* CDS_Rectangle::Clone()
{
    auto* clone = new CDS_Rectangle;
    clone->CDS_LayoutObject::operator=(*this);
    clone->SetRect(m_rect, TRUE);
    clone->m_bFilled = m_bFilled;
    clone->SetColor(m_color);
    clone->AddRef();
    return clone;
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
    if (!dc)
        return;
    m_rect.NormalizeRect();
    const int previousMode = dc->SetROP2(R2_COPYPEN);
    dc->SetBkMode(TRANSPARENT);
    if (m_bFilled == TRUE)
        dc->FillSolidRect(&m_rect, m_color);
    else
        dc->FrameRect(&m_rect, &m_brush);
    dc->SetROP2(previousMode);
}
