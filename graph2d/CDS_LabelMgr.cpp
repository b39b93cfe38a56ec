#include "graph2d/CDS_LabelMgr.h"

BOOL CDS_LabelMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}
