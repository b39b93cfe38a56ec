#include "trivista/WindowUtils.h"

#include "platform/qt/WindowAnimation.h"

void EnableNextControls(CWnd* control, BOOL enable, int count)
{
    CWnd* next = control;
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

} // namespace

void CenterWindowHorz(CWnd* window, BOOL repaint)
{
    CRect rect;
    CRect client;
    if (!PlaceInParent(window, rect, client))
        return;
    const int left = (client.Width() - rect.Width()) / 2;
    window->MoveWindow(left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CenterWindowVert(CWnd* window, BOOL repaint)
{
    CRect rect;
    CRect client;
    if (!PlaceInParent(window, rect, client))
        return;
    const int top = (client.Height() - rect.Height()) / 2;
    window->MoveWindow(rect.left, top, rect.Width(), rect.Height(), repaint);
}

BOOL EmulateAnimateWindow(HWND window, DWORD time, DWORD flags)
{
    vell::AnimateWindowEmulated(window ? CWnd::FromHandle(window) : nullptr, time, flags);
    return TRUE;
}

BOOL AnimateWindowCompat(CWnd* window, DWORD time, DWORD flags)
{
    using AnimateFunction = BOOL (*)(HWND, DWORD, DWORD);
    static AnimateFunction chosen = nullptr;
    if (!chosen)
        chosen = &EmulateAnimateWindow;
    return chosen(window ? window->GetSafeHwnd() : nullptr, time, flags);
}
