// What the plot needs of its owner: the curves it ranges from, the view it marks for redrawing and
// the ScaleReset event. The control hands itself to the plot through this.
#pragma once

#include "platform/base/CString.h"

namespace graph2d {

class CDS_CurveMgr;

class PlotOwnerLink {
public:
    virtual ~PlotOwnerLink() = default;

    // Null while the owner has no curve manager.
    virtual CDS_CurveMgr* GetCurveMgr() const = 0;
    // The next painting renders the curves again.
    virtual void MarkViewForRedraw() = 0;
    virtual void FireScaleReset() = 0;
    // The title property of the axis at that position (CGD_Axis::Position).
    virtual CString GetAxisTitle(int axisPosition) const = 0;
};

} // namespace graph2d
