/*
 * Draws a rectangle either filled with its colour or framed with a solid brush of that colour, and
 * clones it through the shared filled-shape helper.
 */
#include "model/CDS_Rectangle.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CDS_Rectangle, CDS_LayoutObject)

CDS_Rectangle::CDS_Rectangle() : CDS_FilledShape(KindName)
{
    RebuildTools();
}

void CDS_Rectangle::RebuildTools()
{
    // The old brush is deleted before a new one is made from m_color, so a frame shows a new
    // colour only after RebuildTools.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_color);
}

IExtObject* CDS_Rectangle::Clone()
{
    return vell::drawing::CloneFilledShape(*this, m_rect);
}

void CDS_Rectangle::Draw(CDC* dc)
{
    vell::drawing::PaintFilledShape(dc, m_rect, [this](CDC& target) {
        // Only a value of exactly TRUE fills; any other value, nonzero ones included, draws the
        // frame.
        if (m_bFilled == TRUE)
            target.FillSolidRect(&m_rect, m_color);
        else
            target.FrameRect(&m_rect, &m_brush);
    });
}
