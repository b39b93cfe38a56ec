// The selection tracker of a layout view: the class library's rectangle tracker in the user's tracker
// style, in the view's client pixels, whose handles follow the selected object's tracker style and
// whose rectangle follows the grid while the user drags it.
#pragma once

#include "platform/qt/RectTracker.h"

class CDC;
class CVellich_DesignLayoutView;

class CGM_Tracker : public CRectTracker {
public:
    CGM_Tracker();

    void SetView(CVellich_DesignLayoutView* pView) { m_pView = pView; }
    CVellich_DesignLayoutView* GetView() const { return m_pView; }

    // 0 none, 1 left and right, 2 top and bottom, 3 all eight handles.
    void SetHandleMode(int mode) { m_nHandleMode = mode; }
    int GetHandleMode() const { return m_nHandleMode; }

    // Restyles from the settings, takes the selection's bounding rectangle in client pixels and draws.
    void DrawSelection(CDC* pDC);

    // Snaps the dragged rectangle's top-left corner to the grid in layout units.
    void OnChangedRect(const CRect& rectOld) override;
    UINT GetHandleMask() const override;

private:
    int m_nHandleMode = 0;
    CVellich_DesignLayoutView* m_pView = nullptr;
};
