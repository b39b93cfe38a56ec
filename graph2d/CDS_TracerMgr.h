// The control's tracer list. The curve tracers are mouse tools (CGM_TracerTool, CGM_TraceDiffTool);
// no tracer object is made, so the list stays empty.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

namespace graph2d {

class CGD_2DGraph;
class CVELL2dGraphControlCtrl;

class CDS_Tracer : public CDS_GraphObject {
public:
    BOOL Draw(CDC* /*dc*/) override { return TRUE; }
};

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
    int GetTracerCount() const { return static_cast<int>(m_tracers.size()); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    CGD_2DGraph* m_plot = nullptr;
    std::vector<std::unique_ptr<CDS_Tracer>> m_tracers;
};

} // namespace graph2d
