// STAND-IN until the tracers are built: it knows its control and the plot.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CGD_2DGraph;
class CVELL2dGraphControlCtrl;

class CDS_TracerMgr : public CObject {
public:
    CDS_TracerMgr() = default;
    CDS_TracerMgr(const CDS_TracerMgr&) = delete;
    CDS_TracerMgr& operator=(const CDS_TracerMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }
    BOOL SetPlot(CGD_2DGraph* plot);
    CGD_2DGraph* GetPlot() const { return m_plot; }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    CGD_2DGraph* m_plot = nullptr;
};
