/*
 * Runs a zoom gesture in three steps. The press anchors an empty rectangle at the point, in layout
 * units, and sets the dragging flag. Each move erases the inverted rubber rectangle, moves its
 * corner and draws it again. The release erases it, takes the release point as the corner, and
 * either zooms to the normalised rectangle or zooms in one step when the corner never left the
 * press point. Every handler sets the magnifier cursor first.
 */
#include "app/CGM_ZoomTool.h"

#include "app/CVellich_DesignLayoutView.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/Cursors.h"

void CGM_ZoomTool::SetToolCursor(CWnd*, UINT, int, int)
{
    ::SetCursor(LoadCursor(AfxGetResourceHandle(), IDC_ZOOM));
}

void CGM_ZoomTool::InvertZoomRect(CVellich_DesignLayoutView* view) const
{
    // Nothing is drawn for the press point alone, so the first move has nothing to take away.
    if (m_rcZoom.TopLeft() == m_rcZoom.BottomRight())
        return;
    view->DrawZoomRect(view->LogicalToDevice(m_rcZoom));
}

void CGM_ZoomTool::OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    const CPoint point = view->DeviceToLogicalPoint(CPoint(x, y));
    m_rcZoom.SetRect(point.x, point.y, point.x, point.y);
    m_bDragging = TRUE;
}

void CGM_ZoomTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // The old rectangle is inverted away before the corner moves, then the new one is inverted in;
    // in the other order the old frame would stay on screen.
    if (m_bDragging) {
        InvertZoomRect(view);
        const CPoint point = view->DeviceToLogicalPoint(CPoint(x, y));
        m_rcZoom.right = point.x;
        m_rcZoom.bottom = point.y;
        InvertZoomRect(view);
    }
    // A pan in progress goes on whether or not a zoom rectangle is being dragged.
    if (view->IsPanning())
        view->ContinuePan(CPoint(x, y));
    SetStatusText(StatusPrompt);
}

void CGM_ZoomTool::OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // The rubber rectangle goes as it was drawn, before its corner takes the release point.
    if (m_bDragging)
        InvertZoomRect(view);
    const CPoint point = view->DeviceToLogicalPoint(CPoint(x, y));
    m_rcZoom.right = point.x;
    m_rcZoom.bottom = point.y;
    // Press (50, 80) and release (20, 30) give (50, 80, 20, 30), which is normalised to (20, 30,
    // 50, 80) before zooming. A release on the press point zooms one step in.
    if (m_rcZoom.TopLeft() != m_rcZoom.BottomRight()) {
        CRect area = m_rcZoom;
        area.NormalizeRect();
        view->ZoomToRect(area);
    } else {
        view->ZoomIn();
    }
    m_bDragging = FALSE;
}

void CGM_ZoomTool::OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
}

void CGM_ZoomTool::OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
}

void CGM_ZoomTool::OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
    if (CVellich_DesignLayoutView* view = GetLayoutView(pView))
        view->ZoomOut();
}

void CGM_ZoomTool::OnRButtonDblClk(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
}

BOOL CGM_ZoomTool::OnSetCursor(CWnd* pView, CWnd*, UINT nHitTest, UINT)
{
    // Outside the client area the cursor is left to the window's default handling.
    if (nHitTest != HTCLIENT)
        return FALSE;
    SetToolCursor(pView, 0, 0, 0);
    return TRUE;
}
