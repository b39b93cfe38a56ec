/*
 * Stores the tracer list's links to its control and plot through the shared KeepLink helper.
 */
#include "graph2d/CDS_TracerMgr.h"

#include "graph2d/KeptLink.h"

namespace graph2d {

BOOL CDS_TracerMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    return KeepLink(m_control, control);
}

BOOL CDS_TracerMgr::SetPlot(CGD_2DGraph* plot)
{
    return KeepLink(m_plot, plot);
}

} // namespace graph2d
