#include "graph2d/CDS_UserToolMgr.h"

namespace {

struct ToolEntry {
    const char* hint;
    BOOL modeTool;
};

// The tools by index: hint text and whether the tool stays active.
constexpr ToolEntry kTools[CDS_UserToolMgr::kToolCount] = {
    {"Dbl Click On Objects to open properties.  Move Objects with Mouse Drag", TRUE},
    {"Left Button and Drag to Select Zoom Region. Press Control Key and Left Mouse Button To Zoom Out.", TRUE},
    {"Hold Control Key for Accelerated Panning", TRUE},
    {"Toggle Grid", FALSE},
    {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Double Click To Select "
     "Curve. ",
     TRUE},
    {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Click To Select Curve. ",
     TRUE},
    {"Press Left Mouse Button to place Marker", TRUE},
    {"Press Left Mouse Button and Drag to Select Region", TRUE},
    {"Click on Graph to Place Label", TRUE},
    {"Toggle Legend", FALSE},
    {"Toggle Info-Window", FALSE},
    {"Reset Layout", FALSE},
    {"Left Mouse Button and Drag to Move Windows", TRUE},
};

} // namespace

CGM_UserTool::CGM_UserTool(CDS_UserToolMgr& manager, int index, const char* hint, BOOL modeTool)
    : m_manager(manager), m_index(index), m_hint(hint), m_modeTool(modeTool)
{
}

BOOL CGM_UserTool::IsToolbarTool() const
{
    return m_index != CDS_UserToolMgr::kWindowTool;
}

BOOL CGM_UserTool::Record(const char* what, int x, int y)
{
    m_manager.RecordCall({m_index, CString(what), x, y});
    return FALSE;
}

void CGM_UserTool::OnDeactivate()
{
    Record("deactivate");
}

BOOL CGM_UserTool::OnActivate()
{
    return Record("activate");
}

BOOL CGM_UserTool::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    return Record("ldown", x, y);
}

BOOL CGM_UserTool::OnLButtonUp(CWnd*, UINT, int x, int y)
{
    return Record("lup", x, y);
}

BOOL CGM_UserTool::OnLButtonDblClk(CWnd*, UINT, int x, int y)
{
    return Record("ldblclk", x, y);
}

BOOL CGM_UserTool::OnRButtonDown(CWnd*, UINT, int x, int y)
{
    return Record("rdown", x, y);
}

BOOL CGM_UserTool::OnMouseMove(CWnd*, UINT, int x, int y)
{
    return Record("move", x, y);
}

BOOL CGM_UserTool::ShowProperties()
{
    return Record("properties");
}

BOOL CGM_UserTool::OnSetCursor(CWnd*, UINT, UINT)
{
    Record("cursor");
    // The window tool sets no cursor, so the view decides; any other tool has set its own.
    return m_index != CDS_UserToolMgr::kWindowTool;
}

BOOL CGM_UserTool::OnKeyDown(UINT key, UINT, UINT)
{
    return Record("key", static_cast<int>(key));
}

BOOL CGM_UserTool::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}

CDS_UserToolMgr::CDS_UserToolMgr()
{
    for (int index = 0; index < kToolCount; ++index)
        m_tools.push_back(std::make_unique<CGM_UserTool>(*this, index, kTools[index].hint, kTools[index].modeTool));
}

CDS_UserToolMgr::~CDS_UserToolMgr() = default;

BOOL CDS_UserToolMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    for (const auto& tool : m_tools)
        tool->SetControl(control);
    return TRUE;
}

BOOL CDS_UserToolMgr::SelectTool(int index)
{
    CGM_UserTool* active = GetActiveTool();
    if (active->IsModeTool())
        m_previousTool = m_activeTool;
    active->OnDeactivate();
    m_activeTool = index;
    return GetActiveTool()->OnActivate();
}

int CDS_UserToolMgr::GetToolbarToolCount() const
{
    int count = 0;
    for (const auto& tool : m_tools)
        count += tool->IsToolbarTool() ? 1 : 0;
    return count;
}
