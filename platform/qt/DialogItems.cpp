// The dialog-item operations of every window: controls found by id and spoken to by message.
#include "platform/qt/Wnd.h"

#include "platform/qt/Button.h"
#include "platform/qt/Dialog.h"

#include <QWidget>

#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

// Snapshots the direct children in z order (GW_CHILD, then GW_HWNDNEXT) so callers can search,
// index and step backwards.
std::vector<CWnd*> ChildControls(const CWnd& window)
{
    std::vector<CWnd*> children;
    for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// A control counts only when it has a widget that is shown and enabled and WS_TABSTOP is in its
// style.
bool IsTabStop(CWnd* control)
{
    QWidget* widget = control->GetWidget();
    return widget && !widget->isHidden() && widget->isEnabled() && (control->GetStyle() & WS_TABSTOP);
}

// The next (or previous) element after `current`, round the end; the first (last) when `current`
// is not among them.
CWnd* Neighbour(const std::vector<CWnd*>& candidates, CWnd* current, bool previous)
{
    if (candidates.empty())
        return nullptr;
    const auto found = std::find(candidates.begin(), candidates.end(), current);
    if (found == candidates.end())
        return previous ? candidates.back() : candidates.front();
    // Adding count before subtracting keeps the unsigned index from wrapping: with 4 candidates
    // and `current` at 0, previous gives (0 + 4 - 1) % 4 = 3, the last.
    const auto index = static_cast<size_t>(found - candidates.begin());
    const size_t count = candidates.size();
    return candidates[previous ? (index + count - 1) % count : (index + 1) % count];
}

// Qt moves the focus with Tab in the order the widgets were made: keep it the z order, which a
// re-made control keeps.
void RestoreTabOrder(const CWnd& parent)
{
    // Children without a widget are skipped, so the chain links their neighbours directly.
    QWidget* previous = nullptr;
    for (CWnd* child : ChildControls(parent)) {
        QWidget* widget = child->GetWidget();
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    // pWndCtl is kept even when it is no tab stop, so Neighbour steps from its place; a pWndCtl
    // not among the children gives the first or last stop.
    std::vector<CWnd*> stops;
    for (CWnd* child : ChildControls(*this)) {
        if (IsTabStop(child) || child == pWndCtl)
            stops.push_back(child);
    }
    CWnd* next = Neighbour(stops, pWndCtl, bPrevious != FALSE);
    // Neighbour answers pWndCtl itself when it is the only entry; that is returned only if it is a
    // tab stop.
    return next && IsTabStop(next) ? next : nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*> children = ChildControls(*this);
    const auto found = std::find(children.begin(), children.end(), pWndCtl);
    if (found == children.end())
        return nullptr;
    // The group runs from a WS_GROUP control up to the next one.
    auto first = found;
    // The backward scan starts at pWndCtl, so a WS_GROUP control opens its own group. Example:
    // A(WS_GROUP) B C D(WS_GROUP) E with pWndCtl C: first stops at A, last at D, and the group is
    // A, B, C.
    while (first != children.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    auto last = found + 1;
    while (last != children.end() && !((*last)->GetStyle() & WS_GROUP))
        ++last;
    std::vector<CWnd*> group;
    for (auto it = first; it != last; ++it) {
        QWidget* widget = (*it)->GetWidget();
        // WS_TABSTOP is not needed here; pWndCtl stays even when hidden or disabled so its place
        // is known.
        if (*it == pWndCtl || (widget && !widget->isHidden() && widget->isEnabled()))
            group.push_back(*it);
    }
    return Neighbour(group, pWndCtl, bPrevious != FALSE);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    // Both masks lose WS_VISIBLE and WS_DISABLED, so this call never changes those bits; the flags
    // argument is ignored.
    const DWORD kept = ~(WS_VISIBLE | WS_DISABLED);
    const DWORD style = (m_dwStyle & ~(dwRemove & kept)) | (dwAdd & kept);
    if (style == m_dwStyle)
        return FALSE;
    m_dwStyle = style;
    // A drawn frame follows the style.
    LayoutNonClient();
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD style = (m_dwExStyle & ~dwRemove) | dwAdd;
    if (style == m_dwExStyle)
        return FALSE;
    m_dwExStyle = style;
    return TRUE;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* control = GetDlgItem(nID))
        control->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* control = GetDlgItem(nID);
    if (!control) {
        if (lpStr && nMaxCount > 0)
            *lpStr = '\0';
        return 0;
    }
    return control->GetWindowText(lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* control = GetDlgItem(nID))
        control->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString text;
    if (bSigned)
        text.Format("%d", static_cast<int>(nValue));
    else
        text.Format("%u", nValue);
    SetDlgItemText(nID, text);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // Cleared first so every early return reports failure.
    if (lpTrans)
        *lpTrans = FALSE;
    CString text;
    if (!GetDlgItem(nID))
        return 0;
    GetDlgItemText(nID, text);
    const char* begin = text.GetString();
    const char* end = begin + text.GetLength();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end != begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (begin != end && *begin == '+')
        ++begin;
    UINT result = 0;
    if (bSigned) {
        int value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // The whole trimmed text must parse: " 42 " gives 42, while "42x", an empty field or an
        // out-of-range value gives 0 with *lpTrans FALSE.
        if (error != std::errc() || stop != end || begin == end)
            return 0;
        result = static_cast<UINT>(value);
    } else {
        // Unsigned from_chars takes no minus sign, so "-5" fails here and answers 0.
        const auto [stop, error] = std::from_chars(begin, end, result);
        if (error != std::errc() || stop != end || begin == end)
            return 0;
    }
    if (lpTrans)
        *lpTrans = TRUE;
    return result;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Every id in the inclusive range gets a state; an nIDCheckButton outside the range unchecks
    // them all.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* control = GetDlgItem(nID);
    return control ? control->SendMessage(message, wParam, lParam) : 0;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // Replaces the parent's control nID in place: its geometry, style, text, focus and stacking
    // are read, it is destroyed, and this window is created with the same id. Answers TRUE at once
    // when this already is that control.
    if (!pParent)
        return FALSE;
    CWnd* old = pParent->GetDlgItem(static_cast<int>(nID));
    if (!old || !old->GetWidget() || !pParent->GetWidget())
        return FALSE;
    if (old == this)
        return TRUE;
    if (m_hWnd)
        return FALSE;
    QWidget* oldWidget = old->GetWidget();
    const QRect geometry(oldWidget->mapTo(pParent->GetWidget(), QPoint(0, 0)), oldWidget->size());
    // Visibility and enabled state come from the widget, since ModifyStyle never changes those
    // bits.
    DWORD style = old->GetStyle() & ~(WS_VISIBLE | WS_DISABLED);
    if (!oldWidget->isHidden())
        style |= WS_VISIBLE;
    if (!oldWidget->isEnabled())
        style |= WS_DISABLED;
    const DWORD exStyle = old->GetExStyle();
    CString text;
    old->GetWindowText(text);
    QWidget* focus = oldWidget->window()->focusWidget();
    // Focus on a widget inside the old control counts too, so the new window takes the focus
    // afterwards.
    const bool hadFocus = focus && (focus == oldWidget || oldWidget->isAncestorOf(focus));
    CWnd* following = old->GetWindow(GW_HWNDNEXT);
    const HWND followingHandle = following ? following->GetSafeHwnd() : nullptr;

    old->DestroyWindow();
    const CRect rect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                     geometry.top() + geometry.height());
    if (!Create(nullptr, text, style, rect, pParent, nID))
        return FALSE;
    ModifyStyleEx(0, exStyle);
    // The new window takes the old one's place in the z order and so in the tab order.
    if (CWnd* next = FromHandle(followingHandle); next && next->GetWidget() && GetWidget())
        GetWidget()->stackUnder(next->GetWidget());
    // Qt orders Tab by creation and this window was created last, so the chain is rebuilt from the
    // z order.
    RestoreTabOrder(*pParent);
    if (hadFocus)
        SetFocus();
    return TRUE;
}
