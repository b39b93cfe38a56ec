// What the curves need of the graph view: its redraw flag, its mapped-pen mode while printing, its
// progress display and a repaint. The control hands its view to the curve manager through this.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace graph2d {

class CurveViewLink {
public:
    virtual ~CurveViewLink() = default;

    virtual void SetRedrawFlag(BOOL redraw) = 0;
    virtual BOOL GetMappedPenMode() const = 0;
    virtual void ShowProgress(const CString& text, int percent) = 0;
    // Repaints the whole view without erasing its background.
    virtual void InvalidateView() = 0;
};

} // namespace graph2d
