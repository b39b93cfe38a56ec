#include "graph2d/CDS_TracerMgr.h"

namespace graph2d {

BOOL CDS_TracerMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}

BOOL CDS_TracerMgr::SetPlot(CGD_2DGraph* plot)
{
    if (!plot)
        return FALSE;
    m_plot = plot;
    return TRUE;
}

} // namespace graph2d
