#include "graph2d/CDS_GraphObject.h"

namespace graph2d {

BOOL CDS_GraphObject::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}

} // namespace graph2d
