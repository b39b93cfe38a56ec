/*
 * A picture button that lives as a child of a strip and reports to the window given to Create.
 * Create keeps the id and parent that Notify uses and loads a picture whose background colour
 * becomes the button face; OnPaint draws the face, a frame under the mouse and the picture. The
 * left button presses it, with TrackHover keeping hover, pressed and mouse capture in step, and
 * release opens the menu and sends the click notice. Moving with the right button held drags it:
 * BeginDrag, DrawDragFeedback and EndDrag share m_rcWindow, m_ptGrab and m_rcLastDrag and run in
 * that order, while GetRecord and ApplyRecord carry the archived state.
 */
#include "trivista/control/CToolsCtrl.h"

#include "trivista/control/CUI_TrivistaSettings.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Menu.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SysColors.h"

#include <algorithm>

namespace trivista {

// Registers the class for the archive's dynamic creation with schema number 1.
IMPLEMENT_SERIAL(CToolsCtrl, CWnd, 1)

// ---- the record ---------------------------------------------------------------------------

void CToolsCtrl::Record::Write(CArchive& ar) const
{
    // The order here must match Read field by field; the rectangles go top, bottom, left, right,
    // not in RECT's own order.
    ar << tag << stripFlags << state << caption;
    ar << rect.top << rect.bottom << rect.left << rect.right;
    ar << dragLimitsSet;
    ar << dragLimits.top << dragLimits.bottom << dragLimits.left << dragLimits.right;
    ar << menuMode;
}

void CToolsCtrl::Record::Read(CArchive& ar)
{
    // Everything is read into a local and copied at the end, so an exception half-way leaves this
    // record as it was.
    Record read;
    ar >> read.tag >> read.stripFlags >> read.state >> read.caption;
    ar >> read.rect.top >> read.rect.bottom >> read.rect.left >> read.rect.right;
    ar >> read.dragLimitsSet;
    ar >> read.dragLimits.top >> read.dragLimits.bottom >> read.dragLimits.left >> read.dragLimits.right;
    ar >> read.menuMode;
    *this = read;
}

// ---- creation -----------------------------------------------------------------------------

CToolsCtrl::CToolsCtrl() = default;

CToolsCtrl::~CToolsCtrl()
{
    // FreeResources also runs from OnDestroy; it nulls what it frees, so this second call frees
    // nothing twice.
    FreeResources();
}

BOOL CToolsCtrl::Create(DWORD exStyle, DWORD style, DWORD stripFlags, const RECT& rect, CWnd* parent, UINT id,
                        UINT bitmapId)
{
    m_dwStripFlags = stripFlags;
    const BOOL created = CreateEx(exStyle, nullptr, "", style, rect, parent, id);
    // Only a real window gives m_rcWindow a value; on failure it stays empty.
    if (created)
        GetWindowRect(&m_rcWindow);
    // The id and parent are stored, and the bitmap is loaded, even when the window could not be
    // created.
    m_nId = id;
    m_pParent = parent;
    // Zero means no picture: m_hBitmap stays null and OnPaint draws only the face and frame.
    if (bitmapId != 0)
        LoadKeyedBitmap(bitmapId);
    return created;
}

void CToolsCtrl::LoadKeyedBitmap(UINT bitmapId)
{
    CBitmap bitmap;
    // A bitmap that fails to load leaves the button without a picture and reports nothing.
    if (!bitmap.LoadBitmap(bitmapId))
        return;
    // The colour of the top-left pixel is the picture's background: it becomes the button face.
    BITMAP info{};
    bitmap.GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(&bitmap);
    const COLORREF key = memory.GetPixel(0, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Every pixel of exactly the key colour is replaced, not only the border, so areas of that
    // colour inside the picture turn to face colour too.
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) {
            if (memory.GetPixel(x, y) == key)
                memory.SetPixel(x, y, face);
        }
    }
    // The old bitmap goes back into the memory DC before Detach, so the handle is no longer
    // selected there when the button takes it over.
    memory.SelectObject(previous);
    // From here the button owns the handle; FreeResources deletes it.
    m_hBitmap = static_cast<HBITMAP>(bitmap.Detach());
}

void CToolsCtrl::FreeResources()
{
    m_pMenu.reset();
    if (m_hBitmap) {
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

BOOL CToolsCtrl::SetCaption(CString text)
{
    m_strCaption = text;
    return TRUE;
}

BOOL CToolsCtrl::SetStripMode(int mode)
{
    // The three drag modes are 0, 1 and 2, so one range check covers them.
    if (mode < static_cast<int>(kDragBoth) || mode > static_cast<int>(kDragVertical))
        return FALSE;
    m_dwStripMode = static_cast<DWORD>(mode);
    return TRUE;
}

BOOL CToolsCtrl::SetMenu(UINT menuId, int menuMode)
{
    // m_bHasMenu is never cleared, so a second call fails even after FreeResources has dropped the
    // menu.
    if (m_bHasMenu || (menuMode != static_cast<int>(kMenuOnHover) && menuMode != static_cast<int>(kMenuOnClick)))
        return FALSE;
    auto menu = std::make_unique<CMenu>();
    // On a failed load nothing changes, and a later call may try again.
    if (!menu->LoadMenu(menuId))
        return FALSE;
    m_pMenu = std::move(menu);
    m_bHasMenu = TRUE;
    m_dwMenuMode = static_cast<DWORD>(menuMode);
    return TRUE;
}

void CToolsCtrl::SetDragLimits(const RECT& limits)
{
    m_rcDragLimits = limits;
    m_bDragLimitsSet = TRUE;
}

// ---- the archive --------------------------------------------------------------------------

void CToolsCtrl::Serialize(CArchive& ar)
{
    // Without a window nothing is read or written, so the archive's position does not move.
    if (!GetSafeHwnd())
        return;
    if (ar.IsStoring()) {
        // Storing writes a snapshot taken now, including the window's current place.
        GetRecord().Write(ar);
        return;
    }
    // Loading goes through a Record, so a bad archive throws in Read before any member of the
    // button changes.
    Record record;
    record.Read(ar);
    ApplyRecord(record);
}

CToolsCtrl::Record CToolsCtrl::GetRecord() const
{
    // The tag keeps its default; strip mode, the menu itself and the picture are not part of the
    // record.
    Record record;
    record.stripFlags = m_dwStripFlags;
    record.state = m_dwState;
    record.caption = m_strCaption;
    // The window rectangle comes in screen coordinates and is turned into the parent's client
    // coordinates; with no parent it stays in screen coordinates.
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    record.rect = rect;
    record.dragLimitsSet = static_cast<DWORD>(m_bDragLimitsSet);
    record.dragLimits = m_rcDragLimits;
    record.menuMode = m_dwMenuMode;
    return record;
}

void CToolsCtrl::ApplyRecord(const Record& record)
{
    m_dwStripFlags = record.stripFlags;
    m_dwState = record.state;
    m_strCaption = record.caption;
    m_bDragLimitsSet = record.dragLimitsSet != 0;
    m_rcDragLimits = record.dragLimits;
    m_dwMenuMode = record.menuMode;
    // A rectangle from a file may be anything: it is kept on the screen before the button goes there.
    RECT rect = record.rect;
    CUI_TrivistaSettings::ClampToScreen(rect);
    // Without a window the fields still change, but nothing moves and m_rcWindow keeps its old
    // value.
    if (GetSafeHwnd()) {
        SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        // m_rcWindow is re-read so that the next drag starts from where the button actually
        // landed.
        GetWindowRect(&m_rcWindow);
    }
}

// ---- painting -----------------------------------------------------------------------------

void CToolsCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The whole client area is filled first, which also wipes the frame once hover ends.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    // A frame only when enabled and under the mouse: light top-left over dark bottom-right looks
    // raised, and swapped while pressed it looks sunk.
    if (IsEnabledState() && m_bHover) {
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetSysColor(COLOR_BTNTEXT);
        if (m_bPressed)
            dc.Draw3dRect(&client, dark, light);
        else
            dc.Draw3dRect(&client, light, dark);
    }
    if (!m_hBitmap)
        return;
    BITMAP info{};
    ::GetObject(m_hBitmap, sizeof(info), &info);
    // A picture that fits is centred at its own size, e.g. 16 pixels in a 24-pixel client gives mx
    // = 4 and a 24 - 8 = 16 pixel target; a larger one gets a 2-pixel margin and is shrunk into
    // the rest.
    const int mx = info.bmWidth > client.Width() ? 2 : (client.Width() - info.bmWidth) / 2;
    const int my = info.bmHeight > client.Height() ? 2 : (client.Height() - info.bmHeight) / 2;
    // Pressed, the picture moves one pixel right and down, together with the sunk frame.
    const int shift = m_bPressed ? 1 : 0;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(CBitmap::FromHandle(m_hBitmap));
    // COLORONCOLOR drops rows and columns when shrinking rather than blending them.
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(mx + shift, my + shift, client.Width() - 2 * mx, client.Height() - 2 * my, &memory, 0, 0,
                  info.bmWidth, info.bmHeight, SRCCOPY);
    memory.SelectObject(previous);
}

// ---- the mouse ----------------------------------------------------------------------------

BOOL CToolsCtrl::ContainsScreenPoint(CPoint screenPoint) const
{
    // The window's place now: the control's layout moves the button after its creation.
    CRect rect;
    GetWindowRect(&rect);
    return rect.PtInRect(screenPoint);
}

void CToolsCtrl::Notify(UINT message)
{
    // Notices are sent, not posted, so the parent handles them before Notify returns; wParam is
    // the id given to Create.
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->SendMessage(message, m_nId, 0);
}

void CToolsCtrl::OpenMenu()
{
    // Only the menu's first submenu is shown; a menu without one opens nothing.
    CMenu* popup = m_pMenu ? m_pMenu->GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    CRect rect;
    GetWindowRect(&rect);
    // The popup opens at the button's bottom-left corner and its commands go to the parent.
    popup->TrackPopupMenu(0, rect.left, rect.bottom, m_pParent);
}

void CToolsCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    if (ContainsScreenPoint(screen) && IsEnabledState()) {
        m_bPressed = TRUE;
        Invalidate();
        // Capture keeps the button-up coming here even if the mouse is released outside.
        SetCapture();
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CToolsCtrl::TrackHover(CPoint screenPoint, UINT flags)
{
    // Leaving the button clears hover and pressed and gives up capture, so later moves go to
    // whatever window is under the mouse.
    if (!ContainsScreenPoint(screenPoint)) {
        if (m_bHover || GetCapture() == this) {
            m_bHover = FALSE;
            Invalidate();
            ReleaseCapture();
        }
        if (m_bPressed) {
            m_bPressed = FALSE;
            Invalidate();
            ReleaseCapture();
        }
        return;
    }
    // Holding the capture while the mouse is over the button is what tells it that the mouse left.
    if (!m_bHover || GetCapture() != this) {
        m_bHover = TRUE;
        Invalidate();
        SetCapture();
    }
    // Coming back over the button with the left button still down presses it again, so a press
    // dragged out and back still counts on release.
    if (!m_bPressed && (flags & MK_LBUTTON) && IsEnabledState()) {
        m_bPressed = TRUE;
        Invalidate();
        SetCapture();
    }
}

void CToolsCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // With the right button held, moves drive the drag and skip hover tracking; a disabled button
    // neither drags nor lights up then.
    if (nFlags & MK_RBUTTON) {
        if (IsEnabledState()) {
            if (!m_bDragging)
                BeginDrag(point);
            else
                DrawDragFeedback(screen, DragPhase::Move);
        }
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // In hover mode the menu opens on a move without the right button, before the hover state is
    // updated, and never during a drag.
    if (m_dwMenuMode == kMenuOnHover && m_pMenu && IsEnabledState() && !m_bDragging)
        OpenMenu();
    TrackHover(screen, nFlags);
    CWnd::OnMouseMove(nFlags, point);
}

void CToolsCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Only a press still in force counts: TrackHover clears it when the mouse leaves, so a press
    // moved off the button sends no click.
    if (m_bPressed) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_bHover = ContainsScreenPoint(screen);
        m_bPressed = FALSE;
        Invalidate();
        ReleaseCapture();
        // The menu opens first, then the parent hears of the click.
        if (m_dwMenuMode == kMenuOnClick && m_pMenu)
            OpenMenu();
        Notify(WM_TOOLSCTRL_CLICKED);
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CToolsCtrl::BeginDrag(CPoint point)
{
    // Capture comes first, so the moves and the right button-up of the drag come here wherever the
    // mouse goes.
    SetCapture();
    m_bDragging = TRUE;
    // The rectangle is refreshed now because the layout may have moved the button; ConstrainedRect
    // offsets this rectangle.
    GetWindowRect(&m_rcWindow);
    // m_ptGrab stays in the button's client coordinates, which makes it the grab point's offset
    // from the button's top-left corner.
    m_ptGrab = point;
    CPoint screen = point;
    ClientToScreen(&screen);
    DrawDragFeedback(screen, DragPhase::Start);
}

void CToolsCtrl::EndDrag(CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // The last feedback frame is taken away before the button moves.
    DrawDragFeedback(screen, DragPhase::End);
    // The target comes from the same screen point as the feedback and is turned into parent client
    // coordinates for MoveWindow.
    CRect target = ConstrainedRect(screen);
    if (m_pParent)
        m_pParent->ScreenToClient(&target);
    MoveWindow(&target, TRUE);
    GetWindowRect(&m_rcWindow);
    Invalidate();
    // MOVED goes out while the capture is still held and m_bDragging is still set.
    Notify(WM_TOOLSCTRL_MOVED);
    ReleaseCapture();
    m_bDragging = FALSE;
}

void CToolsCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Hover is worked out before EndDrag, which does not touch it.
    m_bHover = ContainsScreenPoint(screen);
    if (m_bDragging)
        EndDrag(point);
    CWnd::OnRButtonUp(nFlags, point);
}

CRect CToolsCtrl::ConstrainedRect(CPoint screenPoint) const
{
    // Without set limits the parent's whole client area is used; either way the limits are in
    // parent client coordinates and are turned to screen coordinates like the point.
    CRect limits(m_rcDragLimits);
    if (!m_bDragLimitsSet && m_pParent)
        m_pParent->GetClientRect(&limits);
    if (m_pParent)
        m_pParent->ClientToScreen(&limits);
    CRect rect(m_rcWindow);
    const int width = rect.Width();
    const int height = rect.Height();
    // Example: limits 0 to 200 on screen, grab x 5, width 20: the mouse x is clamped to 5..185, so
    // the left edge stays within 0..180; a mouse at 300 gives left 180 and right 200.
    if (m_dwStripMode == kDragHorizontal || m_dwStripMode == kDragBoth) {
        const int low = limits.left + m_ptGrab.x;
        const int x = std::max(low, std::min(static_cast<int>(screenPoint.x), limits.right + m_ptGrab.x - width));
        rect.left = x - m_ptGrab.x;
        rect.right = rect.left + width;
    }
    // An axis not allowed by the mode keeps m_rcWindow's position, so a vertical-only drag changes
    // only top and bottom.
    if (m_dwStripMode == kDragVertical || m_dwStripMode == kDragBoth) {
        const int low = limits.top + m_ptGrab.y;
        const int y = std::max(low, std::min(static_cast<int>(screenPoint.y), limits.bottom + m_ptGrab.y - height));
        rect.top = y - m_ptGrab.y;
        rect.bottom = rect.top + height;
    }
    return rect;
}

void CToolsCtrl::DrawDragFeedback(CPoint screenPoint, DragPhase phase)
{
    // Without a live parent nothing is drawn, and no DRAGSTART is sent.
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return;
    CRect rect = ConstrainedRect(screenPoint);
    m_pParent->ScreenToClient(&rect);
    // A frame as thick as the button: the whole button's place is shaded.
    const CSize size(rect.Width(), rect.Height());
    switch (phase) {
    case DragPhase::Start: {
        CClientDC dc(m_pParent);
        // DrawDragRect draws by inverting, so drawing a rectangle again removes it: Start has no
        // earlier frame, while Move and End pass m_rcLastDrag to erase it.
        dc.DrawDragRect(&rect, size, nullptr, size);
        m_rcLastDrag = rect;
        Notify(WM_TOOLSCTRL_DRAGSTART);
        return;
    }
    case DragPhase::Move: {
        CClientDC dc(m_pParent);
        dc.DrawDragRect(&rect, size, &m_rcLastDrag, size);
        break;
    }
    case DragPhase::End: {
        // The parent is invalidated so that its next paint restores what the frames covered.
        m_pParent->Invalidate(TRUE);
        CClientDC dc(m_pParent);
        dc.DrawDragRect(&rect, size, &m_rcLastDrag, size);
        break;
    }
    }
    // Start has already saved its rectangle and returned; this keeps Move's and End's frame for
    // the next call.
    m_rcLastDrag = rect;
}

void CToolsCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The double-click notices carry only the id, not the point.
    Notify(WM_TOOLSCTRL_LDBLCLK);
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CToolsCtrl::OnMButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(WM_TOOLSCTRL_MDBLCLK);
    CWnd::OnMButtonDblClk(nFlags, point);
}

void CToolsCtrl::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(WM_TOOLSCTRL_RDBLCLK);
    CWnd::OnRButtonDblClk(nFlags, point);
}

void CToolsCtrl::OnContextMenu(CWnd*, CPoint)
{
    // Swallowed, so that the parent's context menu does not open over the button.
}

void CToolsCtrl::OnDestroy()
{
    // The picture and menu go with the window; the destructor's later call finds nothing left.
    FreeResources();
    CWnd::OnDestroy();
}

} // namespace trivista
