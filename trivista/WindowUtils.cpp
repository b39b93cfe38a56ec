/*
 * Window helpers for the control's dialogs: enabling the controls that follow one, centring a
 * child in its parent's client area, animating shows and hides through an emulation, and printing
 * a window into a bitmap. The two centring calls share one routine that reads the child's
 * rectangle in parent client coordinates and moves it, keeping its size.
 */
#include "trivista/WindowUtils.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/WindowAnimation.h"

#include <algorithm>

namespace trivista {

void EnableNextControls(CWnd* control, BOOL enable, int count)
{
    CWnd* next = control;
    // The loop stops at the first missing sibling: a count of 5 with only 3 controls after this
    // one enables those 3, and a count of 0 or less touches none.
    for (int i = 0; next && i < count; ++i) {
        next = next->GetNextWindow(GW_HWNDNEXT);
        if (next)
            next->EnableWindow(enable);
    }
}

namespace {

// The window's rectangle in its parent's client coordinates and the parent's client rectangle.
bool PlaceInParent(CWnd* window, CRect& rect, CRect& parentClient)
{
    CWnd* parent = window ? window->GetParent() : nullptr;
    if (!parent)
        return false;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    parent->GetClientRect(&parentClient);
    return true;
}

// Centres the window across its parent, down it, or both, keeping its size.
void CenterInParent(CWnd* window, BOOL repaint, bool across, bool down)
{
    CRect rect;
    CRect client;
    if (!PlaceInParent(window, rect, client))
        return;
    // A window 100 wide in a client 300 wide gets left 100; integer division drops an odd pixel.
    // Without centring, the current coordinate is kept.
    const int left = across ? (client.Width() - rect.Width()) / 2 : rect.left;
    const int top = down ? (client.Height() - rect.Height()) / 2 : rect.top;
    window->MoveWindow(left, top, rect.Width(), rect.Height(), repaint);
}

} // namespace

void CenterWindowHorz(CWnd* window, BOOL repaint)
{
    CenterInParent(window, repaint, true, false);
}

void CenterWindowVert(CWnd* window, BOOL repaint)
{
    CenterInParent(window, repaint, false, true);
}

BOOL EmulateAnimateWindow(HWND window, DWORD time, DWORD flags)
{
    vell::AnimateWindowEmulated(window ? CWnd::FromHandle(window) : nullptr, time, flags);
    // The result is TRUE whatever the emulation does.
    return TRUE;
}

BOOL AnimateWindowCompat(CWnd* window, DWORD time, DWORD flags)
{
    using AnimateFunction = BOOL (*)(HWND, DWORD, DWORD);
    // Set on the first call to the emulation; every later call goes through the same pointer.
    static AnimateFunction chosen = nullptr;
    if (!chosen)
        chosen = &EmulateAnimateWindow;
    return chosen(window ? window->GetSafeHwnd() : nullptr, time, flags);
}

void CaptureWindowBitmap(HWND window, CBitmap* bitmap)
{
    CWnd* wnd = CWnd::FromHandle(window);
    if (!wnd || !bitmap)
        return;
    constexpr UINT kQuietly = SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Shown without redraw, move, size or activation so that WM_PRINT renders it. It is hidden
    // afterwards, whatever its visibility was before.
    wnd->SetWindowPos(nullptr, 0, 0, 0, 0, kQuietly | SWP_SHOWWINDOW);
    CRect rect;
    wnd->GetWindowRect(&rect);
    {
        CWindowDC windowDC(wnd);
        CDC memory;
        memory.CreateCompatibleDC(&windowDC);
        bitmap->DeleteObject();
        // Any earlier bitmap is deleted first. A size of at least 1 by 1 gives a zero-sized window
        // a valid bitmap.
        bitmap->CreateCompatibleBitmap(&windowDC, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
        CBitmap* old = memory.SelectObject(bitmap);
        wnd->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()),
                         PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        // The old bitmap goes back into the memory DC before the block destroys both DCs, which
        // leaves the bitmap usable by the caller.
        memory.SelectObject(old);
    }
    wnd->SetWindowPos(nullptr, 0, 0, 0, 0, kQuietly | SWP_HIDEWINDOW);
}

} // namespace trivista
