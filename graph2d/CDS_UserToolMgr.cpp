#include "graph2d/CDS_UserToolMgr.h"

BOOL CDS_UserToolMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}
