/*
 * Each layout reads the parent's client area and the window's rectangle in the parent's
 * coordinates. On its own first call it records the distances it will keep, then moves the window
 * with MoveWindow and repaints it.
 */
#include "dialogs/CUI_WndFlexResize.h"

#include <algorithm>

CUI_WndFlexResize::CUI_WndFlexResize(CWnd* pWnd, CWnd* pParent) : m_pWnd(pWnd), m_pParent(pParent) {}

bool CUI_WndFlexResize::ReadGeometry(CRect& client, CRect& window)
{
    if (m_pWnd == nullptr || !::IsWindow(m_pWnd->GetSafeHwnd()))
        return false;
    if (m_pParent == nullptr)
        m_pParent = m_pWnd->GetParent();
    if (m_pParent == nullptr)
        return false;
    m_pParent->GetClientRect(&client);
    m_pWnd->GetWindowRect(&window);
    m_pParent->ScreenToClient(&window);
    return true;
}

// Margins are the distances from each client edge to the matching window edge; with a client of
// 0..400 and a window of 10..390, both horizontal margins are 10.
void CUI_WndFlexResize::RecordMargins(const CRect& client, const CRect& window)
{
    m_nLeftMargin = window.left - client.left;
    m_nRightMargin = client.right - window.right;
    m_nTopMargin = window.top - client.top;
    m_nBottomMargin = client.bottom - window.bottom;
}

BOOL CUI_WndFlexResize::FitToParent()
{
    CRect client;
    CRect window;
    if (!ReadGeometry(client, window))
        return FALSE;
    if (m_bFirstFit) {
        m_bFirstFit = FALSE;
        RecordMargins(client, window);
    }
    const int x = m_nLeftMargin;
    const int y = m_nTopMargin;
    // The width keeps both recorded margins: with margins of 10 and a client now 600 wide, the
    // window goes to x 10 with width 580.
    m_pWnd->MoveWindow(x, y, client.right - m_nRightMargin - x - client.left,
                       client.bottom - m_nBottomMargin - y - client.top, TRUE);
    return TRUE;
}

BOOL CUI_WndFlexResize::Reposition()
{
    CRect client;
    CRect window;
    if (!ReadGeometry(client, window))
        return FALSE;
    if (m_bFirstReposition) {
        m_bFirstReposition = FALSE;
        RecordMargins(client, window);
        // Distance from the client's right edge to the window's left edge. Without KeepLeft the
        // window follows the right edge at its first width: recorded as 100 with a client right of
        // 400, x becomes 400 once the client is 500 wide.
        m_nRightEdge = client.right - window.left;
        m_nWidth = window.Width();
        m_nBottomEdge = client.bottom - window.top;
        m_nHeight = window.Height();
    }

    int x = client.right - m_nRightEdge - client.left;
    int width = m_nWidth;
    if (m_dwAnchor & KeepLeft) {
        x = m_nLeftMargin;
        if (m_dwAnchor & KeepRight)
            width = client.right - m_nRightMargin - x - client.left;
    }
    int y = client.bottom - m_nBottomEdge - client.top;
    int height = m_nHeight;
    if (m_dwAnchor & KeepTop) {
        y = m_nTopMargin;
        if (m_dwAnchor & KeepBottom)
            height = client.bottom - m_nBottomMargin - y - client.top;
    }
    // The clamp stops a shrinking parent from pushing the window past its first left or top, or
    // from making it smaller than its first size.
    if (m_bClamp) {
        x = std::max(x, m_nLeftMargin);
        width = std::max(width, m_nWidth);
        y = std::max(y, m_nTopMargin);
        height = std::max(height, m_nHeight);
    }
    m_pWnd->MoveWindow(x, y, width, height, TRUE);
    return TRUE;
}
