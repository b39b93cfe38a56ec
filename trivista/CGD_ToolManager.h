// Decides what a click or a key in the control's views means: holds one interaction tool at a time,
// switches tools on command ids, offers the tool menu, switches to the pan or zoom tool while Shift or
// Ctrl is held, keeps the mouse position text up to date and serves the tools.
#pragma once

#include "trivista/CGD_Tool.h"
#include "trivista/CImageMenu.h"
#include "trivista/CUIW_ToolTipWnd.h"
#include "platform/base/WinTypes.h"

namespace trivista {

class CGD_Object;
class CUIW_InfoWnd;
struct IGraphHost;

// Command ids of the tools and toggles.
inline constexpr UINT ID_TOOL_ZOOM = 32900;
inline constexpr UINT ID_TOOL_PAN = 32901;
inline constexpr UINT ID_TOOL_MARKER = 32902;
inline constexpr UINT ID_TOOL_TRACER = 32903;
inline constexpr UINT ID_TOOL_DIFFTRACER = 32904;
inline constexpr UINT ID_TOOL_REGION = 32905;
inline constexpr UINT ID_TOOL_LABEL = 32906;
inline constexpr UINT ID_TOOL_MESH = 32907;
inline constexpr UINT ID_TOOL_SELECT = 32908;
inline constexpr UINT ID_TOOL_NONE = 32909;
inline constexpr UINT ID_TOOL_GRID = 32910;
inline constexpr UINT ID_TOOL_INFO = 32911;
inline constexpr UINT ID_TOOL_LEGEND = 32912;
inline constexpr UINT IDR_TOOLBAR_TOOLS = 218;
// Resource cursors of the tools.
inline constexpr UINT IDC_ZOOM_TOOL = 220;
inline constexpr UINT IDC_PAN_TOOL = 221;
inline constexpr UINT IDC_TRACER_TOOL = 233;
inline constexpr UINT IDC_DIFFTRACER_TOOL = 235;
inline constexpr UINT IDC_PAN_GRAB = 269;
// System cursors as the host takes them.
inline constexpr UINT kSystemArrow = 32512;
inline constexpr UINT kSystemCross = 32515;
inline constexpr double kNoValue = 4294967295.0;

class CGD_ToolManager {
public:
    CGD_ToolManager() = default;
    virtual ~CGD_ToolManager();
    CGD_ToolManager(const CGD_ToolManager&) = delete;
    CGD_ToolManager& operator=(const CGD_ToolManager&) = delete;

    // Tooltips start on; the owner switches them to its stored choice.
    void Init(IGraphHost* host);
    // cmd 0 first lets the user choose from the tool menu at the screen point.
    void SelectTool(int x, int y, UINT cmd);
    void ResetTool();
    void EnableTool(UINT cmd) { m_ToolMenu.EnableItem(cmd, TRUE); }
    void DisableTool(UINT cmd) { m_ToolMenu.EnableItem(cmd, FALSE); }
    void OnMouseMove(UINT flags, int x, int y);
    void OnLButtonDown(UINT flags, int x, int y);
    void OnLButtonUp(UINT flags, int x, int y);
    void OnRButtonDown(UINT flags, int x, int y);
    void OnLButtonDblClk(UINT flags, int x, int y);
    void OnKeyDown(UINT key);
    void OnKeyUp(UINT key);
    void EnableToolTips() { m_bShowToolTips = TRUE; }
    void DisableToolTips() { m_bShowToolTips = FALSE; }

    // Services for the tools.
    void AddAndSelectObject(CGD_Object* object);
    // Clears the selection when it holds the object, then removes the object from the scene, which
    // deletes it. Virtual so that the data sets can be tested against a recording manager.
    virtual void DeleteObject(CGD_Object* object);
    // Forgets the select tool's selection when it is the object, which is about to be deleted.
    void ClearSelectedObject(CGD_Object* object);
    void Redraw(BOOL full);
    void SetSystemCursor(UINT id);
    int ScreenToData(int x, int y, tagVertex* v, BOOL presetMinZ, BOOL useZ);
    double GetValueAtPoint(int x, int y);
    void ShowToolTip(CString text);
    void HideToolTip();
    void AddMarkerAt(int x, int y);

    IGraphHost* GetHost() const { return m_pHost; }
    CUIW_InfoWnd* GetInfoWindow() const { return m_pInfoWnd; }
    BOOL GetShowToolTips() const { return m_bShowToolTips; }
    CGD_Tool* GetCurrentTool() const { return m_pCurrentTool; }
    CGD_SelectTool& GetSelectTool() { return m_SelectTool; }
    CImageMenu& GetToolMenu() { return m_ToolMenu; }
    CUIW_ToolTipWnd& GetToolTipWindow() { return m_ToolTip; }
    POSITION GetPositionSection() const { return m_PositionSection; }

private:
    // The tool object of a tool id, null for an id without one.
    CGD_Tool* CreateTool(UINT cmd);
    void ActivateTool(UINT cmd, BOOL ctrlHeld);
    void ReplaceCurrentTool(CGD_Tool* tool);
    void UpdateToolMenu();
    void BeginTemporaryPan();
    void BeginTemporaryZoom();
    void BeginTemporaryTool(UINT cmd);
    void EndTemporaryTools();
    void UpdatePositionText(int x, int y);
    void AddPositionSection();
    HWND HintStatic() const;

    CImageMenu m_ToolMenu;
    CGD_SelectTool m_SelectTool;
    CGD_Tool* m_pCurrentTool = nullptr;
    UINT m_nRememberedCmd = 0;
    IGraphHost* m_pHost = nullptr;
    CUIW_ToolTipWnd m_ToolTip;
    BOOL m_bShowToolTips = TRUE;
    CUIW_InfoWnd* m_pInfoWnd = nullptr;
    BOOL m_bPositionAdded = FALSE;
    BOOL m_bShiftTemporary = FALSE;
    BOOL m_bCtrlTemporary = FALSE;
    POSITION m_PositionSection = nullptr;
};

} // namespace trivista
