/*
 * Gives a shape its kind as library and type name on the initial rectangle, and remakes its pens
 * and brushes whenever the colour may have changed.
 */
#include "model/CDS_DrawingShape.h"

#include "model/CDS_DrawingObjects_p.h"

CDS_DrawingShape::CDS_DrawingShape(const char* kindName)
{
    m_strLibraryName = kindName;
    m_strTypeName = kindName;
    SetRect(vell::drawing::kInitialRect, TRUE);
}

void CDS_DrawingShape::SetColor(COLORREF color)
{
    m_color = color;
    RebuildTools();
}

BOOL CDS_DrawingShape::EditProperties()
{
    // A zero result, which is also what comes back when no dialog is offered, leaves the tools
    // untouched.
    if (vell::drawing::RunPropertiesDialog(*this) == 0)
        return FALSE;
    RebuildTools();
    return TRUE;
}

void CDS_FilledShape::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_bFilled << m_color;
    else
        ar >> m_bFilled >> m_color;
    RebuildTools();
}
