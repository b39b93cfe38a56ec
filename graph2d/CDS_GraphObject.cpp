#include "graph2d/CDS_GraphObject.h"

BOOL CDS_GraphObject::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}
