/*
 * Adds mouse panning and a list of overview windows to a zoom view. StartPan captures the mouse.
 * Moves scroll the view only in the instant mode; EndPan (also reached on the button's release)
 * scrolls by whatever remains since the last applied point, so the delay mode moves once. Any
 * scroll that changes the position, any resize and any zoom change repaints every overview window.
 * The overview windows enter the list through AddOverviewWnd and leave it through
 * RemoveOverviewWnd.
 */
#include "platform/qt/SECPanView.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/SECPanWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECPanView, SECZoomView)

SECPanView::SECPanView() = default;

// The loop walks a copy of the list, as OnDestroy does, because each destroyed overview removes
// itself from m_overviewWnds.
SECPanView::~SECPanView()
{
    // Windows that outlive the view (it was never created) must not call back into it.
    for (SECPanWnd* overview : std::vector<SECPanWnd*>(m_overviewWnds))
        overview->DestroyWindow();
}

void SECPanView::StartPan(CPoint point)
{
    m_bPanning = true;
    m_panStart = point;
    SetCapture();
    // Nothing is checked: a second StartPan simply restarts the drag from the new point.
    SetCursor(vell::LoadDrawnCursor(vell::DrawnCursor::PanGrab));
}

void SECPanView::ContinuePan(CPoint point)
{
    // In the delay mode m_panStart stays at the drag's start, so EndPan later scrolls by the whole
    // drag at once.
    if (!m_bPanning || m_panMode != SEC_PANINSTANT)
        return;
    PanBy(m_panStart, point);
    // The start follows each applied step, so the next step and EndPan add only the distance since
    // this move.
    m_panStart = point;
}

void SECPanView::EndPan(CPoint point)
{
    if (!m_bPanning)
        return;
    m_bPanning = false;
    PanBy(m_panStart, point);
    // The capture is released only if this view still holds it.
    if (GetCapture() == this)
        ReleaseCapture();
}

// Example: scrolled to (200,0), a drag from (100,50) to (130,50) gives the target (170,0).
void SECPanView::PanBy(CPoint from, CPoint to)
{
    // The picture follows the hand: dragging to the right shows what lies to the left.
    const CPoint target = GetDeviceScrollPosition() + (from - to);
    ScrollToDevicePosition(target);
}

void SECPanView::OnMouseMove(UINT nFlags, CPoint point)
{
    // The pan step runs before the base handler sees the move.
    if (m_bPanning)
        ContinuePan(point);
    SECZoomView::OnMouseMove(nFlags, point);
}

void SECPanView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bPanning)
        EndPan(point);
    SECZoomView::OnLButtonUp(nFlags, point);
}

BOOL SECPanView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // While panning, the grab cursor is kept only over the client area; the base class decides
    // elsewhere.
    if (m_bPanning && nHitTest == HTCLIENT) {
        SetCursor(vell::LoadDrawnCursor(vell::DrawnCursor::PanGrab));
        return TRUE;
    }
    return SECZoomView::OnSetCursor(pWnd, nHitTest, message);
}

void SECPanView::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the drag ends where it was.
    if (m_bPanning && pWnd != this)
        m_bPanning = false;
    SECZoomView::OnCaptureChanged(pWnd);
}

void SECPanView::ScrollToDevicePosition(CPoint device)
{
    // Overviews repaint only when the base really moved the position. A request the base leaves at
    // the same position repaints nothing.
    const CPoint before = GetDeviceScrollPosition();
    SECZoomView::ScrollToDevicePosition(device);
    if (GetDeviceScrollPosition() != before)
        UpdateOverviewWnd();
}

void SECPanView::OnSize(UINT nType, int cx, int cy)
{
    SECZoomView::OnSize(nType, cx, cy);
    UpdateOverviewWnd();
}

void SECPanView::ZoomLevelChanged()
{
    SECZoomView::ZoomLevelChanged();
    UpdateOverviewWnd();
}

void SECPanView::OnDestroy()
{
    // The loop walks a copy: DestroyWindow leads the overview's OnDestroy to call
    // RemoveOverviewWnd, which erases from the member while the loop would still be on it.
    for (SECPanWnd* overview : std::vector<SECPanWnd*>(m_overviewWnds))
        overview->DestroyWindow();
    SECZoomView::OnDestroy();
}

void SECPanView::ShowOverviewWnd(CRect rect)
{
    SECPanWnd* overview = GetOverviewWnd();
    // Only the first overview is reused. A new one enters the list in CreateEx only when its
    // window is made, so after a failed Create it is not listed and is deleted here.
    if (!overview) {
        overview = new SECPanWnd(this);
        if (!overview->Create(rect, "Overview")) {
            delete overview;
            return;
        }
    } else {
        overview->MoveWindow(&rect);
    }
    overview->ShowWindow(SW_SHOWNA);
    overview->UpdateOverview();
}

void SECPanView::HideOverviewWnd()
{
    // Only the first overview goes. Its OnDestroy takes it off the list, and PostNcDestroy deletes
    // the object.
    if (SECPanWnd* overview = GetOverviewWnd())
        overview->DestroyWindow();
}

// The sender and hint arguments are not used: every overview repaints in full.
void SECPanView::UpdateOverviewWnd(CView*, LPARAM, CObject*)
{
    for (SECPanWnd* overview : m_overviewWnds)
        overview->UpdateOverview();
}

void SECPanView::UpdateOverviewArea(const CRect& logical)
{
    for (SECPanWnd* overview : m_overviewWnds)
        overview->UpdateOverviewArea(logical);
}

SECPanWnd* SECPanView::GetOverviewWnd() const
{
    return m_overviewWnds.empty() ? nullptr : m_overviewWnds.front();
}

void SECPanView::AddOverviewWnd(SECPanWnd* pWnd)
{
    // Null pointers and pointers already listed are ignored, so the list holds each window once.
    if (pWnd && std::find(m_overviewWnds.begin(), m_overviewWnds.end(), pWnd) == m_overviewWnds.end())
        m_overviewWnds.push_back(pWnd);
}

void SECPanView::RemoveOverviewWnd(SECPanWnd* pWnd)
{
    // Every copy of the pointer is removed; an unlisted pointer leaves the list as it is.
    std::erase(m_overviewWnds, pWnd);
}

// Example: a 400×300 client area scrolled to (100,50) gives the device rectangle (100,50,500,350),
// which is then mapped to logical units.
CRect SECPanView::GetVisibleRect() const
{
    CRect client;
    GetClientRect(&client);
    client.OffsetRect(GetDeviceScrollPosition());
    return ScrollMapping().ToLogical(client);
}
