// The control's window: the strip buttons' notifications, menu hints, the keyboard, the cursor over the
// views and the framework's overrides; its commands go to its commands object first.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CRegistryKey.h"
#include "trivista/ToolResources.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SysColors.h"

namespace trivista {

namespace {

void WriteRegistryDWord(const char* name, LONG value)
{
    CRegistryKey key;
    if (key.Open(CString()))
        key.SetDWord(name, static_cast<DWORD>(value));
}

// Runs the update handlers for the menu and every popup in it.
void UpdateMenuTree(CMenu& menu, CCmdTarget* target)
{
    vell::UpdateMenuCommands(menu, target, FALSE);
    for (int index = 0; index < menu.GetMenuItemCount(); ++index) {
        if (CMenu* popup = menu.GetSubMenu(index))
            UpdateMenuTree(*popup, target);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CUI_TrivistaCtrl, COleControl)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_PALETTE_LOAD, OnLoadPalette)
    ON_COMMAND(ID_PALETTE_SAVE, OnSavePalette)
    ON_COMMAND(ID_PALETTE_EDIT, OnEditPalette)
    ON_COMMAND(ID_CONTROL_PROPERTIES, OnControlProperties)
    ON_COMMAND(ID_PRINT, Print)
    ON_COMMAND(ID_PRINT_SETUP, OnPrintSetup)
    ON_COMMAND(ID_COPY_CLIPBOARD, OnCopyToClipboard)
    ON_COMMAND(ID_EXPORT_BMP, OnExportBMP)
    ON_COMMAND(ID_EXPORT_EMF, OnExportEMF)
END_MESSAGE_MAP()

BOOL CUI_TrivistaCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (m_Commands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return COleControl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CUI_TrivistaCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TOOLSCTRL_CLICKED:
    case WM_TOOLSCTRL_MOVED:
        OnStripNotification(message, wParam);
        break;
    case WM_INITMENUPOPUP:
        UpdateMenuBeforeShow(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_MENUSELECT: {
        const LRESULT result = COleControl::WindowProc(message, wParam, lParam);
        OnMenuSelect(LOWORD(wParam));
        return result;
    }
    default:
        break;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}

BOOL CUI_TrivistaCtrl::OnStripNotification(UINT message, WPARAM id)
{
    CToolsCtrl* strip = id == kLegendStripId ? &m_LegendStrip : id == kMenuStripId ? &m_MenuStrip : nullptr;
    if (!strip)
        return FALSE;
    if (message == WM_TOOLSCTRL_MOVED) {
        OnStripMoved(*strip);
        return TRUE;
    }
    if (strip != &m_LegendStrip)
        return TRUE;
    // A click on the legend button slides an auto-hiding legend out, and shows a pinned one that is
    // hidden; a pinned legend that shows stays.
    if (m_Settings.m_bAutoHideLegend) {
        ToggleLegend();
        return TRUE;
    }
    if (m_Legend.GetSafeHwnd() && !m_Legend.IsWindowVisible())
        m_Legend.SetAnchor(m_Settings.m_rcLegend.left, m_Settings.m_rcLegend.top);
    return TRUE;
}

void CUI_TrivistaCtrl::OnStripMoved(CToolsCtrl& strip)
{
    CRect rect;
    strip.GetWindowRect(&rect);
    ScreenToClient(&rect);
    const bool legend = &strip == &m_LegendStrip;
    WriteRegistryDWord(legend ? "LegendControlTop" : "MenuControlTop", rect.top);
    WriteRegistryDWord(legend ? "LegendControlLeft" : "MenuControlLeft", rect.left);
    (legend ? m_Settings.m_ptLegendStrip : m_Settings.m_ptMenuStrip) = POINT{rect.left, rect.top};
}

void CUI_TrivistaCtrl::OnMenuSelect(UINT item)
{
    if (!m_HintText.GetSafeHwnd())
        return;
    CString text = CTrivistaCtrlApp::Instance().LoadString(item);
    if (text.IsEmpty() && item >= ID_TOOL_ZOOM && item <= ID_TOOL_LEGEND)
        text = trivista::LoadCommandString(item);
    m_HintText.SetWindowText(text);
}

void CUI_TrivistaCtrl::UpdateMenuBeforeShow(HMENU handle)
{
    if (!handle)
        return;
    CMenu menu;
    menu.Attach(handle);
    UpdateMenuTree(menu, this);
    menu.Detach();
}

void CUI_TrivistaCtrl::OnAboutBox()
{
    CDialog about(IDD_ABOUTBOX, this);
    about.DoModal();
}

BOOL CUI_TrivistaCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_hAccel && GetSafeHwnd())
        ::TranslateAccelerator(GetSafeHwnd(), m_hAccel, pMsg);
    return COleControl::PreTranslateMessage(pMsg);
}

void CUI_TrivistaCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_ToolManager.OnKeyDown(nChar);
    if (nChar == VK_APPS) {
        // The control menu answers the key: the default handling would ask for the context menu,
        // which is the tool menu, as well.
        m_Commands.OnControlMenu();
        return;
    }
    COleControl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CUI_TrivistaCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_ToolManager.OnKeyUp(nChar);
    COleControl::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CUI_TrivistaCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The current tool's cursor shows over the views only; the strips, the legend and the info
    // window keep their own.
    if (pWnd && (pWnd == &m_2DView || pWnd == &m_3DView)) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CUI_TrivistaCtrl::OnEraseBkgnd(CDC* pDC)
{
    // Only gaps the views and strips leave show this.
    if (pDC) {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}

void CUI_TrivistaCtrl::OnResetState()
{
    COleControl::OnResetState();
}

int CUI_TrivistaCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    OnActivateInPlace(TRUE, nullptr);
    return COleControl::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// The strips belong to the control's window, not to the container's frame: activation leaves them.
void CUI_TrivistaCtrl::OnShowToolBars()
{
    COleControl::OnShowToolBars();
}

void CUI_TrivistaCtrl::OnHideToolBars()
{
    COleControl::OnHideToolBars();
}

} // namespace trivista
