// The control's commands and the window set the View commands show and hide.
#include "trivista/control/CUI_TrivistaCommands.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/control/CMessageBoxExt.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/base/UiServices.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Menu.h"

namespace trivista {

namespace {

// Prompt for OnLoadData when a data set is already active: Yes loads into that set, No loads a new
// set beside it.
constexpr const char* kReplaceActiveText = "Replace active graph object?";

// Reads only the window's own WS_VISIBLE style bit. Callers check GetSafeHwnd first wherever the
// window may not exist yet.
BOOL IsShown(const CWnd& window)
{
    return (window.GetStyle() & WS_VISIBLE) != 0;
}

// Does nothing for a window without a handle, so applying a set before the windows exist leaves
// them untouched.
void ShowOrHide(CWnd& window, BOOL show)
{
    if (window.GetSafeHwnd())
        window.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

// Every update handler below takes an ID, so a menu or strip item is enabled and checked by what
// this map routes to.
BEGIN_MESSAGE_MAP(CUI_TrivistaCommands, CCmdTarget)
    ON_COMMAND(105, OnControlMenu)
    ON_COMMAND(ID_LOAD_DATA, OnLoadData)
    ON_COMMAND(ID_SAVE_DATA, OnSaveData)
    // Both share numbers with the tool range, so they come before it.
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
    ON_UPDATE_COMMAND_UI(ID_SERIALIZE_SAVE, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI(ID_SAVE_DATA, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ZOOM, ID_EXTERNAL_RESAMPLING, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PRINT, ID_COPY_CLIPBOARD, OnUpdateNeedsData)
    ON_UPDATE_COMMAND_UI(ID_TOOL_GRID, OnUpdateGridLegend)
    ON_UPDATE_COMMAND_UI(ID_TOOL_LEGEND, OnUpdateGridLegend)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TITLE, OnUpdateViewTitle)
    ON_UPDATE_COMMAND_UI(ID_TOOL_INFO, OnUpdateViewInfoWindow)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LEGEND, OnUpdateViewLegend)
    ON_UPDATE_COMMAND_UI(ID_VIEW_NAVIGATOR, OnUpdateViewNavigator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MAXIMIZE, OnUpdateViewMaximize)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUSBAR, OnUpdateViewStatusBar)
END_MESSAGE_MAP()

CUI_TrivistaCommands::CUI_TrivistaCommands(CUI_TrivistaCtrl& control) : m_control(control) {}

CUI_TrivistaCommands::~CUI_TrivistaCommands() = default;

// ---- the window set -----------------------------------------------------------------------

void CUI_TrivistaCommands::SaveWindowSet(CUI_WindowSet* out)
{
    // A window that does not exist yet counts as its setting says, or as shown.
    CUI_WindowSet set;
    set.title = m_control.TitleText().GetSafeHwnd() ? IsShown(m_control.TitleText()) : TRUE;
    set.infoBar = m_control.HintText().GetSafeHwnd() ? IsShown(m_control.HintText()) : TRUE;
    const CUI_TrivistaSettings& settings = m_control.Settings();
    // Title, info bar and navigator fall back to shown when their window is missing. Info window
    // and legend fall back to their settings flags.
    set.infoWindow = m_control.InfoWnd().GetSafeHwnd() ? IsShown(m_control.InfoWnd()) : settings.m_bInfoVisible;
    set.legend = m_control.Legend().GetSafeHwnd() ? IsShown(m_control.Legend()) : settings.m_bLegendVisible;
    // The navigator is judged by the 3D view's own flag, not by a window style.
    set.navigator = m_control.View3D().GetSafeHwnd() ? m_control.View3D().IsNavigatorVisible() : TRUE;
    // With an out pointer only the caller's set is filled. With null the snapshot replaces the
    // stored record, which is created on first use.
    if (out) {
        *out = set;
        return;
    }
    if (!m_pWindowSet)
        m_pWindowSet = std::make_unique<CUI_WindowSet>();
    *m_pWindowSet = set;
}

void CUI_TrivistaCommands::RestoreWindowSet(const CUI_WindowSet* set)
{
    // Null means bring back the stored record. If none was ever stored, the current state is
    // recorded instead and nothing is shown or hidden.
    if (!set) {
        if (!m_pWindowSet) {
            SaveWindowSet(nullptr);
            return;
        }
        set = m_pWindowSet.get();
    }
    // The title flag also drives the menu strip and the legend strip, so the three always show or
    // hide together.
    ShowTitleStrip(set->title);
    ShowOrHide(m_control.HintText(), set->infoBar);
    ShowOrHide(m_control.InfoWnd(), set->infoWindow);
    // The layout shows the info window by this flag; it follows what the set shows.
    if (m_control.InfoWnd().GetSafeHwnd())
        m_control.Settings().m_bInfoVisible = set->infoWindow;
    ShowOrHide(m_control.Legend(), set->legend);
    if (m_control.View3D().GetSafeHwnd())
        m_control.View3D().ShowNavigator(set->navigator);
}

void CUI_TrivistaCommands::ShowTitleStrip(BOOL show)
{
    ShowOrHide(m_control.TitleText(), show);
    ShowOrHide(m_control.MenuStrip(), show);
    ShowOrHide(m_control.LegendStrip(), show);
}

// Read, modify, write: snapshot the live windows, change the flags named by wndWindows, apply the
// set, then lay out again. The stored record is not touched.
void CUI_TrivistaCommands::ShowWindows(long wndWindows, BOOL bVisible)
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    set.Set(wndWindows, bVisible);
    RestoreWindowSet(&set);
    m_control.SetViewMode(0, 0, 0);
}

// Reports the live windows, not the stored record, and leaves that record as it is.
long CUI_TrivistaCommands::GetWindowsVisible()
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    return set.Mask();
}

// Starts from a default-constructed set, so windows outside the mask take that set's values rather
// than their current state.
void CUI_TrivistaCommands::SetWindowsVisible(long windows)
{
    CUI_WindowSet set;
    set.Set(windows, TRUE);
    RestoreWindowSet(&set);
    m_control.SetViewMode(0, 0, 0);
}

// ---- the View commands --------------------------------------------------------------------

void CUI_TrivistaCommands::OnViewMode(UINT id)
{
    // Any ID other than ID_VIEW_3D selects mode 0.
    m_control.SwitchView(id == ID_VIEW_3D ? 1 : 0);
}

void CUI_TrivistaCommands::OnUpdateViewMode(CCmdUI* pCmdUI)
{
    const int mode = pCmdUI->m_nID == ID_VIEW_3D ? 1 : 0;
    // Mode 1 is the 3D item. It is disabled without a 3D engine, while this handler never disables
    // the 2D item.
    pCmdUI->SetRadio(m_control.ViewMode() == mode);
    if (mode == 1)
        pCmdUI->Enable(m_control.Engine().Draw3D() != nullptr);
}

void CUI_TrivistaCommands::OnViewTitle()
{
    // Toggles by the title text alone. The record is refreshed afterwards, so a later
    // maximize-and-restore brings back the new state.
    ShowTitleStrip(!IsShown(m_control.TitleText()));
    SaveWindowSet(nullptr);
    m_control.SetViewMode(0, 0, 0);
}

void CUI_TrivistaCommands::OnViewInfoWindow()
{
    // The toggle comes first, so the stored record holds the state after it. The same order is
    // used for the legend.
    m_control.ToggleInfoWindow();
    SaveWindowSet(nullptr);
}

void CUI_TrivistaCommands::OnViewLegend()
{
    m_control.ToggleLegend();
    SaveWindowSet(nullptr);
}

void CUI_TrivistaCommands::OnViewNavigator()
{
    // Acts only in 3D mode with a 3D view window.
    if (m_control.ViewMode() != 1 || !m_control.View3D().GetSafeHwnd())
        return;
    // Here the record is taken before the toggle, so it holds the navigator's previous state.
    SaveWindowSet(nullptr);
    m_control.View3D().ShowNavigator(!m_control.View3D().IsNavigatorVisible());
}

void CUI_TrivistaCommands::OnViewStatusBar()
{
    ShowOrHide(m_control.HintText(), !IsShown(m_control.HintText()));
    SaveWindowSet(nullptr);
    m_control.SetViewMode(0, 0, 0);
}

void CUI_TrivistaCommands::OnViewMaximize()
{
    CUI_WindowSet current;
    SaveWindowSet(&current);
    // A second maximize, with everything hidden, restores the stored record. The first one stores
    // the current set, shows the hint, and applies a default-constructed set.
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
    // Every branch ends with a new layout for the changed windows.
    m_control.SetViewMode(0, 0, 0);
}

void CUI_TrivistaCommands::OnUpdateViewTitle(CCmdUI* pCmdUI)
{
    // A missing window reads unchecked here, unlike SaveWindowSet's fallback to shown.
    pCmdUI->SetCheck(m_control.TitleText().GetSafeHwnd() && IsShown(m_control.TitleText()));
}

void CUI_TrivistaCommands::OnUpdateViewInfoWindow(CCmdUI* pCmdUI)
{
    // Goes through SaveWindowSet so a missing info window is checked by its settings flag.
    CUI_WindowSet set;
    SaveWindowSet(&set);
    pCmdUI->SetCheck(set.infoWindow);
}

void CUI_TrivistaCommands::OnUpdateViewLegend(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_control.Legend().GetSafeHwnd() && IsShown(m_control.Legend()));
}

void CUI_TrivistaCommands::OnUpdateViewNavigator(CCmdUI* pCmdUI)
{
    const BOOL in3D = m_control.ViewMode() == 1 && m_control.View3D().GetSafeHwnd();
    pCmdUI->Enable(in3D);
    pCmdUI->SetCheck(in3D && m_control.View3D().IsNavigatorVisible());
}

void CUI_TrivistaCommands::OnUpdateViewMaximize(CCmdUI* pCmdUI)
{
    CUI_WindowSet set;
    SaveWindowSet(&set);
    pCmdUI->SetCheck(set.AllHidden());
}

void CUI_TrivistaCommands::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_control.HintText().GetSafeHwnd() && IsShown(m_control.HintText()));
}

// ---- the control menu and the data commands -----------------------------------------------

void CUI_TrivistaCommands::OnControlMenu()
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
    // GetWindowRect gives screen coordinates. The popup opens under the menu strip's left edge
    // when the strip shows, otherwise 5 pixels inside the control's top-left corner.
    if (m_control.MenuStrip().GetSafeHwnd() && IsShown(m_control.MenuStrip())) {
        m_control.MenuStrip().GetWindowRect(&rect);
        at = CPoint(rect.left, rect.bottom);
    } else {
        m_control.GetWindowRect(&rect);
        at = CPoint(rect.left + 5, rect.top + 5);
    }
    // Commands from the popup go to the control, whose OnCommand handles the graph load and save
    // items itself.
    popup->TrackPopupMenu(0, at.x, at.y, &m_control);
    menu.DestroyMenu();
}

void CUI_TrivistaCommands::OnLoadData()
{
    // With no active set the load always adds a new one. Only a newly added set gets a legend
    // item; loading into the active set keeps the existing item.
    bool addNew = m_control.GetGraphObjectList()->GetActive() == nullptr;
    if (!addNew) {
        if (::MessageBox(m_control.GetSafeHwnd(), kReplaceActiveText, nullptr, MB_YESNO) == IDYES)
            m_control.GetGraphObjectList()->LoadIntoActive();
        else
            addNew = true;
    }
    if (addNew) {
        if (CGD_GraphObject* set = m_control.GetGraphObjectList()->LoadNew())
            m_control.Legend().AddItem(set);
    }
    // Redraws even when LoadNew returns null.
    m_control.Redraw(TRUE);
}

void CUI_TrivistaCommands::OnSaveData()
{
    m_control.GetGraphObjectList()->SaveActiveAs();
}

void CUI_TrivistaCommands::OnExternalResampling()
{
    m_control.OnExternalResampling();
}

void CUI_TrivistaCommands::OnToolCommand(UINT id)
{
    // The command ID picks the tool.
    m_control.GetToolManager()->SelectTool(0, 0, id);
}

void CUI_TrivistaCommands::OnUpdateNeedsData(CCmdUI* pCmdUI)
{
    // Every data-dependent command is disabled while no set is active. The mesh item is also
    // checked by the active set's mesh-lines flag.
    CGD_GraphObject* active = m_control.GetGraphObjectList()->GetActive();
    pCmdUI->Enable(active != nullptr);
    if (pCmdUI->m_nID == ID_TOOL_MESH)
        pCmdUI->SetCheck(active && active->m_bMeshLines ? 1 : 0);
}

void CUI_TrivistaCommands::OnUpdateGridLegend(CCmdUI* pCmdUI)
{
    // Grid and legend stay enabled without data. Only the grid gets a check mark.
    pCmdUI->Enable(TRUE);
    if (pCmdUI->m_nID == ID_TOOL_GRID)
        pCmdUI->SetCheck(m_control.GetShowGrid() ? 1 : 0);
}

} // namespace trivista
