// The zoom tool: a click zooms the layout in one step, a dragged rectangle zooms to that rectangle,
// and the right button zooms out one step; the tool stays current after each.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/Geometry.h"

class CVellich_DesignLayoutView;

class CGM_ZoomTool : public CGM_UserTool {
public:
    // The program's magnifier cursor.
    static constexpr UINT IDC_ZOOM = 160;
    static constexpr const char* StatusPrompt = "Left Button - Zoom in, Right Button - Zoom out, or select area.";

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnContextMenu(CWnd*, CWnd*, int, int) override {}
    // The magnifier and TRUE for HTCLIENT.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;
    void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y) override;

    BOOL IsDragging() const { return m_bDragging; }
    // The press point and the current corner, layout units, as dragged (not normalised).
    const CRect& GetZoomRect() const { return m_rcZoom; }

private:
    // Draws the rubber rectangle, or takes it away when it is drawn: the drawing inverts.
    void InvertZoomRect(CVellich_DesignLayoutView* view) const;

    CRect m_rcZoom;
    BOOL m_bDragging = FALSE;
};
