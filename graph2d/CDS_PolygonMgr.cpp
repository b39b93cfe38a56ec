#include "graph2d/CDS_PolygonMgr.h"

BOOL CDS_PolygonMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}
