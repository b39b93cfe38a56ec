/*
 * Implements the rectangle tracker: drawing a rectangle with its line, hatching and handles,
 * hit-testing points against the handles and the frame, and the modal move, resize and rubber-band
 * gestures. Each geometric step works on a normalised copy of m_rect. NormalizeHit maps hit codes
 * so that a mirrored rectangle's handles stay where its edges actually stand. Track and
 * TrackRubberBand hand the work to TrackGesture. It captures the mouse and runs the mouse loop. On
 * each move it rebuilds the rectangle from its press-time copy and passes it through
 * KeepOrientation, AdjustRect and the clip window. It then sets m_rect, calls OnChangedRect and
 * XOR-draws the feedback through DrawTrackerRect.
 */
#include "platform/qt/RectTracker.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/MouseLoop_p.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// One bit per hit code, from hitTopLeft (bit 0) to hitLeft (bit 7), the layout that the handle
// loops test with 1u << hit.
constexpr UINT kAllHandles = 0xFF;
// Either resize style makes the handles exist; the two differ only in whether HandleRect puts the
// handles inside or outside the box.
constexpr UINT kResizeStyles = CRectTracker::resizeInside | CRectTracker::resizeOutside;
// Both line styles give the one-pixel frame; dottedLine only switches the pen to dots.
constexpr UINT kLineStyles = CRectTracker::solidLine | CRectTracker::dottedLine;

// The edges of the rectangle that follow the mouse for a hit code.
struct MovingEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// hitMiddle moves all four edges, so a drag from the interior translates the rectangle; a corner
// moves its two edges and an edge handle moves one. A code outside the enumeration falls through
// to no edges.
MovingEdges EdgesOf(int hit)
{
    switch (static_cast<CRectTracker::TrackerHit>(hit)) {
    case CRectTracker::hitNothing:
        return {};
    case CRectTracker::hitTopLeft:
        return {true, true, false, false};
    case CRectTracker::hitTopRight:
        return {false, true, true, false};
    case CRectTracker::hitBottomRight:
        return {false, false, true, true};
    case CRectTracker::hitBottomLeft:
        return {true, false, false, true};
    case CRectTracker::hitTop:
        return {false, true, false, false};
    case CRectTracker::hitRight:
        return {false, false, true, false};
    case CRectTracker::hitBottom:
        return {false, false, false, true};
    case CRectTracker::hitLeft:
        return {true, false, false, false};
    case CRectTracker::hitMiddle:
        return {true, true, true, true};
    }
    return {};
}

// Returns a copy, so m_rect itself keeps any mirroring that NormalizeHit and KeepOrientation rely
// on.
CRect Normalized(const CRect& rect)
{
    CRect normal = rect;
    normal.NormalizeRect();
    return normal;
}

// Where a handle stands, by where it shows (a hit code of the normalised rectangle): in a corner,
// or centred on an edge; inside the rectangle or just outside it.
CRect HandleRect(const CRect& box, int shownHit, int size, bool outside)
{
    // Worked example: box (10,10,50,30), size 6, hitTopRight inside gives x = 50 - 6 = 44 and y =
    // 10, so (44,10,50,16); outside it gives (50,4,56,10). An edge handle is centred: hitTop gives
    // x = 10 + (40 - 6) / 2 = 27.
    const auto place = [size, outside](int low, int high, int side) {
        // side: -1 at the low edge, 0 centred, +1 at the high edge.
        if (side < 0)
            return outside ? low - size : low;
        if (side > 0)
            return outside ? high : high - size;
        return low + (high - low - size) / 2;
    };
    int across = 0;
    int down = 0;
    switch (static_cast<CRectTracker::TrackerHit>(shownHit)) {
    case CRectTracker::hitTopLeft: across = -1; down = -1; break;
    case CRectTracker::hitTopRight: across = 1; down = -1; break;
    case CRectTracker::hitBottomRight: across = 1; down = 1; break;
    case CRectTracker::hitBottomLeft: across = -1; down = 1; break;
    case CRectTracker::hitTop: down = -1; break;
    case CRectTracker::hitRight: across = 1; break;
    case CRectTracker::hitBottom: down = 1; break;
    case CRectTracker::hitLeft: across = -1; break;
    // The interior and no-handle codes have no handle square, so the empty rectangle is returned.
    case CRectTracker::hitNothing:
    case CRectTracker::hitMiddle:
        return {};
    }
    const int x = place(box.left, box.right, across);
    const int y = place(box.top, box.bottom, down);
    return {x, y, x + size, y + size};
}

// How far the line or hatched border reaches outside the rectangle.
int BorderWidth(UINT style, int handleSize)
{
    // A hatched border is one pixel narrower than a handle but never less than one pixel: handle
    // size 8 gives 7, and size 0 gives 1.
    if (style & CRectTracker::hatchedBorder)
        return std::max(1, handleSize - 1);
    return (style & kLineStyles) ? 1 : 0;
}

// One Track or TrackRubberBand: the rectangle follows the mouse from the press (Follow) until the
// left button's release or a cancel (Cancel), with XOR feedback in the window's back buffer.
class TrackGesture {
public:
    // Every move is computed from the press-time rectangle in m_start, not from the last step, so
    // adjustments never accumulate. The window handles are kept so that the gesture can notice a
    // CWnd destroyed during the loop.
    TrackGesture(CRectTracker& tracker, CWnd* window, CPoint anchor, int handle, CWnd* clipTo)
        : m_tracker(tracker), m_window(window), m_windowHandle(window->GetSafeHwnd()), m_clipTo(clipTo),
          m_clipHandle(clipTo ? clipTo->GetSafeHwnd() : nullptr), m_anchor(anchor), m_handle(handle),
          m_start(tracker.m_rect), m_followed(tracker.m_rect)
    {
    }

    // keepOrientation: a resized rectangle stops at its opposite edge instead of turning over.
    bool Run(bool keepOrientation)
    {
        m_keepOrientation = keepOrientation;
        m_window->SetCapture();
        bool released = false;
        // Each callback returns whether the loop goes on. Afterwards, released tells whether the
        // loop ended at a normal release of the left button or at a cancel.
        vell::RunMouseLoop([&](const vell::MouseLoopInput& input) {
            // Ends the gesture as cancelled once either window is destroyed or the capture has
            // gone to another window.
            if (!StillTracking())
                return false;
            switch (input.kind) {
            case vell::MouseLoopInput::Kind::Move:
                Follow(input.screen);
                // The button came up where no release reached us.
                released = (input.keyState & MK_LBUTTON) == 0;
                return !released;
            case vell::MouseLoopInput::Kind::Press:
                // Pressing the right button cancels; any other press is ignored.
                return input.button != MK_RBUTTON;
            case vell::MouseLoopInput::Kind::Release:
                // Only the left button's release ends the gesture; other releases are ignored.
                if (input.button != MK_LBUTTON)
                    return true;
                Follow(input.screen);
                released = true;
                return false;
            case vell::MouseLoopInput::Kind::Escape:
            // Escape and a double click end the loop without a release, which counts as a cancel.
            case vell::MouseLoopInput::Kind::DoubleClick:
                return false;
            }
            return true;
        });
        // The feedback is erased before Cancel restores the rectangle, so the last XOR image is
        // removed using the rectangle it was drawn with.
        EraseFeedback();
        // Capture is released only when the window still exists and still holds it, so a capture
        // taken by another window is left alone.
        if (CWnd::FromHandle(m_windowHandle) == m_window && CWnd::GetCapture() == m_window)
            ReleaseCapture();
        // Cancel puts the press-time rectangle back directly, without a call to OnChangedRect.
        if (!released)
            Cancel();
        return released;
    }

    const CRect& Start() const { return m_start; }

private:
    // A window counts as gone when FromHandle on its saved handle no longer yields the same CWnd
    // object; without a clip window only the tracked window is checked.
    bool WindowsExist() const
    {
        return CWnd::FromHandle(m_windowHandle) == m_window
            && (!m_clipTo || CWnd::FromHandle(m_clipHandle) == m_clipTo);
    }

    // Not when a window went, or another window took the mouse.
    bool StillTracking() const { return WindowsExist() && CWnd::GetCapture() == m_window; }

    // Worked example: start (10,10,50,30), hitRight, a press at (50,20) and the mouse at client
    // (70,25). moved is (20,5), only the right edge moves, and the result is (10,10,70,30).
    void Follow(CPoint screen)
    {
        CPoint client = screen;
        m_window->ScreenToClient(&client);
        const CSize moved = client - m_anchor;
        const MovingEdges edges = EdgesOf(m_handle);
        CRect next = m_start;
        if (edges.left)
            next.left += moved.cx;
        if (edges.right)
            next.right += moved.cx;
        if (edges.top)
            next.top += moved.cy;
        if (edges.bottom)
            next.bottom += moved.cy;
        // A plain move keeps its size, so the orientation and minimum-size rules apply only to
        // resizing.
        if (m_handle != CRectTracker::hitMiddle) {
            if (m_keepOrientation)
                KeepOrientation(next, edges);
            // AdjustRect runs after KeepOrientation. A left edge dragged past the right one first
            // stops at zero width, then AdjustRect pushes it back to the minimum width.
            m_tracker.AdjustRect(m_handle, &next);
        }
        // The clip window is applied last, so AdjustRect cannot push the rectangle back out of the
        // allowed area.
        if (m_clipTo)
            KeepInsideClipWindow(next, edges);
        // Compared before OnChangedRect's adjustments, which would otherwise be undone and redone.
        if (next == m_followed)
            return;
        m_followed = next;
        const CRect old = m_tracker.m_rect;
        m_tracker.m_rect = next;
        // OnChangedRect may still change m_rect; the feedback below draws whatever it leaves.
        m_tracker.OnChangedRect(old);
        // OnChangedRect is virtual and may have destroyed a window, so the windows are checked
        // again before drawing.
        if (WindowsExist())
            ShowFeedback();
    }

    // The moving edge is clamped at its opposite edge, in the direction the rectangle had at the
    // press. Worked example: start (10,10,50,30) with the left edge dragged to 70 gives next.left
    // = min(70, 50) = 50, a zero width rather than a turned-over rectangle. A start that was
    // already mirrored clamps the other way and stays mirrored.
    void KeepOrientation(CRect& next, const MovingEdges& edges) const
    {
        const bool mirroredAcross = m_start.right < m_start.left;
        const bool mirroredDown = m_start.bottom < m_start.top;
        if (edges.left)
            next.left = mirroredAcross ? std::max(next.left, next.right) : std::min(next.left, next.right);
        if (edges.right)
            next.right = mirroredAcross ? std::min(next.right, next.left) : std::max(next.right, next.left);
        if (edges.top)
            next.top = mirroredDown ? std::max(next.top, next.bottom) : std::min(next.top, next.bottom);
        if (edges.bottom)
            next.bottom = mirroredDown ? std::min(next.bottom, next.top) : std::max(next.bottom, next.top);
    }

    // The clip window's client area, in the tracked window's coordinates, widened to where the
    // rectangle stood at the press: one that stuck out already must not jump inside at the first
    // move, it only gets no further out.
    CRect AllowedArea() const
    {
        // Worked example: clip client (0,0,100,80) and start (90,10,130,30) give the area
        // (0,0,130,80). The right edge may stay at 130 but may not go beyond it.
        CRect area;
        m_clipTo->GetClientRect(&area);
        // When the clip window is the tracked window, its client rectangle is already in the right
        // coordinates.
        if (m_clipTo != m_window) {
            m_clipTo->ClientToScreen(&area);
            m_window->ScreenToClient(&area);
        }
        const CRect start = Normalized(m_start);
        return {std::min(area.left, start.left), std::min(area.top, start.top), std::max(area.right, start.right),
                std::max(area.bottom, start.bottom)};
    }

    void KeepInsideClipWindow(CRect& next, const MovingEdges& edges) const
    {
        const CRect area = AllowedArea();
        // A move shifts the whole rectangle back by its overshoot and keeps its size. When the
        // rectangle is wider or taller than the area, the left and top checks win.
        if (m_handle == CRectTracker::hitMiddle) {
            const CRect box = Normalized(next);
            if (box.left < area.left)
                next.OffsetRect(area.left - box.left, 0);
            else if (box.right > area.right)
                next.OffsetRect(area.right - box.right, 0);
            if (box.top < area.top)
                next.OffsetRect(0, area.top - box.top);
            else if (box.bottom > area.bottom)
                next.OffsetRect(0, area.bottom - box.bottom);
            return;
        }
        // A resize clamps each moving edge on its own into the area, so the rectangle shrinks
        // instead of shifting.
        if (edges.left)
            next.left = std::clamp(next.left, area.left, area.right);
        if (edges.right)
            next.right = std::clamp(next.right, area.left, area.right);
        if (edges.top)
            next.top = std::clamp(next.top, area.top, area.bottom);
        if (edges.bottom)
            next.bottom = std::clamp(next.bottom, area.top, area.bottom);
    }

    // Feedback is drawn in the clip window's client area when there is one, which is why
    // DrawTrackerRect converts from the tracked window's coordinates.
    CWnd* FeedbackWindow() const { return m_clipTo ? m_clipTo : m_window; }

    void ShowFeedback()
    {
        // Drawing the same rectangle twice under XOR would erase it, so an unchanged rectangle is
        // skipped.
        if (m_drawn && *m_drawn == m_tracker.m_rect)
            return;
        CClientDC dc(FeedbackWindow());
        // The old frame is drawn again to remove it before the new one is drawn, so m_drawn holds
        // the one frame currently on screen.
        if (m_drawn)
            m_tracker.DrawTrackerRect(&*m_drawn, m_clipTo, &dc, m_window);
        m_drawn = m_tracker.m_rect;
        m_tracker.DrawTrackerRect(&*m_drawn, m_clipTo, &dc, m_window);
    }

    void EraseFeedback()
    {
        // There is nothing to erase when no frame was drawn, and a destroyed window's surface is
        // not drawn on.
        if (!m_drawn || !WindowsExist())
            return;
        CClientDC dc(FeedbackWindow());
        m_tracker.DrawTrackerRect(&*m_drawn, m_clipTo, &dc, m_window);
        m_drawn.reset();
    }

    void Cancel() { m_tracker.m_rect = m_start; }

    CRectTracker& m_tracker;
    CWnd* m_window;
    HWND m_windowHandle;
    CWnd* m_clipTo;
    HWND m_clipHandle;
    CPoint m_anchor;
    int m_handle;
    CRect m_start;
    // Where the mouse last put the rectangle.
    CRect m_followed;
    bool m_keepOrientation = false;
    // Empty until the first ShowFeedback, and empty again after EraseFeedback.
    std::optional<CRect> m_drawn;
};

} // namespace

CRectTracker::CRectTracker() = default;

// The rectangle is copied as given, whether mirrored or not.
CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_nStyle(style), m_rect(*rect) {}

CRectTracker::~CRectTracker() = default;

void CRectTracker::Draw(CDC* pDC) const
{
    // The rectangle is in device units whatever the caller's mapping.
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    const CRect box = Normalized(m_rect);

    // Hatching is painted with the hatch brush and a null pen, so each Rectangle call fills an
    // area without outlining it.
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
        pDC->SelectStockObject(NULL_PEN);
        pDC->SelectObject(&hatch);
        pDC->SetBkMode(TRANSPARENT);
        if (m_nStyle & hatchInside)
            pDC->Rectangle(&box);
        if (m_nStyle & hatchedBorder) {
            const int width = BorderWidth(m_nStyle, m_nHandleSize);
            CRect outer = box;
            outer.InflateRect(width, width);
            // The border is painted as four strips around the box. The top and bottom strips span
            // the full outer width, while the left and right strips span only the box's height, so
            // each corner is painted once.
            pDC->Rectangle(outer.left, outer.top, outer.right, box.top);
            pDC->Rectangle(outer.left, box.bottom, outer.right, outer.bottom);
            pDC->Rectangle(outer.left, box.top, box.left, box.bottom);
            pDC->Rectangle(box.right, box.top, outer.right, box.bottom);
        }
        pDC->SelectStockObject(NULL_BRUSH);
    }

    if (m_nStyle & kLineStyles) {
        CPen line((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        pDC->SelectObject(&line);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SetBkMode(TRANSPARENT);
        // The line runs just outside the rectangle, so it hides nothing of what the rectangle frames.
        pDC->Rectangle(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
        pDC->SelectStockObject(BLACK_PEN);
    }

    if (m_nStyle & kResizeStyles) {
        const UINT mask = GetHandleMask();
        // Each handle is drawn where NormalizeHit puts its code. With m_rect (50,10,10,30), which
        // is mirrored across, the hitTopLeft handle appears at the normalised box's top right,
        // where m_rect.left stands.
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
            if (!(mask & (1u << hit)))
                continue;
            const CRect handle = HandleRect(box, NormalizeHit(hit), m_nHandleSize, (m_nStyle & resizeOutside) != 0);
            pDC->FillSolidRect(&handle, RGB(0, 0, 0));
        }
    }
    // Restores the caller's mapping mode, origins, selected pen and brush, and background mode as
    // saved above.
    pDC->RestoreDC(saved);
}

void CRectTracker::GetTrueRect(LPRECT trueRect) const
{
    CRect box = Normalized(m_rect);
    int reach = BorderWidth(m_nStyle, m_nHandleSize);
    // Handles outside the box reach a full handle size beyond it, while inside handles add
    // nothing. Example: a hatched border with handle size 8 reaches 7, and resizeOutside raises
    // that to 8.
    if ((m_nStyle & resizeOutside) && GetHandleMask() != 0)
        reach = std::max(reach, m_nHandleSize);
    box.InflateRect(reach, reach);
    *trueRect = box;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    // Only the client area is handled; for any other hit-test code the caller keeps its default
    // cursor.
    if (nHitTest != HTCLIENT || !pWnd)
        return FALSE;
    CPoint point;
    GetCursorPos(&point);
    pWnd->ScreenToClient(&point);
    const int hit = HitTest(point);
    if (hit == hitNothing)
        return FALSE;
    LPCSTR shape = IDC_SIZEALL;
    // The cursor follows the normalised code, so a mirrored rectangle's handle gets the arrows for
    // where it shows; the interior keeps the four-way arrow.
    switch (static_cast<TrackerHit>(NormalizeHit(hit))) {
    case hitTopLeft:
    case hitBottomRight:
        shape = IDC_SIZENWSE;
        break;
    case hitTopRight:
    case hitBottomLeft:
        shape = IDC_SIZENESW;
        break;
    case hitTop:
    case hitBottom:
        shape = IDC_SIZENS;
        break;
    case hitRight:
    case hitLeft:
        shape = IDC_SIZEWE;
        break;
    case hitNothing:
    case hitMiddle:
        break;
    }
    ::SetCursor(LoadStandardCursor(shape));
    return TRUE;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    const int hit = HitTest(point);
    if (hit == hitNothing)
        return FALSE;
    TrackGesture gesture(*this, pWnd, point, hit, pWndClipTo);
    const bool released = gesture.Run(!bAllowInvert);
    // A release that leaves the rectangle where it started also returns FALSE, with m_rect then
    // equal to the start.
    return released && m_rect != gesture.Start() ? TRUE : FALSE;
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert)
{
    // m_rect is set before the checks, so even a failed call leaves the empty rectangle at the
    // point.
    m_rect = CRect(point, point);
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    // The band is the rectangle's bottom-right corner dragged away from the press.
    TrackGesture gesture(*this, pWnd, point, hitBottomRight, nullptr);
    // The band may turn over freely, but AdjustRect's minimum size still applies while it is
    // dragged.
    if (!gesture.Run(false))
        return FALSE;
    const CRect band = Normalized(m_rect);
    if (!bAllowInvert)
        m_rect = band;
    // A band of zero width or height returns FALSE. A press at (20,20) released at (20,60) gives
    // width 0, and m_rect still holds that band.
    return band.IsRectEmpty() ? FALSE : TRUE;
}

int CRectTracker::HitTest(CPoint point) const
{
    const CRect box = Normalized(m_rect);
    if (m_nStyle & kResizeStyles) {
        const UINT mask = GetHandleMask();
        const bool outside = (m_nStyle & resizeOutside) != 0;
        // Handles are tested before the interior, in code order. A handle therefore wins over the
        // middle, and where the handles of a small rectangle overlap, the lower code wins.
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
            if ((mask & (1u << hit)) && HandleRect(box, NormalizeHit(hit), m_nHandleSize, outside).PtInRect(point))
                return hit;
        }
    }
    CRect framed = box;
    // The middle includes the line or hatched border drawn around the box.
    const int border = BorderWidth(m_nStyle, m_nHandleSize);
    framed.InflateRect(border, border);
    return framed.PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::NormalizeHit(int nHandle) const
{
    // hitNothing and hitMiddle have no mirror and pass through unchanged.
    if (nHandle < hitTopLeft || nHandle > hitLeft)
        return nHandle;
    // A mirrored rectangle shows its handles on the other side; the code is its own inverse.
    const bool mirroredAcross = m_rect.right < m_rect.left;
    const bool mirroredDown = m_rect.bottom < m_rect.top;
    static constexpr int kAcross[] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                      hitTop,      hitLeft,    hitBottom,     hitRight};
    static constexpr int kDown[] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                    hitBottom,     hitRight,       hitTop,      hitLeft};
    int hit = nHandle;
    // Both flips apply to a rectangle mirrored both ways: hitTopLeft becomes hitTopRight, then
    // hitBottomRight.
    if (mirroredAcross)
        hit = kAcross[hit];
    if (mirroredDown)
        hit = kDown[hit];
    return hit;
}

void CRectTracker::OnChangedRect(const CRect&) {}

void CRectTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    const MovingEdges edges = EdgesOf(nHandle);
    CRect rect(lpRect);
    // One moving edge of a pair is pushed away from the other until the minimum fits; a mirrored
    // rectangle stays mirrored.
    if (edges.left != edges.right && std::abs(rect.Width()) < m_sizeMin.cx) {
        // Worked example: with m_sizeMin.cx 8 and right at 50, a left edge dragged to zero width
        // becomes left = 42. With width -3 the direction is -1, so left becomes 58 and the
        // rectangle stays mirrored.
        const int direction = rect.Width() < 0 ? -1 : 1;
        if (edges.left)
            rect.left = rect.right - direction * m_sizeMin.cx;
        else
            rect.right = rect.left + direction * m_sizeMin.cx;
    }
    if (edges.top != edges.bottom && std::abs(rect.Height()) < m_sizeMin.cy) {
        const int direction = rect.Height() < 0 ? -1 : 1;
        if (edges.top)
            rect.top = rect.bottom - direction * m_sizeMin.cy;
        else
            rect.bottom = rect.top + direction * m_sizeMin.cy;
    }
    *lpRect = rect;
}

UINT CRectTracker::GetHandleMask() const
{
    // Handles exist only with a resize style.
    return (m_nStyle & kResizeStyles) ? kAllHandles : 0;
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    CRect frame = Normalized(CRect(lpRect));
    // The rectangle is in pWnd's client coordinates while the DC belongs to the clip window, so
    // the rectangle goes through screen coordinates when the two windows differ.
    if (pWndClipTo && pWnd && pWndClipTo != pWnd) {
        pWnd->ClientToScreen(&frame);
        pWndClipTo->ScreenToClient(&frame);
    }
    CSize edge(1, 1);
    // A hatched border shows as a frame as thick as the drawn border; otherwise the frame is one
    // pixel wide.
    if (m_nStyle & hatchedBorder) {
        const int width = BorderWidth(m_nStyle, m_nHandleSize);
        frame.InflateRect(width, width);
        edge = CSize(width, width);
    }
    pDC->DrawDragRect(&frame, edge, nullptr, CSize(0, 0));
}
