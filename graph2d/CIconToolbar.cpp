#include "graph2d/CIconToolbar.h"

#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/KeptLink.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/PopupInput.h"

#include <algorithm>

namespace graph2d {

CIconToolbar::~CIconToolbar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CIconToolbar::SetControl(CVELL2dGraphControlCtrl* control)
{
    return KeepLink(m_control, control);
}

BOOL CIconToolbar::Create(CWnd* parent)
{
    // Placed in screen coordinates, so a top-level window owned by the parent's window rather than a
    // child inside it.
    constexpr DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, style, CRect(0, 0, 0, 0), parent, 0))
        return FALSE;
    m_parent = parent;
    return TRUE;
}

int CIconToolbar::GetColumnCount() const
{
    const int tools = m_tools ? m_tools->GetToolbarToolCount() : 0;
    return (tools + m_rows - 1) / m_rows;
}

CSize CIconToolbar::GetPaletteSize() const
{
    return CSize(GetColumnCount() * kCellPitch + kMargin, m_rows * kCellPitch + kMargin);
}

void CIconToolbar::PopupAt(int x, int y)
{
    if (!GetSafeHwnd())
        return;
    const CSize size = GetPaletteSize();
    CPoint topLeft(x - size.cx / 2, y - size.cy / 2);
    // A point at a window's edge (the keyboard asks at its top-left corner) would leave part of the
    // palette off the screen.
    const CRect screen = vell::WorkAreaAt(CPoint(x, y));
    if (!screen.IsRectEmpty()) {
        topLeft.x = std::clamp<int>(topLeft.x, screen.left, std::max<int>(screen.left, screen.right - size.cx));
        topLeft.y = std::clamp<int>(topLeft.y, screen.top, std::max<int>(screen.top, screen.bottom - size.cy));
    }
    SetWindowPos(nullptr, topLeft.x, topLeft.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate(TRUE);
    SetCapture();
    vell::TakeKeyboard(*this);
}

void CIconToolbar::Hide()
{
    if (!GetSafeHwnd())
        return;
    vell::ReleaseKeyboard(*this);
    ShowWindow(SW_HIDE);
}

void CIconToolbar::CloseWithoutChoice()
{
    ReleaseCapture();
    Hide();
}

void CIconToolbar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    // A two-pixel shadow along the right and bottom edges.
    dc.MoveTo(w - 3, 2);
    dc.LineTo(w - 3, h - 3);
    dc.LineTo(2, h - 3);
    dc.MoveTo(w - 2, 2);
    dc.LineTo(w - 2, h - 2);
    dc.LineTo(2, h - 2);
    if (!m_tools)
        return;
    const int columns = GetColumnCount();
    if (columns <= 0)
        return;
    for (int i = 0; i < m_tools->GetToolCount(); ++i) {
        const CGM_UserTool& tool = *m_tools->GetTool(i);
        if (!tool.IsToolbarTool())
            continue;
        const int left = (i % columns) * kCellPitch;
        const int top = (i / columns) * kCellPitch;
        const CRect cell(left, top, left + kCellSize, top + kCellSize);
        if (i == m_tools->GetActiveToolIndex())
            dc.FillSolidRect(&cell, kActiveCellColour);
        dc.Draw3dRect(&cell, kCellFrameColour, kCellFrameColour);
        if (HICON icon = tool.GetIcon())
            dc.DrawIcon(left, top, icon);
    }
}

void CIconToolbar::OnLButtonUp(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        CloseWithoutChoice();
        return;
    }
    const int columns = GetColumnCount();
    const int index = point.x / kCellPitch + columns * (point.y / kCellPitch);
    if (m_tools && index >= 0 && index < m_tools->GetToolbarToolCount()) {
        m_tools->SelectTool(index);
        ReleaseCapture();
    }
    Hide();
}

void CIconToolbar::OnRButtonUp(UINT, CPoint)
{
    CloseWithoutChoice();
}

void CIconToolbar::OnKeyDown(UINT, UINT, UINT)
{
    CloseWithoutChoice();
}

// The keys come to the palette whichever window has the focus; any of them closes it before a key
// table of the windows around it acts on it.
BOOL CIconToolbar::PreTranslateMessage(MSG* pMsg)
{
    const bool keyDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    if (!keyDown || pMsg->hwnd != GetSafeHwnd())
        return CWnd::PreTranslateMessage(pMsg);
    CloseWithoutChoice();
    return TRUE;
}

// Whoever takes the mouse away (a dialog that opens, another window's capture) ends the palette,
// which would otherwise keep the keys.
void CIconToolbar::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this && IsWindowVisible())
        Hide();
    CWnd::OnCaptureChanged(pWnd);
}

void CIconToolbar::OnMouseMove(UINT, CPoint)
{
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
}

BOOL CIconToolbar::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
    return TRUE;
}

} // namespace graph2d
