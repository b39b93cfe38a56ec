#include "graph2d/CDS_MarkerMgr.h"

BOOL CDS_MarkerMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}

BOOL CDS_MarkerMgr::SetPlot(CGD_2DGraph* plot)
{
    if (!plot)
        return FALSE;
    m_plot = plot;
    return TRUE;
}
