/*
 * Builds one instance of each of the fourteen layout tools into a pointer array indexed by
 * LayoutToolIndex, deletes them all with the manager, and tracks which index is current.
 * SelectTool and GetCurrentTool both go through GetTool, so an index outside the array yields null
 * and is never made current. The static command table maps command ids to tool indexes and to the
 * condition under which each command is enabled.
 */
#include "app/CDS_UserToolMgr.h"

#include "app/CGM_DocTool.h"
#include "app/CGM_DrawObjectTools.h"
#include "app/CGM_DrawTool.h"
#include "app/CGM_LayoutTool.h"
#include "app/CGM_LinkTool.h"
#include "app/CGM_MonitorTool.h"
#include "app/CGM_SelectTool.h"
#include "app/CGM_UserTool.h"
#include "app/CGM_ZoomTool.h"
#include "app/Commands.h"

#include <iterator>

namespace {

// Room for the table and two spare entries, as the set has always been sized.
constexpr int ToolTableSize = 16;

// Eleven entries: the Select, Link and Doc tools have no command in this table.
constexpr ToolCommand kToolCommands[] = {
    {ID_DRAW_TOOL, ToolDraw, ToolCommandState::LayoutTab},
    {ID_MONITOR_TOOL, ToolMonitor, ToolCommandState::LayoutTabWithObjects},
    {ID_ZOOM_TOOL, ToolZoom, ToolCommandState::LayoutTab},
    {ID_DRAW_INPUT_PORT, ToolDrawInputPort, ToolCommandState::LayoutTabInsideSubsystem},
    {ID_DRAW_OUTPUT_PORT, ToolDrawOutputPort, ToolCommandState::LayoutTabInsideSubsystem},
    {ID_LAYOUT_TOOL, ToolLayout, ToolCommandState::LayoutTab},
    {ID_DRAW_CIRCLE, ToolCircle, ToolCommandState::LayoutTab},
    {ID_DRAW_RECTANGLE, ToolRect, ToolCommandState::LayoutTab},
    {ID_DRAW_LINE, ToolLine, ToolCommandState::LayoutTab},
    {ID_DRAW_TEXT_LABEL, ToolLabel, ToolCommandState::LayoutTab},
    {ID_DRAW_BITMAP, ToolBitmap, ToolCommandState::LayoutTab},
};

} // namespace

CDS_UserToolMgr::CDS_UserToolMgr()
{
    // Sized before the assignments below, which index the array directly and need every index up
    // to 13 to exist.
    m_Tools.SetSize(ToolTableSize);
    m_Tools[ToolSelect] = new CGM_SelectTool;
    m_Tools[ToolDraw] = new CGM_DrawTool;
    m_Tools[ToolLink] = new CGM_LinkTool;
    m_Tools[ToolMonitor] = new CGM_MonitorTool;
    m_Tools[ToolZoom] = new CGM_ZoomTool;
    m_Tools[ToolDoc] = new CGM_DocTool;
    m_Tools[ToolDrawInputPort] = new CGM_DrawInputPortTool;
    m_Tools[ToolDrawOutputPort] = new CGM_DrawOutputPortTool;
    m_Tools[ToolLayout] = new CGM_LayoutTool;
    m_Tools[ToolCircle] = new CGM_CircleTool;
    m_Tools[ToolRect] = new CGM_RectTool;
    m_Tools[ToolLine] = new CGM_LineTool;
    m_Tools[ToolLabel] = new CGM_LabelTool;
    m_Tools[ToolBitmap] = new CGM_BitmapTool;
}

CDS_UserToolMgr::~CDS_UserToolMgr()
{
    for (INT_PTR index = 0; index < m_Tools.GetSize(); ++index)
        delete static_cast<CGM_UserTool*>(m_Tools[index]);
}

void CDS_UserToolMgr::SelectTool(int nTool)
{
    CGM_UserTool* tool = GetTool(nTool);
    if (tool == nullptr)
        return;
    // Set before OnActivate, so the tool already reads as current while it activates.
    m_nCurrentTool = nTool;
    tool->OnActivate();
}

CGM_UserTool* CDS_UserToolMgr::GetCurrentTool()
{
    return GetTool(m_nCurrentTool);
}

CGM_UserTool* CDS_UserToolMgr::GetTool(int nTool)
{
    if (nTool < 0 || nTool >= m_Tools.GetSize())
        return nullptr;
    return static_cast<CGM_UserTool*>(m_Tools[nTool]);
}

const ToolCommand* CDS_UserToolMgr::ToolCommands(int& count)
{
    count = static_cast<int>(std::size(kToolCommands));
    return kToolCommands;
}
