/*
 * Draws and drives the overview window of a pan view. GetOverviewRect fits the view's unzoomed
 * scroll area into the client area, keeping its proportions and centring it. OverviewMapping maps
 * the view's logical units onto that rectangle, and OnPaint uses it to have the view draw itself
 * small, then frames the area and outlines the visible part. Dragging turns the outline's corner
 * back into logical units and scrolls the view. The window joins the view's list in CreateEx,
 * leaves it in OnDestroy and deletes itself in PostNcDestroy.
 */
#include "platform/qt/SECPanWnd.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SECPanView.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// The window's background and the frame of the visible part.
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kAreaEdge = RGB(160, 160, 160);
constexpr COLORREF kOutline = RGB(200, 0, 0);

// The view's scroll area in device units at 100 %, signs kept (y is negative in the metric modes).
CSize UnzoomedDeviceSize(const SECPanView& view)
{
    // The mapping carries no zoom, so the size comes out at 100 %. A map mode of 0 is treated as
    // MM_TEXT.
    vell::CoordinateMapping mapping;
    mapping.SetMapMode(view.GetMapMode() ? view.GetMapMode() : MM_TEXT);
    return mapping.ToDevice(view.GetTotalSize());
}

int Sign(LONG value)
{
    // Zero counts as positive, so the sign products in OverviewMapping are never zero.
    return value < 0 ? -1 : 1;
}

} // namespace

IMPLEMENT_DYNAMIC(SECPanWnd, CWnd)

SECPanWnd::SECPanWnd(SECPanView* pPanView) : m_pPanView(pPanView) {}

SECPanWnd::~SECPanWnd() = default;

BOOL SECPanWnd::Create(CRect rect, LPCTSTR lpszTitle, CWnd* pParentWnd)
{
    // WS_CHILD is asked for only with a parent; CreateEx strips it otherwise.
    const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | (pParentWnd ? WS_CHILD : 0);
    return CreateEx(WS_EX_TOOLWINDOW, "SECPanWnd", lpszTitle, style, rect, pParentWnd, 0);
}

BOOL SECPanWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                         const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (!pParentWnd)
        dwStyle &= ~WS_CHILD;
    // Made hidden: whoever hosts the overview shows it.
    dwStyle &= ~WS_VISIBLE;
    if (!CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, lpParam))
        return FALSE;
    // The Qt tool flag is set only on a top-level window.
    if (!pParentWnd && (dwExStyle & WS_EX_TOOLWINDOW))
        GetWidget()->setWindowFlag(Qt::Tool);
    // The window joins the view's list only after creation succeeded.
    if (m_pPanView)
        m_pPanView->AddOverviewWnd(this);
    return TRUE;
}

void SECPanWnd::UpdateOverview()
{
    // This does nothing before the window exists or after it is gone.
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void SECPanWnd::UpdateOverviewArea(const CRect& logical)
{
    if (!GetSafeHwnd() || !m_pPanView)
        return;
    const CRect area = GetOverviewRect();
    if (area.IsRectEmpty())
        return;
    CRect device = OverviewMapping().ToDevice(logical);
    // In metric modes the mapping flips y, so the rectangle is normalized before it is grown and
    // invalidated.
    device.NormalizeRect();
    // Scaled down, edges round either way and a pen keeps at least a pixel.
    device.InflateRect(2, 2);
    InvalidateRect(&device);
}

CRect SECPanWnd::GetOverviewRect() const
{
    if (!m_pPanView || !GetSafeHwnd())
        return CRect();
    const CSize total = UnzoomedDeviceSize(*m_pPanView);
    // Absolute values, because metric modes give a negative y size.
    const double width = std::abs(total.cx);
    const double height = std::abs(total.cy);
    CRect client;
    GetClientRect(&client);
    if (width <= 0 || height <= 0 || client.IsRectEmpty())
        return CRect();
    // The smaller ratio makes the whole area fit. Example: an area of 1000×500 in a 200×200 client
    // area has scale 0.2, giving 200×100 at left 0, top 50.
    const double scale = std::min(client.Width() / width, client.Height() / height);
    // At least one pixel each way, so a very thin area still yields a non-empty rectangle.
    const int cx = std::max(static_cast<int>(width * scale), 1);
    const int cy = std::max(static_cast<int>(height * scale), 1);
    const int left = (client.Width() - cx) / 2;
    const int top = (client.Height() - cy) / 2;
    return CRect(left, top, left + cx, top + cy);
}

vell::CoordinateMapping SECPanWnd::OverviewMapping() const
{
    vell::CoordinateMapping mapping;
    const CRect area = GetOverviewRect();
    if (area.IsRectEmpty())
        return mapping;
    const CSize total = m_pPanView->GetTotalSize();
    const CSize device = UnzoomedDeviceSize(*m_pPanView);
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowExt(total.cx, total.cy);
    // The window extent is the logical total size; the viewport extent is the rectangle's size,
    // signed to match the device direction. When the device y is negative and the total's y
    // positive, the viewport's y extent is negative, so logical y runs from 0 at area.top to
    // -total.cy at area.bottom.
    mapping.SetViewportExt(area.Width() * Sign(device.cx) * Sign(total.cx),
                           area.Height() * Sign(device.cy) * Sign(total.cy));
    mapping.SetViewportOrg(area.left, area.top);
    return mapping;
}

CRect SECPanWnd::GetVisibleOutline() const
{
    const CRect area = GetOverviewRect();
    // A view without a window has no visible rectangle, so there is no outline.
    if (area.IsRectEmpty() || !m_pPanView->GetSafeHwnd())
        return CRect();
    CRect outline = OverviewMapping().ToDevice(m_pPanView->GetVisibleRect());
    // The outline is clipped to the area, so a view larger than its scroll area still gets an
    // outline inside the picture.
    outline.IntersectRect(&outline, &area);
    return outline;
}

BOOL SECPanWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole window.
    return TRUE;
}

void SECPanWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush background(kBackground);
    dc.FillRect(&client, &background);
    const CRect area = GetOverviewRect();
    if (area.IsRectEmpty())
        return;

    // The view's drawing runs between SaveDC and RestoreDC, so its clip and scaled mapping do not
    // reach the frame and outline, which are drawn in client pixels.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&area);
    const vell::CoordinateMapping mapping = OverviewMapping();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(mapping.WindowExt());
    dc.SetViewportExt(mapping.ViewportExt());
    dc.SetViewportOrg(mapping.ViewportOrg());
    m_pPanView->OnDraw(&dc);
    dc.RestoreDC(saved);

    // The null brush leaves the picture visible inside both rectangles.
    dc.SelectStockObject(NULL_BRUSH);
    CPen edge(PS_SOLID, 1, kAreaEdge);
    CPen* old = dc.SelectObject(&edge);
    CRect frame = area;
    // The frame sits one pixel outside the area and does not cover the picture's edge.
    frame.InflateRect(1, 1);
    dc.Rectangle(&frame);
    const CRect outline = GetVisibleOutline();
    if (!outline.IsRectEmpty()) {
        CPen red(PS_SOLID, 2, kOutline);
        dc.SelectObject(&red);
        dc.Rectangle(&outline);
    }
    dc.SelectObject(old);
}

void SECPanWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    const CRect outline = GetVisibleOutline();
    if (outline.IsRectEmpty()) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Beside the outline the click brings the outline's middle there, then drags it from there.
    m_dragOffset = outline.PtInRect(point) ? point - outline.TopLeft()
                                           : CSize(outline.Width() / 2, outline.Height() / 2);
    m_bDragging = true;
    SetCapture();
    // The view scrolls at once on the press, not only on the first move.
    MoveOutlineTo(point - m_dragOffset);
}

void SECPanWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging)
        MoveOutlineTo(point - m_dragOffset);
    CWnd::OnMouseMove(nFlags, point);
}

void SECPanWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        MoveOutlineTo(point - m_dragOffset);
        m_bDragging = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void SECPanWnd::MoveOutlineTo(CPoint corner)
{
    if (!m_pPanView || !m_pPanView->GetSafeHwnd())
        return;
    // The corner becomes a logical scroll position. The overview then repaints even if the view's
    // own scroll did not trigger it.
    m_pPanView->ScrollToPosition(OverviewMapping().ToLogical(corner));
    UpdateOverview();
}

void SECPanWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    UpdateOverview();
}

void SECPanWnd::OnDestroy()
{
    if (m_pPanView)
        m_pPanView->RemoveOverviewWnd(this);
    // Cleared so that later calls, such as GetOverviewRect or MoveOutlineTo, return early instead
    // of reaching the view.
    m_pPanView = nullptr;
    CWnd::OnDestroy();
}

void SECPanWnd::PostNcDestroy()
{
    // The object must come from new, as ShowOverviewWnd makes it; it must not be deleted again by
    // its creator.
    delete this;
}
