#include "trivista/CGD_Region.h"

#include "trivista/IGraphHost.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGD_Region, CObject, 1)

CGD_Region::CGD_Region(int zoomFrame) : m_bZoomFrame(zoomFrame != 0)
{
    m_nLayer = 2;
}

void CGD_Region::FinishPlacement()
{
    m_bPlaced = TRUE;
    UpdateInfoText();
    if (m_bEventEnabled && !m_bZoomFrame && m_pHost)
        m_pHost->FireDataSelect(m_x, m_x2, m_y, m_y2, m_z, m_z2);
}
