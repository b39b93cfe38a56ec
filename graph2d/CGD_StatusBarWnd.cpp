#include "graph2d/CGD_StatusBarWnd.h"

#include "platform/gdi/CDC.h"

#include <algorithm>

CGD_StatusBarWnd::CGD_StatusBarWnd()
{
    SetCaption("Status");
    SetResizable(FALSE);
    SetHasCloseButton(FALSE);
    SetVisibleFlag(TRUE);
    static_cast<void>(m_reserved);
}

void CGD_StatusBarWnd::SetProgress(int percent)
{
    m_progress = std::clamp(percent, 0, 100);
}

BOOL CGD_StatusBarWnd::Draw(CDC* dc)
{
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    const CSize text = dc->GetTextExtent(GetText());
    const CPoint at = GetPosition();
    SetWindowRect(at.x, at.y, at.x + text.cx + 100, at.y + text.cy + 35);
    const CRect rect = GetWindowRect();
    CRect bar(rect.left + 2, rect.bottom - 10, rect.left + (rect.Width() * m_progress + 1) / 100, rect.bottom - 2);
    bar.NormalizeRect();
    dc->FillSolidRect(&rect, RGB(255, 255, 255));
    dc->DrawFocusRect(&bar);
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(&bar, RGB(255, 0, 0));
    DrawCaption(dc, GetCaption(), FALSE);
    dc->TextOut(rect.left + 10, rect.top + 20, GetText());
    dc->DrawFocusRect(&rect);
    dc->SelectObject(previousFont);
    return TRUE;
}
