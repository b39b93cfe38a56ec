#include "graph2d/CDS_RegionMgr.h"

BOOL CDS_RegionMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}
