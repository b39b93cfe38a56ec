/*
 * Draws the status window: a white box sized to the text in the caption font, the caption and text
 * over it, and a red bar whose length follows the percentage SetProgress keeps between 0 and 100.
 */
#include "graph2d/CGD_StatusBarWnd.h"

#include "platform/gdi/CDC.h"

#include <algorithm>

namespace graph2d {

CGD_StatusBarWnd::CGD_StatusBarWnd()
{
    SetCaption("Status");
    SetResizable(FALSE);
    SetHasCloseButton(FALSE);
    SetVisibleFlag(TRUE);
}

void CGD_StatusBarWnd::SetProgress(int percent)
{
    m_progress = std::clamp(percent, 0, 100);
}

BOOL CGD_StatusBarWnd::Draw(CDC* dc)
{
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    const CRect rect = FitToText(dc, 100, 35);
    // The bar's right edge is rect.left + (Width * percent + 1) / 100: a 200-pixel box at 50
    // percent gives (10000 + 1) / 100 = 100, so the bar ends 100 pixels right of rect.left.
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

} // namespace graph2d
