// The control's window set (which optional windows show), its menu and accelerator commands, the
// strip buttons' notifications, the keyboard and the cursor over the views.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "trivista/ToolResources.h"
#include "trivista/control/CMessageBoxExt.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/base/UiServices.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SysColors.h"

namespace trivista {

namespace {

constexpr const char* kReplaceActiveText = "Replace active graph object?";

BOOL IsShown(const CWnd& window)
{
    return (window.GetStyle() & WS_VISIBLE) != 0;
}

void ShowOrHide(CWnd& window, BOOL show)
{
    if (window.GetSafeHwnd())
        window.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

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
    ON_COMMAND(105, OnControlMenu)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_LOAD_DATA, OnLoadData)
    ON_COMMAND(ID_SAVE_DATA, OnSaveData)
    ON_COMMAND(ID_EXTERNAL_RESAMPLING, OnExternalResampling)
    ON_COMMAND(ID_TOOL_INFO, OnViewInfoWindow)
    ON_COMMAND_RANGE(ID_TOOL_ZOOM, ID_TOOL_LEGEND, OnToolCommand)
    ON_COMMAND_RANGE(ID_VIEW_2D, ID_VIEW_3D, OnViewMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_2D, ID_VIEW_3D, OnUpdateViewMode)
    ON_COMMAND(ID_VIEW_TITLE, OnViewTitle)
    ON_COMMAND(ID_VIEW_LEGEND, OnViewLegend)
    ON_COMMAND(ID_VIEW_NAVIGATOR, OnViewNavigator)
    ON_COMMAND(ID_VIEW_MAXIMIZE, OnViewMaximize)
    ON_COMMAND(ID_VIEW_STATUSBAR, OnViewStatusBar)
    ON_COMMAND(ID_PALETTE_LOAD, OnLoadPalette)
    ON_COMMAND(ID_PALETTE_SAVE, OnSavePalette)
    ON_COMMAND(ID_PALETTE_EDIT, OnEditPalette)
    ON_COMMAND(ID_CONTROL_PROPERTIES, OnControlProperties)
    ON_UPDATE_COMMAND_UI(ID_SERIALIZE_SAVE, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI(ID_SAVE_DATA, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ZOOM, ID_EXTERNAL_RESAMPLING, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PRINT, ID_COPY_CLIPBOARD, OnUpdateNeedsData)
    ON_COMMAND(ID_PRINT, Print)
    ON_COMMAND(ID_PRINT_SETUP, OnPrintSetup)
    ON_COMMAND(ID_COPY_CLIPBOARD, OnCopyToClipboard)
    ON_COMMAND(ID_EXPORT_BMP, OnExportBMP)
    ON_COMMAND(ID_EXPORT_EMF, OnExportEMF)
    ON_UPDATE_COMMAND_UI(ID_TOOL_GRID, OnUpdateGridLegend)
    ON_UPDATE_COMMAND_UI(ID_TOOL_LEGEND, OnUpdateGridLegend)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TITLE, OnUpdateViewTitle)
    ON_UPDATE_COMMAND_UI(ID_TOOL_INFO, OnUpdateViewInfoWindow)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LEGEND, OnUpdateViewLegend)
    ON_UPDATE_COMMAND_UI(ID_VIEW_NAVIGATOR, OnUpdateViewNavigator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MAXIMIZE, OnUpdateViewMaximize)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUSBAR, OnUpdateViewStatusBar)
END_MESSAGE_MAP()

// ---- the window set -----------------------------------------------------------------------

void CUI_TrivistaCtrl::SaveWindowSet(CUI_WindowSet* out)
{
    // A window that does not exist yet counts as its setting says, or as shown.
    CUI_WindowSet set;
    set.title = m_TitleText.GetSafeHwnd() ? IsShown(m_TitleText) : TRUE;
    set.infoBar = m_HintText.GetSafeHwnd() ? IsShown(m_HintText) : TRUE;
    set.infoWindow = m_InfoWnd.GetSafeHwnd() ? IsShown(m_InfoWnd) : m_bInfoVisible;
    set.legend = m_Legend.GetSafeHwnd() ? IsShown(m_Legend) : m_bLegendVisible;
    set.navigator = m_3DView.GetSafeHwnd() ? m_3DView.IsNavigatorVisible() : TRUE;
    if (out) {
        *out = set;
        return;
    }
    if (!m_pWindowSet)
        m_pWindowSet = std::make_unique<CUI_WindowSet>();
    *m_pWindowSet = set;
}

void CUI_TrivistaCtrl::RestoreWindowSet(const CUI_WindowSet* set)
{
    if (!set) {
        if (!m_pWindowSet) {
            SaveWindowSet(nullptr);
            return;
        }
        set = m_pWindowSet.get();
    }
    ShowTitleStrip(set->title);
    ShowOrHide(m_HintText, set->infoBar);
    ShowOrHide(m_InfoWnd, set->infoWindow);
    // The layout shows the info window by this flag; it follows what the set shows.
    if (m_InfoWnd.GetSafeHwnd())
        m_bInfoVisible = set->infoWindow;
    ShowOrHide(m_Legend, set->legend);
    if (m_3DView.GetSafeHwnd())
        m_3DView.ShowNavigator(set->navigator);
}

void CUI_TrivistaCtrl::ShowTitleStrip(BOOL show)
{
    ShowOrHide(m_TitleText, show);
    ShowOrHide(m_MenuStrip, show);
    ShowOrHide(m_LegendStrip, show);
}

void CUI_TrivistaCtrl::ShowWindows(long wndWindows, BOOL bVisible)
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    set.Set(wndWindows, bVisible);
    RestoreWindowSet(&set);
    SetViewMode(0, 0, 0);
}

long CUI_TrivistaCtrl::GetWindowsVisible()
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    return set.Mask();
}

void CUI_TrivistaCtrl::SetWindowsVisible(long windows)
{
    CUI_WindowSet set;
    set.Set(windows, TRUE);
    RestoreWindowSet(&set);
    SetViewMode(0, 0, 0);
}

// ---- the View commands --------------------------------------------------------------------

void CUI_TrivistaCtrl::OnViewMode(UINT id)
{
    SwitchView(id == ID_VIEW_3D ? 1 : 0);
}

void CUI_TrivistaCtrl::OnUpdateViewMode(CCmdUI* pCmdUI)
{
    const int mode = pCmdUI->m_nID == ID_VIEW_3D ? 1 : 0;
    pCmdUI->SetRadio(m_nViewMode == mode);
    if (mode == 1)
        pCmdUI->Enable(m_Engine.Draw3D() != nullptr);
}

void CUI_TrivistaCtrl::OnViewTitle()
{
    ShowTitleStrip(!IsShown(m_TitleText));
    SaveWindowSet(nullptr);
    SetViewMode(0, 0, 0);
}

void CUI_TrivistaCtrl::OnViewInfoWindow()
{
    ToggleInfoWindow();
    SaveWindowSet(nullptr);
}

void CUI_TrivistaCtrl::OnViewLegend()
{
    ToggleLegend();
    SaveWindowSet(nullptr);
}

void CUI_TrivistaCtrl::OnViewNavigator()
{
    if (m_nViewMode != 1 || !m_3DView.GetSafeHwnd())
        return;
    SaveWindowSet(nullptr);
    m_3DView.ShowNavigator(!m_3DView.IsNavigatorVisible());
}

void CUI_TrivistaCtrl::OnViewStatusBar()
{
    ShowOrHide(m_HintText, !IsShown(m_HintText));
    SaveWindowSet(nullptr);
    SetViewMode(0, 0, 0);
}

void CUI_TrivistaCtrl::OnViewMaximize()
{
    CUI_WindowSet current;
    SaveWindowSet(&current);
    if (current.AllHidden()) {
        RestoreWindowSet(nullptr);
    } else {
        // What shows now is what the next maximize brings back; a record left from an earlier
        // window command, or none at all, would lose windows shown since.
        SaveWindowSet(nullptr);
        ShowMessageBoxResource(MAKEINTRESOURCE(IDR_FULL_VIEW_HINT), RT_RCDATA);
        const CUI_WindowSet none;
        RestoreWindowSet(&none);
    }
    SetViewMode(0, 0, 0);
}

void CUI_TrivistaCtrl::OnUpdateViewTitle(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_TitleText.GetSafeHwnd() && IsShown(m_TitleText));
}

void CUI_TrivistaCtrl::OnUpdateViewInfoWindow(CCmdUI* pCmdUI)
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    pCmdUI->SetCheck(set.infoWindow);
}

void CUI_TrivistaCtrl::OnUpdateViewLegend(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_Legend.GetSafeHwnd() && IsShown(m_Legend));
}

void CUI_TrivistaCtrl::OnUpdateViewNavigator(CCmdUI* pCmdUI)
{
    const BOOL in3D = m_nViewMode == 1 && m_3DView.GetSafeHwnd();
    pCmdUI->Enable(in3D);
    pCmdUI->SetCheck(in3D && m_3DView.IsNavigatorVisible());
}

void CUI_TrivistaCtrl::OnUpdateViewMaximize(CCmdUI* pCmdUI)
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    pCmdUI->SetCheck(set.AllHidden());
}

void CUI_TrivistaCtrl::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_HintText.GetSafeHwnd() && IsShown(m_HintText));
}

// ---- strip buttons and menu hints ---------------------------------------------------------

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
    if (m_bAutoHideLegend) {
        ToggleLegend();
        return TRUE;
    }
    if (m_Legend.GetSafeHwnd() && !m_Legend.IsWindowVisible())
        m_Legend.SetAnchor(m_rcLegend.left, m_rcLegend.top);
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
    (legend ? m_ptLegendStrip : m_ptMenuStrip) = POINT{rect.left, rect.top};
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

// ---- commands -----------------------------------------------------------------------------

void CUI_TrivistaCtrl::OnControlMenu()
{
    CMenu menu;
    {
        const ControlResourceScope resources;
        if (!menu.LoadMenu(IDR_CONTROL_MENU))
            return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CRect rect;
    CPoint at;
    if (m_MenuStrip.GetSafeHwnd() && IsShown(m_MenuStrip)) {
        m_MenuStrip.GetWindowRect(&rect);
        at = CPoint(rect.left, rect.bottom);
    } else {
        GetWindowRect(&rect);
        at = CPoint(rect.left + 5, rect.top + 5);
    }
    popup->TrackPopupMenu(0, at.x, at.y, this);
    menu.DestroyMenu();
}

void CUI_TrivistaCtrl::OnAboutBox()
{
    CDialog about(IDD_ABOUTBOX, this);
    about.DoModal();
}

void CUI_TrivistaCtrl::OnLoadData()
{
    bool addNew = m_GraphObjects.GetActive() == nullptr;
    if (!addNew) {
        if (::MessageBox(GetSafeHwnd(), kReplaceActiveText, nullptr, MB_YESNO) == IDYES)
            m_GraphObjects.LoadIntoActive();
        else
            addNew = true;
    }
    if (addNew) {
        if (CGD_GraphObject* set = m_GraphObjects.LoadNew())
            m_Legend.AddItem(set);
    }
    Redraw(TRUE);
}

void CUI_TrivistaCtrl::OnSaveData()
{
    m_GraphObjects.SaveActiveAs();
}

void CUI_TrivistaCtrl::OnToolCommand(UINT id)
{
    m_ToolManager.SelectTool(0, 0, id);
}

void CUI_TrivistaCtrl::OnUpdateNeedsData(CCmdUI* pCmdUI)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    pCmdUI->Enable(active != nullptr);
    if (pCmdUI->m_nID == ID_TOOL_MESH)
        pCmdUI->SetCheck(active && active->m_bMeshLines ? 1 : 0);
}

void CUI_TrivistaCtrl::OnUpdateGridLegend(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    if (pCmdUI->m_nID == ID_TOOL_GRID)
        pCmdUI->SetCheck(m_bGrid ? 1 : 0);
}

// ---- keyboard, cursor and framework overrides ---------------------------------------------

BOOL CUI_TrivistaCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_hAccel && GetSafeHwnd())
        ::TranslateAccelerator(GetSafeHwnd(), m_hAccel, pMsg);
    return COleControl::PreTranslateMessage(pMsg);
}

void CUI_TrivistaCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_ToolManager.OnKeyDown(nChar);
    if (nChar == VK_APPS)
        OnControlMenu();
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
