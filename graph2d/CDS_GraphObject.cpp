/*
 * Links a graph object to its control through KeepLink.
 */
#include "graph2d/CDS_GraphObject.h"

#include "graph2d/KeptLink.h"

namespace graph2d {

BOOL CDS_GraphObject::SetControl(CVELL2dGraphControlCtrl* control)
{
    return KeepLink(m_control, control);
}

} // namespace graph2d
