/*
 * Runs a scrolling view whose scroll area is kept both in logical units and in device pixels, the
 * latter derived through ScrollMapping. The scroll position m_scrollDev is kept in device pixels.
 * SetScrollSizes leads to RecalcDeviceSizes and then UpdateBars, which shows or hides two
 * QScrollBars and sets their ranges and steps. A user move on a bar goes through ScrollBarLink to
 * OnScroll, which turns the code into a pixel delta; OnScrollBy clamps that delta, and
 * ScrollToDevicePosition scrolls the window and brings both bars back in line with the view.
 * OnPrepareDC shifts the viewport origin by the scroll position. The bars exist only after
 * OnCreate; the update paths check for them and for the window first.
 */
#include "platform/qt/ScrollView.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/GdiTypes.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace vell {

// Turns the user's moves of a scroll bar into OnScroll calls of the view.
class ScrollBarLink : public QObject {
public:
    // The view is not owned; the view owns this link.
    explicit ScrollBarLink(CScrollView* view) : m_view(view) {}

    void Watch(QScrollBar* bar, bool horizontal)
    {
        // When this signal arrives, sliderPosition() already holds Qt's target for the action,
        // while value() still holds the old one.
        QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, bar, horizontal](int action) {
            // Set while Sync or UpdateBars changes the bars, so their own changes are not sent
            // back to the view as user scrolls.
            if (m_quiet)
                return;
            UINT code = SB_ENDSCROLL;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                code = SB_THUMBTRACK;
                break;
            // Any other action sends nothing.
            default:
                return;
            }
            // A negative slider position becomes 0, since OnScroll takes the position as UINT.
            const UINT pos = static_cast<UINT>(std::max(bar->sliderPosition(), 0));
            // The view sets the bar's value itself; Qt's own step is undone by UpdateBars.
            m_view->OnScroll(horizontal ? (code | 0xFF00u) : ((code << 8) | 0xFFu), pos);
            // Puts the bar back at the view's position, so a move the view clamped or refused does
            // not stay on the bar.
            Sync(bar, horizontal);
        });
    }

    // Both slider position and value are set, so a drag in progress also shows the view's
    // position; m_quiet keeps the resulting signals from reaching OnScroll.
    void Sync(QScrollBar* bar, bool horizontal)
    {
        m_quiet = true;
        const int value = horizontal ? m_view->GetDeviceScrollPosition().x : m_view->GetDeviceScrollPosition().y;
        bar->setSliderPosition(value);
        bar->setValue(value);
        m_quiet = false;
    }

    // Public because UpdateBars sets it directly around its own changes.
    bool m_quiet = false;

private:
    CScrollView* m_view;
};

namespace {

CoordinateMapping MappingOf(int mapMode)
{
    CoordinateMapping mapping;
    mapping.SetMapMode(mapMode);
    return mapping;
}

// Mapping modes whose y axis points up give negative device sizes; only the magnitude is used for
// sizes.
CSize AbsoluteDeviceSize(const CoordinateMapping& mapping, SIZE logical)
{
    const CSize device = mapping.ToDevice(logical);
    return CSize(std::abs(device.cx), std::abs(device.cy));
}

int ScrollBarExtent()
{
    // Thickness of a scroll bar in the application's current style, used for both bars.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace
} // namespace vell

using namespace vell;

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault{0, 0};

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

// The bars are children of the view's widget and stay hidden until UpdateBars decides they are
// needed; the link is created first because Watch's lambdas use it.
int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_link = std::make_unique<ScrollBarLink>(this);
    m_hBar = new QScrollBar(Qt::Horizontal, GetWidget());
    m_vBar = new QScrollBar(Qt::Vertical, GetWidget());
    m_hBar->hide();
    m_vBar->hide();
    m_link->Watch(m_hBar, true);
    m_link->Watch(m_vBar, false);
    return 0;
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_pageLog = sizePage;
    m_lineLog = sizeLine;
    // Device sizes and bars follow at once; Invalidate only once the window exists.
    RecalcDeviceSizes();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

vell::CoordinateMapping CScrollView::ScrollMapping() const
{
    // A map mode of 0, meaning SetScrollSizes was never called, maps like MM_TEXT, one logical
    // unit per pixel.
    return MappingOf(m_nMapMode ? m_nMapMode : MM_TEXT);
}

void CScrollView::RecalcDeviceSizes()
{
    const CoordinateMapping mapping = ScrollMapping();
    m_totalDev = AbsoluteDeviceSize(mapping, m_totalLog);
    m_pageDev = AbsoluteDeviceSize(mapping, m_pageLog);
    m_lineDev = AbsoluteDeviceSize(mapping, m_lineLog);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (GetSafeHwnd())
        UpdateBars();
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return m_scrollDev;
}

CPoint CScrollView::GetScrollPosition() const
{
    return ScrollMapping().ToLogical(m_scrollDev);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    // The map mode is returned as stored and may be 0; the sizes are the device ones.
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::ClampDevice(CPoint device) const
{
    CRect client;
    GetClientRect(&client);
    // The last position leaves a full client area of content; e.g. total 1000 with client 400
    // allows 0 to 600, and a total smaller than the client allows only 0.
    const int maxX = std::max(m_totalDev.cx - client.Width(), 0);
    const int maxY = std::max(m_totalDev.cy - client.Height(), 0);
    return CPoint(std::clamp(static_cast<int>(device.x), 0, maxX), std::clamp(static_cast<int>(device.y), 0, maxY));
}

void CScrollView::ScrollToPosition(POINT pt)
{
    ScrollToDevicePosition(ScrollMapping().ToDevice(pt));
}

void CScrollView::ScrollToDevicePosition(CPoint device)
{
    // Clamped to the scroll area, so callers may pass any point and an unchanged result returns
    // early.
    const CPoint target = ClampDevice(device);
    const CPoint old = m_scrollDev;
    if (target == old)
        return;
    m_scrollDev = target;
    if (GetSafeHwnd())
        ScrollWindow(old.x - target.x, old.y - target.y);
    if (m_link && GetSafeHwnd()) {
        m_link->Sync(m_hBar, true);
        m_link->Sync(m_vBar, false);
    }
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CPoint target = ClampDevice(m_scrollDev + sizeScroll);
    // FALSE when the clamp leaves the position where it is, e.g. already at the end; with
    // bDoScroll FALSE the call only asks whether a move is possible.
    if (target == m_scrollDev)
        return FALSE;
    if (bDoScroll)
        ScrollToDevicePosition(target);
    return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const auto amount = [&](UINT code, int position, int line, int page, int total) {
        switch (code) {
        case SB_TOP:
            return -position;
        case SB_BOTTOM:
            // Moves past the end on purpose; OnScrollBy's clamp stops it at the last position.
            return total - position;
        case SB_LINEUP:
            return -line;
        case SB_LINEDOWN:
            return line;
        case SB_PAGEUP:
            return -page;
        case SB_PAGEDOWN:
            return page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb codes carry an absolute position, turned here into a delta from the
            // current one.
            return static_cast<int>(nPos) - position;
        default:
            return 0;
        }
    };
    // LOBYTE is horizontal and HIBYTE vertical; a byte of 0xFF hits the default case and moves
    // that axis by 0.
    const CSize move(amount(LOBYTE(nScrollCode), m_scrollDev.x, m_lineDev.cx, m_pageDev.cx, m_totalDev.cx),
                     amount(HIBYTE(nScrollCode), m_scrollDev.y, m_lineDev.cy, m_pageDev.cy, m_totalDev.cy));
    return OnScrollBy(move, bDoScroll);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // 120 per wheel notch scrolls 3 lines, and a positive delta scrolls back: 120 gives -3 lines,
    // -240 gives 6, and 60 rounds to 0.
    const int lines = -zDelta / 120 * 3;
    // Shift, or a scroll area with no height, turns the wheel horizontal.
    const bool horizontal = (nFlags & MK_SHIFT) != 0 || m_totalDev.cy <= 0;
    const CSize move = horizontal ? CSize(lines * m_lineDev.cx, 0) : CSize(0, lines * m_lineDev.cy);
    return OnScrollBy(move, TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    // Without SetScrollSizes the DC stays as CView prepared it; when printing, the map mode is set
    // but the origin is not moved by the scroll position.
    if (!pDC || m_nMapMode == 0)
        return;
    pDC->SetMapMode(m_nMapMode);
    if (!pDC->IsPrinting())
        pDC->SetViewportOrg(-m_scrollDev.x, -m_scrollDev.y);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect client;
    GetClientRect(&client);
    // In device units: the scroll area ends at its total size less the scroll position.
    const CPoint origin = pDC->SetViewportOrg(0, 0);
    const int mode = pDC->SetMapMode(MM_TEXT);
    const int right = m_totalDev.cx - m_scrollDev.x;
    const int bottom = m_totalDev.cy - m_scrollDev.y;
    // Example: total width 300, scroll 0, client 500 fills the strip from x 300 to 500.
    if (right < client.right) {
        const CRect outside(std::max(right, 0), 0, client.right, client.bottom);
        pDC->FillRect(&outside, pBrush);
    }
    if (bottom < client.bottom) {
        // The bottom strip stops at the right edge of the scroll area, so the corner already
        // covered by the right strip is not filled again.
        const CRect outside(0, std::max(bottom, 0), std::min(static_cast<int>(client.right), std::max(right, 0)),
                            client.bottom);
        pDC->FillRect(&outside, pBrush);
    }
    pDC->SetMapMode(mode);
    pDC->SetViewportOrg(origin);
}

CSize CScrollView::ClientSizeWithoutBars() const
{
    QWidget* widget = GetWidget();
    return widget ? CSize(widget->width(), widget->height()) : CSize();
}

void CScrollView::UpdateBars()
{
    // The flag stops a nested call while this one runs; without both bars, i.e. before OnCreate,
    // there is nothing to update.
    if (m_bInsideUpdate || !m_hBar || !m_vBar)
        return;
    m_bInsideUpdate = true;
    const CSize whole = ClientSizeWithoutBars();
    const int extent = ScrollBarExtent();
    bool needH = m_totalDev.cx > whole.cx;
    bool needV = m_totalDev.cy > whole.cy;
    // One bar takes room from the other direction and may make that bar needed too.
    needH = needH || (needV && m_totalDev.cx > whole.cx - extent);
    needV = needV || (needH && m_totalDev.cy > whole.cy - extent);
    // Reserves room for the bars on the right and bottom edges, which shrinks the client rectangle
    // read next.
    SetNonClientEdges(needV ? extent : 0, needH ? extent : 0);
    CRect client;
    GetClientRect(&client);
    m_link->m_quiet = true;
    m_hBar->setVisible(needH);
    m_vBar->setVisible(needV);
    // The bars sit just outside the client rectangle, in the reserved edges.
    m_hBar->setGeometry(0, client.Height(), client.Width(), extent);
    m_vBar->setGeometry(client.Width(), 0, extent, client.Height());
    // Same last position as ClampDevice: total less the client size, never below 0.
    m_hBar->setRange(0, std::max(m_totalDev.cx - client.Width(), 0));
    m_vBar->setRange(0, std::max(m_totalDev.cy - client.Height(), 0));
    // The page step never exceeds the visible size and is at least 1, as is the line step.
    m_hBar->setPageStep(std::max(std::min(static_cast<int>(m_pageDev.cx), client.Width()), 1));
    m_vBar->setPageStep(std::max(std::min(static_cast<int>(m_pageDev.cy), client.Height()), 1));
    m_hBar->setSingleStep(std::max(static_cast<int>(m_lineDev.cx), 1));
    m_vBar->setSingleStep(std::max(static_cast<int>(m_lineDev.cy), 1));
    m_link->m_quiet = false;
    m_bInsideUpdate = false;
    // A larger window may leave the old position past the end.
    ScrollToDevicePosition(m_scrollDev);
    m_link->Sync(m_hBar, true);
    m_link->Sync(m_vBar, false);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}
