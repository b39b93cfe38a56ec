/*
 * Implements the tool manager: it owns the current tool, routes the control's mouse and key
 * messages to it and serves the tools. After Init, m_pCurrentTool points either at the member
 * select tool or at one heap tool from CreateTool. Only a heap tool is deleted, in
 * ReplaceCurrentTool or the destructor. Init must run first, since most paths use the host it
 * stores. Shift or Ctrl down remembers the checked menu item and switches to pan or zoom;
 * releasing the key, or a mouse move with neither modifier, selects the remembered command again
 * through SelectTool.
 */
#include "trivista/CGD_ToolManager.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_DiffTracerTool.h"
#include "trivista/CGD_LabelTool.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_MarkerTool.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CGD_PanTool.h"
#include "trivista/CGD_RegionTool.h"
#include "trivista/CGD_TracerTool.h"
#include "trivista/CGD_ZoomTool.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Wnd.h"

namespace trivista {

namespace {

constexpr UINT kToolTipId = 4;
constexpr DWORD kToolTipStyle = 0x54000080;

// Ids ZOOM through LABEL (32900 to 32906) have tool objects; MESH and the later ids are commands
// handled in SelectTool's switch.
bool IsToolId(UINT cmd)
{
    return cmd >= ID_TOOL_ZOOM && cmd <= ID_TOOL_LABEL;
}

void SetHwndText(HWND window, const CString& text)
{
    if (CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr)
        wnd->SetWindowText(text);
}

} // namespace

CGD_ToolManager::~CGD_ToolManager()
{
    // The position section is removed only if it was added and the info window and section handle
    // exist.
    if (m_bPositionAdded && m_pInfoWnd && m_PositionSection)
        m_pInfoWnd->RemoveSection(m_PositionSection);
    // The select tool is a member and must not be deleted.
    if (m_pCurrentTool != &m_SelectTool)
        delete m_pCurrentTool;
    m_pCurrentTool = nullptr;
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.DestroyWindow();
}

void CGD_ToolManager::Init(IGraphHost* host)
{
    m_pHost = host;
    m_pInfoWnd = host->GetInfoWindow();
    m_ToolMenu.SetOwnerWnd(host->GetHintTextHwnd());
    m_ToolMenu.CreateFromToolBar(IDR_TOOLBAR_TOOLS, host->GetCtrlHwnd(), 3);
    // The select tool reads the host in its SetManager, so m_pHost must be stored before this
    // call.
    m_SelectTool.SetManager(this, FALSE);
    m_pCurrentTool = &m_SelectTool;
    m_SelectTool.SetObjectManager(host->GetObjectManager());
    // The tooltip window is created only when the host has a control window; ShowToolTip checks
    // the handle for the case where it was not.
    if (CWnd* control = host->GetCtrlHwnd() ? CWnd::FromHandle(host->GetCtrlHwnd()) : nullptr) {
        m_ToolTip.Create(kToolTipStyle, RECT{100, 200, 200, 300}, control, kToolTipId);
        m_ToolTip.Hide();
    }
    AddPositionSection();
}

void CGD_ToolManager::AddPositionSection()
{
    // Without an info window the flag stays FALSE, and the position text goes to the hint static
    // instead.
    if (!m_pInfoWnd)
        return;
    m_pInfoWnd->AddSection(1, "Pos: X(-) Y(-) Z(-)", &m_PositionSection, 0);
    m_bPositionAdded = TRUE;
}

HWND CGD_ToolManager::HintStatic() const
{
    return m_pHost ? m_pHost->GetHintTextHwnd() : nullptr;
}

void CGD_ToolManager::SelectTool(int x, int y, UINT cmd)
{
    // cmd 0 shows the tool menu at (x, y) with refreshed enable states and takes the picked id; a
    // dismissed menu returns 0, and the call ends after the hint is cleared.
    if (cmd == 0) {
        UpdateToolMenu();
        const HWND owner = m_pHost ? m_pHost->GetCtrlHwnd() : nullptr;
        cmd = static_cast<UINT>(
            m_ToolMenu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, x, y, owner));
    }
    SetHwndText(HintStatic(), CString());
    if (cmd == 0)
        return;
    // Ctrl is read when the choice is made and passed to the new tool's SetManager.
    const BOOL ctrlHeld = (GetKeyState(static_cast<int>(VK_CONTROL)) & 0xFF00) == 0xFF00;
    if (IsToolId(cmd)) {
        ActivateTool(cmd, ctrlHeld);
        return;
    }
    switch (cmd) {
    case ID_TOOL_SELECT:
        // Choosing Select returns to the member select tool and deletes any heap tool.
        ResetTool();
        break;
    case ID_TOOL_MESH:
        m_pHost->ToggleMesh();
        break;
    case ID_TOOL_GRID:
        m_pHost->ToggleGrid();
        break;
    case ID_TOOL_INFO:
        m_pHost->ToggleInfoWindow();
        break;
    case ID_TOOL_LEGEND:
        m_pHost->ToggleLegend();
        break;
    default:
        break;
    }
}

CGD_Tool* CGD_ToolManager::CreateTool(UINT cmd)
{
    switch (cmd) {
    case ID_TOOL_ZOOM:
        return new CGD_ZoomTool;
    case ID_TOOL_PAN:
        return new CGD_PanTool;
    case ID_TOOL_MARKER:
        return new CGD_MarkerTool;
    case ID_TOOL_TRACER:
        return new CGD_TracerTool;
    case ID_TOOL_DIFFTRACER:
        return new CGD_DiffTracerTool;
    case ID_TOOL_REGION:
        return new CGD_RegionTool;
    case ID_TOOL_LABEL:
        return new CGD_LabelTool;
    default:
        return nullptr;
    }
}

// Deletes the previous tool unless it is the member select tool, so no caller may use the old
// pointer afterwards.
void CGD_ToolManager::ReplaceCurrentTool(CGD_Tool* tool)
{
    if (m_pCurrentTool != &m_SelectTool)
        delete m_pCurrentTool;
    m_pCurrentTool = tool;
}

void CGD_ToolManager::ActivateTool(UINT cmd, BOOL ctrlHeld)
{
    // An id without a tool object changes nothing: the current tool and the checked item stay.
    CGD_Tool* tool = CreateTool(cmd);
    if (!tool)
        return;
    ReplaceCurrentTool(tool);
    switch (cmd) {
    case ID_TOOL_ZOOM:
        m_pHost->SetResourceCursor(IDC_ZOOM_TOOL);
        break;
    case ID_TOOL_PAN:
        m_pHost->SetResourceCursor(IDC_PAN_TOOL);
        break;
    case ID_TOOL_TRACER:
        m_pHost->SetResourceCursor(IDC_TRACER_TOOL);
        break;
    case ID_TOOL_DIFFTRACER:
        m_pHost->SetResourceCursor(IDC_DIFFTRACER_TOOL);
        break;
    default:
        // The marker, region and label tools get the system cross.
        m_pHost->SetSystemCursor(kSystemCross);
        break;
    }
    m_ToolMenu.SetCheckedItem(cmd);
    // SetManager runs last, once the tool is current and checked, because a tool may end itself
    // there through ResetTool, which deletes it; nothing here touches the tool after this call.
    tool->SetManager(this, ctrlHeld);
}

void CGD_ToolManager::ResetTool()
{
    // The cursor and checked item return to the select state, and the select tool keeps its
    // earlier selection.
    ReplaceCurrentTool(&m_SelectTool);
    SetSystemCursor(kSystemArrow);
    m_ToolMenu.SetCheckedItem(ID_TOOL_SELECT);
}

void CGD_ToolManager::UpdateToolMenu()
{
    // ZOOM to SELECT, mesh included, are enabled first. With no active data set they are all
    // disabled and only Select is enabled again. In a 1D mode, marker, tracer, diff tracer, region
    // and label are disabled while zoom, pan and mesh stay enabled.
    for (UINT id = ID_TOOL_ZOOM; id <= ID_TOOL_SELECT; ++id)
        m_ToolMenu.EnableItem(id, TRUE);
    CGD_GraphObjectList* list = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
    CGD_GraphObject* active = list ? list->GetActive() : nullptr;
    if (!active) {
        for (UINT id = ID_TOOL_ZOOM; id <= ID_TOOL_SELECT; ++id)
            m_ToolMenu.EnableItem(id, FALSE);
    } else if (active->m_n1DMode > 0) {
        for (UINT id = ID_TOOL_MARKER; id <= ID_TOOL_LABEL; ++id)
            m_ToolMenu.EnableItem(id, FALSE);
    }
    m_ToolMenu.EnableItem(ID_TOOL_SELECT, TRUE);
}

void CGD_ToolManager::EndTemporaryTools()
{
    // Selects again the command that was checked when the modifier went down: Marker, for example,
    // gets a fresh marker tool, and Select goes through ResetTool. Both flags are cleared, so
    // releasing either key ends both.
    SelectTool(0, 0, m_nRememberedCmd);
    m_bShiftTemporary = FALSE;
    m_bCtrlTemporary = FALSE;
    m_pHost->Redraw(TRUE);
}

void CGD_ToolManager::OnMouseMove(UINT flags, int x, int y)
{
    // The modifiers are read from the move's flags: once neither Shift nor Ctrl is held, the
    // temporary tool ends before this move reaches the restored tool.
    if ((m_bShiftTemporary || m_bCtrlTemporary) && !(flags & (MK_SHIFT | MK_CONTROL)))
        EndTemporaryTools();
    UpdatePositionText(x, y);
    if (m_pCurrentTool)
        m_pCurrentTool->OnMouseMove(flags, x, y);
}

void CGD_ToolManager::OnLButtonDown(UINT flags, int x, int y)
{
    UpdatePositionText(x, y);
    if (m_pCurrentTool)
        m_pCurrentTool->OnLButtonDown(flags, x, y);
}

void CGD_ToolManager::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_pCurrentTool)
        m_pCurrentTool->OnLButtonUp(flags, x, y);
}

void CGD_ToolManager::OnRButtonDown(UINT flags, int x, int y)
{
    if (m_pCurrentTool)
        m_pCurrentTool->OnRButtonDown(flags, x, y);
}

void CGD_ToolManager::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (m_pCurrentTool)
        m_pCurrentTool->OnLButtonDblClk(flags, x, y);
}

void CGD_ToolManager::OnKeyDown(UINT key)
{
    // Only the first key-down of a held modifier switches tools, because repeats find the flag
    // set. The key is still forwarded below, to whichever tool is now current.
    if (key == VK_SHIFT && !m_bShiftTemporary) {
        m_nRememberedCmd = m_ToolMenu.GetCheckedItem();
        BeginTemporaryPan();
        m_bShiftTemporary = TRUE;
    } else if (key == VK_CONTROL && !m_bCtrlTemporary) {
        m_nRememberedCmd = m_ToolMenu.GetCheckedItem();
        BeginTemporaryZoom();
        m_bCtrlTemporary = TRUE;
    }
    if (m_pCurrentTool)
        m_pCurrentTool->OnKeyDown(key);
}

void CGD_ToolManager::OnKeyUp(UINT key)
{
    if ((m_bShiftTemporary || m_bCtrlTemporary) && (key == VK_SHIFT || key == VK_CONTROL))
        EndTemporaryTools();
}

void CGD_ToolManager::BeginTemporaryPan()
{
    BeginTemporaryTool(ID_TOOL_PAN);
}

void CGD_ToolManager::BeginTemporaryZoom()
{
    BeginTemporaryTool(ID_TOOL_ZOOM);
}

void CGD_ToolManager::BeginTemporaryTool(UINT cmd)
{
    CGD_GraphObjectList* list = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
    // Nothing switches when that tool is already checked or no data set is active, but the caller
    // still sets its flag, so the release selects the remembered command again: holding Shift
    // while Pan is checked ends by creating a new pan tool.
    if (m_ToolMenu.GetCheckedItem() == cmd || !list || !list->GetActive())
        return;
    ActivateTool(cmd, FALSE);
}

void CGD_ToolManager::UpdatePositionText(int x, int y)
{
    // x and y come from ScreenToData with the minimum z preset and z unused; Z is the value at the
    // point, shown as "-" when it equals kNoValue.
    const double value = GetValueAtPoint(x, y);
    tagVertex v{0, 0, 0, 0};
    ScreenToData(x, y, &v, TRUE, FALSE);
    // The text goes to the info window's section, with the "Pos" prefix, when the section was
    // added and the window is not transparent; otherwise it goes to the hint static as "Position".
    const bool inSection = m_pInfoWnd && m_bPositionAdded && !m_pInfoWnd->IsTransparent();
    const char* prefix = inSection ? "Pos" : "Position";
    CString text;
    if (value == kNoValue)
        text.Format("%s: X(%f) Y(%f) Z(-)", prefix, v.x, v.y);
    else
        text.Format("%s: X(%f) Y(%f) Z(%f)", prefix, v.x, v.y, value);
    if (inSection)
        m_pInfoWnd->SetLine(m_PositionSection, 0, text, 0);
    else
        SetHwndText(HintStatic(), text);
}

void CGD_ToolManager::AddAndSelectObject(CGD_Object* object)
{
    m_pHost->GetObjectManager()->AddObject(object, FALSE);
    m_SelectTool.Select(object);
}

void CGD_ToolManager::ClearSelectedObject(CGD_Object* object)
{
    // Only the select tool's pointer is cleared; the object itself is not touched.
    if (m_SelectTool.GetSelectedObject() == object)
        m_SelectTool.ForgetSelection();
}

void CGD_ToolManager::DeleteObject(CGD_Object* object)
{
    // The object leaves the selection before removal deletes it, so the select tool never keeps a
    // pointer to it.
    ClearSelectedObject(object);
    if (CGD_ObjectManager* objects = m_pHost ? m_pHost->GetObjectManager() : nullptr)
        objects->RemoveObject(object);
}

void CGD_ToolManager::Redraw(BOOL full)
{
    if (m_pHost)
        m_pHost->Redraw(full);
}

void CGD_ToolManager::SetSystemCursor(UINT id)
{
    if (m_pHost)
        m_pHost->SetSystemCursor(id);
}

int CGD_ToolManager::ScreenToData(int x, int y, tagVertex* v, BOOL presetMinZ, BOOL useZ)
{
    return m_pHost ? m_pHost->ScreenToData(x, y, v, presetMinZ, useZ) : 0;
}

double CGD_ToolManager::GetValueAtPoint(int x, int y)
{
    return m_pHost ? m_pHost->GetValueAtPoint(x, y) : kNoValue;
}

void CGD_ToolManager::ShowToolTip(CString text)
{
    // Shows only when the window exists and is hidden, so repeated calls while a tip is up leave
    // its text unchanged.
    if (m_ToolTip.GetSafeHwnd() && !m_ToolTip.IsWindowVisible())
        m_ToolTip.ShowText(std::move(text));
}

void CGD_ToolManager::HideToolTip()
{
    m_ToolTip.Hide();
}

void CGD_ToolManager::AddMarkerAt(int x, int y)
{
    auto* marker = new CGD_Marker;
    AddAndSelectObject(marker);
    // AddAndSelectObject makes the marker the select tool's selection; the marker's own selected
    // flag is then turned off.
    marker->SetSelected(FALSE);
    tagVertex v{0, 0, 0, 0};
    // useZ is TRUE here, unlike in the position text.
    ScreenToData(x, y, &v, TRUE, TRUE);
    double z = 0.0;
    CGD_GraphObjectList* list = m_pHost->GetGraphObjectList();
    if (CGD_GraphObject* active = list ? list->GetActive() : nullptr) {
        // With an active data set, z is that set's value at the point, or 0 if the lookup throws.
        // Without one, z is the host's value at the screen point, which may be kNoValue.
        try {
            z = active->GetValueAt(v.x, v.y);
        } catch (...) {
            // A value the set cannot give leaves the marker on the zero plane.
            z = 0.0;
        }
    } else {
        z = GetValueAtPoint(x, y);
    }
    marker->SetPosition(v.x, v.y, z);
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(m_pInfoWnd);
    marker->FinishPlacement();
    Redraw(TRUE);
}

} // namespace trivista
