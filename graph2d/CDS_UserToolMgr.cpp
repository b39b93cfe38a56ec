/*
 * Builds one tool object per palette index and keeps an active and a previous index. This lets the
 * grid, legend, info window and layout tools act once and hand back, and lets the marker, region
 * and label tools return to the earlier tool after one use. Every tool handler first records the
 * call on the manager through the base class, then does its own work. Drag outlines, rubber bands
 * and tracer figures are drawn on a client DC in an inverting mode with the floating windows
 * clipped out, so drawing the same shape again erases it. Tools reach the plot and view through
 * the control link that the manager passes to each of them.
 */
#include "graph2d/CDS_UserToolMgr.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_CurveObject.h"
#include "graph2d/CDS_GraphObject.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"
#include "graph2d/GraphToolPictures.h"
#include "graph2d/KeptLink.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/Wnd.h"

#include <algorithm>

namespace graph2d {

namespace {

// One palette row. kTools holds the rows in tool-index order, and VELL_TOOL_CONSTRUCTOR and
// GetIcon index it directly.
struct ToolEntry {
    const char* hint;
    // TRUE makes SelectTool remember this tool as the one to return to when another tool is
    // chosen. The toggle tools have FALSE, so handing back skips over them.
    BOOL modeTool;
    // 0 for the window tool, which is not on the toolbar.
    UINT icon;
};

// The tools by index: hint text, whether the tool stays active, and the palette icon.
constexpr ToolEntry kTools[CDS_UserToolMgr::kToolCount] = {
    {"Dbl Click On Objects to open properties.  Move Objects with Mouse Drag", TRUE, IDI_TOOL_SELECT},
    {"Left Button and Drag to Select Zoom Region. Press Control Key and Left Mouse Button To Zoom Out.", TRUE,
     IDI_TOOL_ZOOM},
    {"Hold Control Key for Accelerated Panning", TRUE, IDI_TOOL_PAN},
    {"Toggle Grid", FALSE, IDI_TOOL_GRID},
    {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Double Click To Select "
     "Curve. ",
     TRUE, IDI_TOOL_TRACER},
    {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Click To Select Curve. ",
     TRUE, IDI_TOOL_DIFF_TRACER},
    {"Press Left Mouse Button to place Marker", TRUE, IDI_TOOL_MARKER},
    {"Press Left Mouse Button and Drag to Select Region", TRUE, IDI_TOOL_REGION_X_BAND},
    {"Click on Graph to Place Label", TRUE, IDI_TOOL_LABEL},
    {"Toggle Legend", FALSE, IDI_TOOL_LEGEND},
    {"Toggle Info-Window", FALSE, IDI_TOOL_INFO_WINDOW},
    {"Reset Layout", FALSE, IDI_TOOL_LAYOUT},
    {"Left Mouse Button and Drag to Move Windows", TRUE, 0},
};

} // namespace

// A generic tool with a placeholder hint that is not a mode tool, so SelectTool never records it
// as the previous tool.
CGM_UserTool::CGM_UserTool(CDS_UserToolMgr& manager, int index) : CGM_UserTool(manager, index, "User Tool", FALSE) {}

CGM_UserTool::CGM_UserTool(CDS_UserToolMgr& manager, int index, const char* hint, BOOL modeTool)
    : m_manager(manager), m_index(index), m_hint(hint), m_modeTool(modeTool)
{
}

// m_index must be a valid row of kTools; the region tool overrides this to pick its icon by mode.
HICON CGM_UserTool::GetIcon() const
{
    return LoadGraphToolIcon(kTools[m_index].icon);
}

// Sets the cursor only inside the client area; elsewhere it returns FALSE and leaves the cursor
// alone.
BOOL CGM_UserTool::ShowClientCursor(UINT hitTest, HCURSOR cursor) const
{
    if (hitTest != HTCLIENT)
        return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}

// Only the window tool is left out, and that is what GetToolbarToolCount counts.
BOOL CGM_UserTool::IsToolbarTool() const
{
    return m_index != CDS_UserToolMgr::kWindowTool;
}

// Logs the tool index, the event name and the point on the manager. The FALSE it returns is what
// the base handlers pass back, so by default no event is reported as handled.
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

// The key code goes in the x field of the record.
BOOL CGM_UserTool::OnKeyDown(UINT key, UINT, UINT)
{
    return Record("key", static_cast<int>(key));
}

// Each use builds a tool's constructor with a fixed index and takes that row's hint and mode flag
// from kTools. The index must match the one MakeTool creates the class for.
#define VELL_TOOL_CONSTRUCTOR(Class, index)                                                                  \
    Class::Class(CDS_UserToolMgr& manager)                                                                     \
        : CGM_UserTool(manager, index, kTools[index].hint, kTools[index].modeTool)                             \
    {                                                                                                          \
    }

// Rows 4 and 5, the curve tracers, are built through CurveTracingTool instead.
VELL_TOOL_CONSTRUCTOR(CGM_SelectTool, 0)
VELL_TOOL_CONSTRUCTOR(CGM_ZoomTool, 1)
VELL_TOOL_CONSTRUCTOR(CGM_DefaultTool, 2)
VELL_TOOL_CONSTRUCTOR(CGM_GridTool, 3)
VELL_TOOL_CONSTRUCTOR(CGM_MarkerTool, 6)
VELL_TOOL_CONSTRUCTOR(CGM_RegionSelectTool, 7)
VELL_TOOL_CONSTRUCTOR(CGM_LabelTool, 8)
VELL_TOOL_CONSTRUCTOR(CGM_LegendTool, 9)
VELL_TOOL_CONSTRUCTOR(CGM_InfoWindowTool, 10)
VELL_TOOL_CONSTRUCTOR(CGM_LayoutTool, 11)
VELL_TOOL_CONSTRUCTOR(CGM_WndTool, 12)

#undef VELL_TOOL_CONSTRUCTOR

namespace {

// Keeps the floating windows clean of a tool's inverted drawing.
void ExcludeFloatingWindows(CDC& dc, CCustomGraphView* view)
{
    if (!view)
        return;
    // Only visible windows are cut out, and the exclusion lasts as long as this DC.
    if (view->GetInfoWindow()->IsVisible()) {
        const CRect rect = view->GetInfoWindow()->GetWindowRect();
        dc.ExcludeClipRect(&rect);
    }
    if (view->GetLegend()->IsVisible()) {
        const CRect rect = view->GetLegend()->GetWindowRect();
        dc.ExcludeClipRect(&rect);
    }
}

// One step of a drag outline drawn in inverting mode: the outline at the last drag point (if one was
// drawn) goes, the one at the new point comes.
void StepDragFeedback(CDS_GraphObject& grabbed, CDC& dc, BOOL& moved, CPoint& last, CPoint press, CPoint to)
{
    // On the first step nothing has been drawn yet, so only the new outline appears. Example:
    // press (10, 10), then moves to (20, 15) and (30, 15). The second move redraws at (20, 15),
    // which inverts that outline away, then draws at (30, 15).
    if (moved)
        grabbed.DrawDragFeedback(&dc, last.x, last.y, press.x, press.y);
    moved = TRUE;
    grabbed.DrawDragFeedback(&dc, to.x, to.y, press.x, press.y);
    last = to;
}

// A release less than 5 pixels from the press in both directions counts as a click. With a press
// at (100, 100) the box is (95, 95)-(105, 105), so (104, 104) is a click and (105, 100) is a drag,
// because PtInRect leaves out the right and bottom edges.
constexpr int kZoomClickBox = 5;
// Pixels taken off, or added to, each side of the plot rectangle by a click zoom.
constexpr int kZoomStep = 40;
// Factor that scales the pan coordinates while Control is held.
constexpr int kPanAcceleration = 4;

} // namespace

namespace {

// Inverts the rubber band between two corners on the view's back buffer.
void InvertRubberBand(CWnd* view, CCustomGraphView* graphView, CPoint from, CPoint to)
{
    // A window with a handle is needed to make the client DC.
    if (!view || !view->GetSafeHwnd())
        return;
    CClientDC dc(view);
    ExcludeFloatingWindows(dc, graphView);
    CRect band(from.x, from.y, to.x, to.y);
    // A band dragged up or to the left shows as well.
    band.NormalizeRect();
    // Inverting twice restores the pixels, which is how each caller erases the previous band.
    dc.InvertRect(&band);
}

} // namespace

void CGM_ZoomTool::InvertBand(CWnd* view) const
{
    InvertRubberBand(view, GetView(), m_press, m_corner);
}

BOOL CGM_ZoomTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    // Both corners start at the press, so the first move's erase inverts an empty band and shows
    // nothing.
    m_press = m_corner = CPoint(x, y);
    m_dragging = TRUE;
    return FALSE;
}

BOOL CGM_ZoomTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    if (!m_dragging || !GetControl())
        return FALSE;
    // Erase the old band, move the corner, then draw the new band; in any other order the old band
    // would stay inverted on screen.
    InvertBand(view);
    m_corner = CPoint(x, y);
    InvertBand(view);
    return FALSE;
}

BOOL CGM_ZoomTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    if (!m_dragging || !GetControl())
        return FALSE;
    // The band is erased before zooming, while the pixels it inverted are still on screen.
    InvertBand(view);
    m_dragging = FALSE;
    CGD_2DGraph& graph = *GetControl()->GetPlot();
    const CRect clickBox(m_press.x - kZoomClickBox, m_press.y - kZoomClickBox, m_press.x + kZoomClickBox,
                         m_press.y + kZoomClickBox);
    if (clickBox.PtInRect(CPoint(x, y))) {
        CRect target = graph.GetPlotRect();
        // Example: a plot of (50, 20)-(450, 320) deflates to (90, 60)-(410, 280) to zoom in. With
        // Control it inflates to (10, -20)-(490, 360) to zoom out.
        if (flags & MK_CONTROL)
            target.InflateRect(kZoomStep, kZoomStep);
        else
            target.DeflateRect(kZoomStep, kZoomStep);
        graph.ZoomToRect(target);
    } else {
        // The band as last drawn, from the press to the corner of the last move rather than the
        // release point; its corners may be in either order.
        graph.ZoomToRect(CRect(m_press.x, m_press.y, m_corner.x, m_corner.y));
    }
    Repaint();
    return FALSE;
}

BOOL CGM_ZoomTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    return ShowClientCursor(hitTest, LoadGraphToolCursor(IDC_TOOL_ZOOM));
}

BOOL CGM_DefaultTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    // m_dragging picks the drag cursor while a pan is under way.
    return ShowClientCursor(hitTest, LoadGraphToolCursor(m_dragging ? IDC_TOOL_PAN_DRAG : IDC_TOOL_PAN));
}

BOOL CGM_ZoomTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    // A double click with Control held is left alone; any other double click resets the scale.
    if (!(flags & MK_CONTROL) && GetControl()) {
        GetControl()->GetPlot()->ResetScale();
        Repaint();
    }
    return FALSE;
}

BOOL CGM_DefaultTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    // Tells the view a pan is under way until the button is released.
    if (CCustomGraphView* graphView = GetView())
        graphView->SetPanningFlag(TRUE);
    m_press = m_last = CPoint(x, y);
    m_dragging = TRUE;
    return FALSE;
}

BOOL CGM_DefaultTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    // Panning follows each move's left-button flag rather than m_dragging, so a move with the
    // button held pans even when this tool saw no press.
    if (!(flags & MK_LBUTTON) || !GetControl())
        return FALSE;
    m_dragging = TRUE;
    // Both positions are scaled, so the pan distance grows too. A move from x 100 to 110 with
    // Control pans as if from 400 to 440, four times the drag.
    const int scale = (flags & MK_CONTROL) ? kPanAcceleration : 1;
    CGD_2DGraph& graph = *GetControl()->GetPlot();
    graph.Pan(m_last.x * scale, m_last.y * scale, x * scale, y * scale);
    m_last = CPoint(x, y);
    // After every pan step, the graph's outer rectangle, one pixel in from each edge, is repainted
    // with erase.
    CRect outer = graph.GetOuterRect();
    outer.DeflateRect(1, 1);
    if (view && view->GetSafeHwnd())
        view->InvalidateRect(&outer, TRUE);
    return FALSE;
}

BOOL CGM_DefaultTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    if (CCustomGraphView* graphView = GetView())
        graphView->SetPanningFlag(FALSE);
    // Skips the full repaint when the mouse has not moved since the press.
    if (m_last != m_press)
        Repaint();
    m_dragging = FALSE;
    return FALSE;
}

BOOL CGM_DefaultTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    if (GetControl()) {
        GetControl()->GetPlot()->ResetScale();
        Repaint();
    }
    return FALSE;
}

BOOL CGM_DefaultTool::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CGM_UserTool::OnKeyDown(key, repeat, flags);
    // Returns TRUE where the base returns FALSE, so keys are reported as handled while this tool
    // is active.
    return TRUE;
}

BOOL CGM_GridTool::OnActivate()
{
    CGM_UserTool::OnActivate();
    if (GetControl()) {
        CGD_2DGraph& graph = *GetControl()->GetPlot();
        // The new state is the opposite of GetGridShown() == 1, so any other stored value turns
        // the grid on. The drawing flag and the stored state both get the new value.
        const BOOL show = graph.GetGridShown() != 1;
        graph.ShowGrid(show);
        graph.SetGridShown(show);
    }
    // The tool hands back as soon as it has acted, and OnActivate returns the result of that
    // hand-back.
    return HandBack();
}

BOOL CGM_LegendTool::OnActivate()
{
    CGM_UserTool::OnActivate();
    if (CCustomGraphView* view = GetView())
        ToggleVisible(*view->GetLegend());
    return HandBack();
}

BOOL CGM_InfoWindowTool::OnActivate()
{
    CGM_UserTool::OnActivate();
    if (CCustomGraphView* view = GetView())
        ToggleVisible(*view->GetInfoWindow());
    return HandBack();
}

BOOL CGM_LayoutTool::OnActivate()
{
    CGM_UserTool::OnActivate();
    if (CCustomGraphView* view = GetView()) {
        // Both floating windows end up docked and visible, whatever state each was in.
        for (CGD_DockingWnd* window : {static_cast<CGD_DockingWnd*>(view->GetInfoWindow()),
                                       static_cast<CGD_DockingWnd*>(view->GetLegend())}) {
            if (!window->IsDocked())
                window->SetDocked(TRUE);
            if (!window->IsVisible())
                window->SetVisible(TRUE);
        }
    }
    // Goes to the select tool instead of handing back. The layout tool is not a mode tool, so the
    // remembered previous tool stays.
    const BOOL result = GetManager().SelectTool(CDS_UserToolMgr::kSelectTool);
    Repaint();
    return result;
}

BOOL CGM_LayoutTool::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CGM_UserTool::OnKeyDown(key, repeat, flags);
    return TRUE;
}

CCustomGraphView* CGM_UserTool::GetView() const
{
    return m_control ? m_control->GetView() : nullptr;
}

BOOL CGM_UserTool::HandBack()
{
    // Asks the manager for the previous tool, then repaints. The restore's result is what the
    // one-shot OnActivate handlers return.
    const BOOL result = GetManager().RestorePreviousTool();
    Repaint();
    return result;
}

void CGM_UserTool::ToggleVisible(CGD_DockingWnd& window)
{
    window.SetVisible(!window.IsVisible());
}

void CGM_UserTool::Repaint() const
{
    // Invalidates the whole view with erase; nothing happens until the view has a window.
    if (CCustomGraphView* view = GetView(); view && view->GetSafeHwnd())
        view->Invalidate(TRUE);
}

BOOL CGM_UserTool::SetControl(CVELL2dGraphControlCtrl* control)
{
    return KeepLink(m_control, control);
}

namespace {

// The order in which the manager creates its tools and deletes them again.
constexpr int kCreationOrder[CDS_UserToolMgr::kToolCount] = {0, 2, 4, 6, 3, 1, 7, 8, 9, 5, 10, 11, 12};

// Index 12, and any index outside 0 to 11, makes a window tool.
std::unique_ptr<CGM_UserTool> MakeTool(CDS_UserToolMgr& manager, int index)
{
    switch (index) {
    case 0: return std::make_unique<CGM_SelectTool>(manager);
    case 1: return std::make_unique<CGM_ZoomTool>(manager);
    case 2: return std::make_unique<CGM_DefaultTool>(manager);
    case 3: return std::make_unique<CGM_GridTool>(manager);
    case 4: return std::make_unique<CGM_TracerTool>(manager);
    case 5: return std::make_unique<CGM_TraceDiffTool>(manager);
    case 6: return std::make_unique<CGM_MarkerTool>(manager);
    case 7: return std::make_unique<CGM_RegionSelectTool>(manager);
    case 8: return std::make_unique<CGM_LabelTool>(manager);
    case 9: return std::make_unique<CGM_LegendTool>(manager);
    case 10: return std::make_unique<CGM_InfoWindowTool>(manager);
    case 11: return std::make_unique<CGM_LayoutTool>(manager);
    default: return std::make_unique<CGM_WndTool>(manager);
    }
}

} // namespace

CDS_UserToolMgr::CDS_UserToolMgr()
{
    // Every slot exists before any tool is made, so each tool lands at its own index whatever the
    // creation order.
    m_tools.resize(kToolCount);
    for (int index : kCreationOrder)
        m_tools[static_cast<size_t>(index)] = MakeTool(*this, index);
}

CDS_UserToolMgr::~CDS_UserToolMgr()
{
    // Tools are destroyed in the creation order, not in reverse.
    for (int index : kCreationOrder)
        m_tools[static_cast<size_t>(index)].reset();
}

BOOL CDS_UserToolMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    // When the link is refused, no tool is touched. Otherwise every tool gets the same control,
    // which requires every slot to be filled, as the constructor does.
    if (!KeepLink(m_control, control))
        return FALSE;
    for (const auto& tool : m_tools)
        tool->SetControl(control);
    return TRUE;
}

BOOL CDS_UserToolMgr::SelectTool(int index)
{
    CGM_UserTool* active = GetActiveTool();
    // Only a mode tool becomes the previous tool. Example: with zoom active, choosing grid saves
    // zoom; grid toggles in OnActivate and hands back to zoom, and zoom stays saved.
    if (active->IsModeTool())
        m_previousTool = m_activeTool;
    // The old tool is deactivated before the index changes, and the new tool's OnActivate result
    // is returned.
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

BOOL CGM_MarkerTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    CVELL2dGraphControlCtrl* control = GetControl();
    CGD_2DGraphDisplay* display = control ? control->GetPlot()->GetActiveDisplay() : nullptr;
    // Nothing is placed without an active display or once kMaxMarkers markers exist, but the tool
    // still hands back below.
    if (display && control->GetMarkerMgr()->GetMarkerCount() < CDS_MarkerMgr::kMaxMarkers) {
        CDS_MarkerMgr& markers = *control->GetMarkerMgr();
        CDS_Marker* marker = markers.CreateMarker();
        marker->SetDisplayId(display->GetId());
        // Added before it is placed, so that every MarkerPlaced carries its id.
        markers.AddMarker(marker);
        double vx = 0.0;
        double vy = 0.0;
        // The click is converted into the active display's data units.
        display->PixelToValue(x, y, &vx, &vy);
        marker->SetPosition(vx, vy);
    }
    // One use per selection: after each click the tool returns to the previous tool.
    GetManager().RestorePreviousTool();
    Repaint();
    return FALSE;
}

BOOL CGM_MarkerTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    return ShowClientCursor(hitTest, LoadStandardCursor(IDC_CROSS));
}

void CGM_RegionSelectTool::InvertBand(CWnd* view) const
{
    InvertRubberBand(view, GetView(), m_press, m_corner);
}

BOOL CGM_RegionSelectTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    m_press = m_corner = CPoint(x, y);
    return FALSE;
}

BOOL CGM_RegionSelectTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    if (!(flags & MK_LBUTTON) || !GetControl())
        return FALSE;
    const CRect plot = GetControl()->GetPlot()->GetPlotRect();
    // The erase runs before m_press is moved, so it covers the band exactly as last drawn.
    InvertBand(view);
    m_dragging = TRUE;
    switch (m_mode) {
    // An x band spans the plot's full height. Example: plot top 20 and bottom 200, press (50, 80),
    // move to (120, 150) gives the band (50, 20)-(120, 200).
    case CDS_Region::kXBand:
        m_press.y = plot.top;
        m_corner = CPoint(x, plot.bottom);
        break;
    // A y band spans the plot's full width in the same way.
    case CDS_Region::kYBand:
        m_press.x = plot.left;
        m_corner = CPoint(plot.right, y);
        break;
    default: m_corner = CPoint(x, y); break;
    }
    InvertBand(view);
    return FALSE;
}

BOOL CGM_RegionSelectTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    // Erases the last band. After a plain click, press and corner are equal and nothing is
    // inverted.
    InvertBand(view);
    CVELL2dGraphControlCtrl* control = GetControl();
    CGD_2DGraphDisplay* display = control ? control->GetPlot()->GetActiveDisplay() : nullptr;
    // A click without a drag makes no region.
    if (m_dragging && display) {
        CDS_RegionMgr& regions = *control->GetRegionMgr();
        // The one held region always has id 0, so this empties the slot that AddRegion needs
        // empty.
        regions.RemoveRegion(0);
        CDS_Region* region = regions.CreateRegion();
        region->SetDisplayId(display->GetId());
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        // Corners go in as data values, so the region follows later zooms and pans.
        display->PixelToValue(m_press.x, m_press.y, &x1, &y1);
        display->PixelToValue(m_corner.x, m_corner.y, &x2, &y2);
        region->SetRegion(x1, y1, x2, y2);
        region->SetType(m_mode);
        // The manager does not own a refused region, so it is deleted here.
        if (!regions.AddRegion(region))
            delete region;
        // The region lies under the curves, in the kept curve image: draw that again.
        if (CCustomGraphView* graphView = GetView())
            graphView->SetRedrawFlag(TRUE);
        Repaint();
    }
    m_dragging = FALSE;
    // Ends the tool after each release, whether or not a new region was made.
    GetManager().RestorePreviousTool();
    return FALSE;
}

BOOL CGM_RegionSelectTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    return ShowClientCursor(hitTest, LoadStandardCursor(IDC_CROSS));
}

HICON CGM_RegionSelectTool::GetIcon() const
{
    // An unknown mode shows the x band icon.
    switch (m_mode) {
    case CDS_Region::kRectangle: return LoadGraphToolIcon(IDI_TOOL_REGION_RECTANGLE);
    case CDS_Region::kYBand: return LoadGraphToolIcon(IDI_TOOL_REGION_Y_BAND);
    default: return LoadGraphToolIcon(IDI_TOOL_REGION_X_BAND);
    }
}

BOOL CGM_RegionSelectTool::ShowProperties()
{
    CGM_UserTool::ShowProperties();
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return FALSE;
    CUID_RegionToolProperties dialog;
    dialog.m_nRegionMode = m_mode;
    // The mode changes only on OK.
    if (control->GetDialogs()->DoRegionToolProperties(control, dialog) != IDOK)
        return FALSE;
    m_mode = dialog.m_nRegionMode;
    return TRUE;
}

BOOL CGM_LabelTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    CVELL2dGraphControlCtrl* control = GetControl();
    CGD_2DGraphDisplay* display = control ? control->GetPlot()->GetActiveDisplay() : nullptr;
    // Returns TRUE even when no display is active and nothing is placed.
    if (!display)
        return TRUE;
    CUID_LabelDlg dialog;
    // The dialog is modal. The key state read after it tells whether the button is still down (a
    // negative value) or already released.
    const bool accepted = control->GetDialogs()->DoLabel(control, dialog) == IDOK;
    // The release that ends the tool went to the dialog while it was up; a button still held
    // releases over the view and ends it there.
    if (::GetKeyState(VK_LBUTTON) >= 0 && GetManager().GetActiveTool() == this)
        GetManager().RestorePreviousTool();
    if (!accepted)
        return TRUE;
    double vx = 0.0;
    double vy = 0.0;
    display->PixelToValue(x, y, &vx, &vy);
    CDS_LabelMgr& labels = *control->GetLabelMgr();
    CDS_Label* label = labels.CreateLabel();
    label->SetDisplayId(display->GetId());
    // The label's text may have the click's data coordinates appended, as the dialog chose.
    label->SetText(CDS_Label::ComposeText(dialog.m_strText, dialog.m_bAppendCoordinates, vx, vy));
    label->SetPosition(vx, vy);
    labels.AddLabel(label);
    Repaint();
    return TRUE;
}

BOOL CGM_LabelTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    // Ends the tool on release; this is the path taken when the button was still held after the
    // dialog.
    GetManager().RestorePreviousTool();
    return FALSE;
}

// Sets the I-beam for any hit-test code, inside the client area or not, and always reports the
// cursor as set.
BOOL CGM_LabelTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadStandardCursor(IDC_IBEAM));
    return TRUE;
}

// Curve tracers are always mode tools, so one-shot tools return to them.
CurveTracingTool::CurveTracingTool(CDS_UserToolMgr& manager, int index, const char* hint)
    : CGM_UserTool(manager, index, hint, TRUE)
{
}

CGM_TracerTool::CGM_TracerTool(CDS_UserToolMgr& manager)
    : CurveTracingTool(manager, CDS_UserToolMgr::kTracerTool, kTools[CDS_UserToolMgr::kTracerTool].hint)
{
}

CGM_TraceDiffTool::CGM_TraceDiffTool(CDS_UserToolMgr& manager)
    : CurveTracingTool(manager, CDS_UserToolMgr::kDiffTracerTool, kTools[CDS_UserToolMgr::kDiffTracerTool].hint)
{
}

void CDS_UserToolMgr::ForgetTracerFigures()
{
    // The casts rely on MakeTool putting the tracer and difference-tracer classes at these two
    // indices.
    static_cast<CurveTracingTool*>(GetTool(kTracerTool))->ForgetFigure();
    static_cast<CurveTracingTool*>(GetTool(kDiffTracerTool))->ForgetFigure();
}

void CDS_UserToolMgr::ForgetAnnotations()
{
    // The cast relies on MakeTool putting the select tool at this index.
    static_cast<CGM_SelectTool*>(GetTool(kSelectTool))->ForgetObjects();
}

// Does nothing without a control or tool manager.
void ForgetDeletedGraphObjects(CVELL2dGraphControlCtrl* control)
{
    if (control && control->GetToolMgr())
        control->GetToolMgr()->ForgetAnnotations();
}

void CGM_SelectTool::ForgetObjects()
{
    // Clearing both pointers leaves the select tool holding none to an object that has since been
    // removed.
    m_grabbed = nullptr;
    m_hovered = nullptr;
    m_dragMoved = FALSE;
}

CDS_GraphObject* CGM_SelectTool::HitTest(int x, int y) const
{
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return nullptr;
    // Markers are tried first, then labels, then the region, so a marker lying over a label or
    // region wins.
    if (CDS_GraphObject* marker = control->GetMarkerMgr()->HitTest(x, y))
        return marker;
    if (CDS_GraphObject* label = control->GetLabelMgr()->HitTest(x, y))
        return label;
    return control->GetRegionMgr()->HitTest(x, y);
}

BOOL CGM_SelectTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    m_press = CPoint(x, y);
    m_grabbed = HitTest(x, y);
    // The object sees the press too, before any drag step.
    if (m_grabbed)
        m_grabbed->OnLButtonDown(view, flags, x, y);
    m_dragMoved = FALSE;
    return TRUE;
}

BOOL CGM_SelectTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    CCustomGraphView* graphView = GetView();
    if (!graphView || !view || !view->GetSafeHwnd())
        return FALSE;
    CClientDC dc(view);
    ExcludeFloatingWindows(dc, graphView);
    // Without the button held, a move only tracks hovering. The old object's highlight is removed,
    // the new one's is drawn, and its info text appears 10 pixels right of and 25 above the
    // pointer.
    if (!(flags & MK_LBUTTON)) {
        CDS_GraphObject* hit = HitTest(x, y);
        // The same object as before means nothing to redraw.
        if (hit == m_hovered)
            return FALSE;
        if (m_hovered)
            m_hovered->Highlight(&dc, FALSE);
        graphView->HideToolTip();
        m_hovered = hit;
        if (m_hovered) {
            m_hovered->Highlight(&dc, TRUE);
            const CString text = m_hovered->GetInfoText();
            if (!text.IsEmpty())
                graphView->ShowToolTip(text, x + 10, y - 25);
        }
        return FALSE;
    }
    // With the button held, only a grabbed object gets a drag outline; a press on empty space
    // draws nothing.
    if (m_grabbed)
        StepDragFeedback(*m_grabbed, dc, m_dragMoved, m_lastDrag, m_press, CPoint(x, y));
    return FALSE;
}

BOOL CGM_SelectTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    if (m_grabbed) {
        // The object moves itself using the press and release points, and then the whole view is
        // repainted.
        m_grabbed->OnEndDrag(m_press.x, m_press.y, x, y);
        Repaint();
        m_grabbed = nullptr;
    }
    m_dragMoved = FALSE;
    return TRUE;
}

BOOL CGM_SelectTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    CDS_GraphObject* hit = HitTest(x, y);
    if (hit) {
        hit->ShowProperties();
        // ShowProperties may mark the object for deletion, as the region's dialog does; the
        // control then removes the marked objects.
        if (hit->GetDeleteRequest() && GetControl())
            GetControl()->RemoveDeletedObjects();
        Repaint();
    }
    // Drops any grab so that the release after the double click does not end a drag.
    m_grabbed = nullptr;
    return FALSE;
}

BOOL CGM_SelectTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    if (hitTest != HTCLIENT)
        return FALSE;
    // A cursor id of 0, or one that fails to load, gives the arrow.
    const int cursor = m_hovered ? m_hovered->GetCursorId() : 0;
    HCURSOR shape = cursor ? LoadStandardCursor(static_cast<UINT>(cursor)) : nullptr;
    ::SetCursor(shape ? shape : LoadStandardCursor(IDC_ARROW));
    return TRUE;
}

// ---- floating-window tool -------------------------------------------------------------------------

CGD_DockingWnd* CGM_WndTool::HitTest(int x, int y) const
{
    CCustomGraphView* view = GetView();
    if (!view)
        return nullptr;
    // HitTest first: it also records the part under the point, which the cursor and the drag use.
    for (CGD_DockingWnd* window :
         {static_cast<CGD_DockingWnd*>(view->GetInfoWindow()), static_cast<CGD_DockingWnd*>(view->GetLegend())}) {
        // The info window is tried before the legend, so it wins where the two overlap.
        if (window->HitTest(x, y) && window->IsVisible())
            return window;
    }
    return nullptr;
}

void CGM_WndTool::InvalidateRegion(CWnd* view, CRgn& region) const
{
    CRect box;
    // Repaints the region's bounding box with erase; a region without a handle or with a failed
    // box is skipped.
    if (view && view->GetSafeHwnd() && region.GetSafeHandle() && region.GetRgnBox(&box) != ERROR)
        view->InvalidateRect(&box, TRUE);
}

BOOL CGM_WndTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    m_press = CPoint(x, y);
    CGD_DockingWnd* hit = HitTest(x, y);
    m_dragMoved = FALSE;
    if (!hit)
        return FALSE;
    m_grabbed = hit;
    m_grabbed->OnLButtonDown(view, flags, x, y);
    // Releases the region kept from the previous grab before GetRegion fills it again; the area
    // kept is where the window sat before this drag.
    m_grabbedRegion.DeleteObject();
    m_grabbed->GetRegion(&m_grabbedRegion);
    return TRUE;
}

BOOL CGM_WndTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    CCustomGraphView* graphView = GetView();
    if (!graphView || !view || !view->GetSafeHwnd())
        return FALSE;
    CClientDC dc(view);
    ExcludeFloatingWindows(dc, graphView);
    if (flags & MK_LBUTTON) {
        if (!m_grabbed)
            return FALSE;
        StepDragFeedback(*m_grabbed, dc, m_dragMoved, m_lastDrag, m_press, CPoint(x, y));
        // TRUE while a window is being dragged.
        return TRUE;
    }
    CGD_DockingWnd* hit = HitTest(x, y);
    if (hit != m_hovered) {
        if (m_hovered)
            m_hovered->Highlight(&dc, FALSE);
        m_hovered = hit;
        if (m_hovered)
            m_hovered->Highlight(&dc, TRUE);
    }
    // TRUE while the pointer is over a floating window.
    return hit != nullptr;
}

BOOL CGM_WndTool::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonUp(view, flags, x, y);
    m_release = CPoint(x, y);
    if (!m_grabbed)
        return FALSE;
    m_grabbed->OnEndDrag(m_press.x, m_press.y, x, y);
    CRgn moved;
    m_grabbed->GetRegion(&moved);
    // The window's new area and its old area are both invalidated, then the whole view.
    InvalidateRegion(view, moved);
    InvalidateRegion(view, m_grabbedRegion);
    Repaint();
    m_grabbed = nullptr;
    m_dragMoved = FALSE;
    return TRUE;
}

BOOL CGM_WndTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    CGD_DockingWnd* hit = HitTest(x, y);
    if (!hit)
        return FALSE;
    hit->ShowProperties();
    Repaint();
    return TRUE;
}

BOOL CGM_WndTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    // Without a hovered window, the view decides the cursor.
    if (!m_hovered)
        return FALSE;
    ::SetCursor(LoadStandardCursor(static_cast<UINT>(m_hovered->GetCursorId())));
    return TRUE;
}

namespace {

// Radius in pixels of the circle that marks the difference tracer's fixed point.
constexpr int kFixedPointRadius = 10;

} // namespace

CDS_CurveObject* CurveTracingTool::FindCurve(int id) const
{
    // Null without a control; otherwise whatever the curve manager finds for the id.
    return GetControl() ? GetControl()->GetCurveMgr()->FindById(id) : nullptr;
}

int CurveTracingTool::NearestIndex(const CDS_CurveObject& curve, int x, int y) const
{
    // Needs a control. The match uses only the x value, so the nearest point is found along x
    // whatever the y. Returns -1 when the display is gone or the pixel fails to convert.
    CGD_2DGraphDisplay* display = GetControl()->GetPlot()->FindDisplayById(curve.GetDisplayId());
    double vx = 0.0;
    double vy = 0.0;
    if (!display || !display->PixelToValue(x, y, &vx, &vy))
        return -1;
    return curve.NearestPointIndex(vx);
}

BOOL CurveTracingTool::OnActivate()
{
    CGM_UserTool::OnActivate();
    CVELL2dGraphControlCtrl* control = GetControl();
    // With no curves the tool switches to the select tool. That nested SelectTool runs after the
    // outer call has already made this tool active, so the select tool's index is the one that
    // stays.
    if (!control || control->GetCurveMgr()->GetCount() == 0)
        return GetManager().SelectTool(CDS_UserToolMgr::kSelectTool);
    // The first activation traces the first curve; later activations keep the curve already
    // chosen.
    if (m_firstActivation) {
        m_curveId = control->GetCurveMgr()->GetAt(0)->GetCurveId();
        m_firstActivation = FALSE;
    }
    return FALSE;
}

BOOL CurveTracingTool::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDown(view, flags, x, y);
    CDS_CurveObject* curve = FindCurve(m_curveId);
    // Only a Control-click places a marker, at the last traced point rather than under the mouse.
    // Nothing is placed while the traced curve is missing.
    if (!(flags & MK_CONTROL) || !curve)
        return FALSE;
    CDS_MarkerMgr& markers = *GetControl()->GetMarkerMgr();
    if (markers.GetMarkerCount() >= CDS_MarkerMgr::kMaxMarkers)
        return FALSE;
    CDS_Marker* marker = markers.CreateMarker();
    marker->SetDisplayId(curve->GetDisplayId());
    // Added before it is placed, so that every MarkerPlaced carries its id.
    markers.AddMarker(marker);
    marker->SetPosition(m_traceX, m_traceY);
    Repaint();
    return TRUE;
}

BOOL CurveTracingTool::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnMouseMove(view, flags, x, y);
    // Control is held to place a marker at the point already shown.
    if ((flags & MK_CONTROL) || !view || !view->GetSafeHwnd())
        return FALSE;
    CDS_CurveObject* curve = FindCurve(m_curveId);
    if (!curve || curve->GetCount() == 0)
        return FALSE;
    CGD_2DGraphDisplay* display = GetControl()->GetPlot()->FindDisplayById(curve->GetDisplayId());
    if (!display)
        return FALSE;
    if (flags & MK_SHIFT) {
        // Shift steps one point per move toward the side the mouse went; a move with no change in
        // x steps back. Example: index 7 with last x 200, a move to 203 gives 8, then a move to
        // 201 gives 7.
        m_dataIndex += x > m_lastShiftX ? 1 : -1;
        m_lastShiftX = x;
    } else {
        m_dataIndex = NearestIndex(*curve, x, y);
    }
    // Stepping stops at the curve's ends rather than tracing values the curve does not have.
    m_dataIndex = std::clamp(m_dataIndex, 0, curve->GetCount() - 1);
    // After the clamp, a -1 from NearestIndex becomes 0, and with 50 points a step to 52 becomes
    // 49.
    m_traceX = curve->PointX(m_dataIndex);
    m_traceY = curve->PointY(m_dataIndex);

    // NOTXORPEN with a null brush draws outlines only, and drawing the same figure again undoes
    // it.
    CClientDC dc(view);
    ExcludeFloatingWindows(dc, GetView());
    CPen fallback;
    CPen* oldPen = dc.SelectObject(CGD_PenManager::GetPenOr(fallback, PS_SOLID, 1, RGB(0, 0, 0)));
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const int oldMode = dc.SetROP2(R2_NOTXORPEN);
    // Updates the figure's positions before both the erase and the new draw use them.
    PrepareFigure();
    // The first move has nothing on screen to erase.
    if (m_drawn)
        DrawFigure(dc, m_lastPosition);
    int px = 0;
    int py = 0;
    display->ValueToPixel(m_traceX, m_traceY, &px, &py);
    DrawFigure(dc, CPoint(px, py));
    m_lastPosition = CPoint(px, py);
    m_drawn = TRUE;
    dc.SetROP2(oldMode);
    if (oldBrush)
        dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return MoveAnswer();
}

BOOL CurveTracingTool::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CGM_UserTool::OnSetCursor(window, hitTest, message);
    return ShowClientCursor(hitTest, LoadStandardCursor(IDC_SIZEWE));
}

void CurveTracingTool::DrawCrossHair(CDC& dc, CPoint at) const
{
    // The lines run across the whole plot rectangle through the point.
    const CRect plot = GetControl()->GetPlot()->GetPlotRect();
    dc.MoveTo(at.x, plot.top);
    dc.LineTo(at.x, plot.bottom);
    dc.MoveTo(plot.left, at.y);
    dc.LineTo(plot.right, at.y);
}

void CGM_TracerTool::DrawFigure(CDC& dc, CPoint at)
{
    DrawCrossHair(dc, at);
}

BOOL CGM_TracerTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return FALSE;
    CUID_CurveSelectionDialog dialog;
    // A cancel, or a choice below 0, leaves the tracer for the select tool.
    if (control->GetDialogs()->DoCurveSelection(control, dialog) == IDOK && dialog.m_nCurveId >= 0)
        SetTracedCurveId(dialog.m_nCurveId);
    else
        GetManager().SelectTool(CDS_UserToolMgr::kSelectTool);
    Repaint();
    return FALSE;
}

void CGM_TraceDiffTool::PrepareFigure()
{
    CDS_CurveObject* fixed = FindCurve(m_fixedCurveId);
    CGD_2DGraphDisplay* display = fixed ? GetControl()->GetPlot()->FindDisplayById(fixed->GetDisplayId()) : nullptr;
    // The fixed point is kept in data values and mapped again each time, so it follows zooms.
    // Without its curve or display, the last pixel position stays.
    if (display)
        display->ValueToPixel(m_fixedX, m_fixedY, &m_fixedPosition.x, &m_fixedPosition.y);
}

void CGM_TraceDiffTool::DrawFigure(CDC& dc, CPoint at)
{
    DrawCrossHair(dc, at);
    // Only the cross-hair is drawn until a fixed curve exists. After that, a line joins the fixed
    // point, circled with kFixedPointRadius, to the traced point.
    if (!FindCurve(m_fixedCurveId))
        return;
    dc.MoveTo(m_fixedPosition);
    dc.LineTo(at);
    dc.Ellipse(m_fixedPosition.x - kFixedPointRadius, m_fixedPosition.y - kFixedPointRadius,
               m_fixedPosition.x + kFixedPointRadius, m_fixedPosition.y + kFixedPointRadius);
}

BOOL CGM_TraceDiffTool::OnLButtonDblClk(CWnd* view, UINT flags, int x, int y)
{
    CGM_UserTool::OnLButtonDblClk(view, flags, x, y);
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return FALSE;
    if (CDS_CurveObject* current = FindCurve(GetTracedCurveId())) {
        // The fixed point is the point of the traced curve nearest the click in x; when none is
        // found, the older fixed values stay. Its pixel position comes from GetLastPosition.
        const int index = NearestIndex(*current, x, y);
        if (index >= 0) {
            m_fixedX = current->PointX(index);
            m_fixedY = current->PointY(index);
        }
        m_fixedPosition = GetLastPosition();
    }
    CUID_CurveSelectionDialog dialog;
    // Example: while tracing curve 3, a double click and a choice of curve 5 make 3 the fixed
    // curve and 5 the traced one, so the line joins a point on 3 to the trace on 5. A choice below
    // 0, or a cancel, leaves for the select tool. While the fixed curve is still -1, it takes the
    // newly chosen curve.
    if (control->GetDialogs()->DoCurveSelection(control, dialog) == IDOK) {
        // The fixed point stays on the curve it was taken from.
        if (GetTracedCurveId() != -1)
            m_fixedCurveId = GetTracedCurveId();
        SetTracedCurveId(dialog.m_nCurveId);
        if (dialog.m_nCurveId < 0)
            GetManager().SelectTool(CDS_UserToolMgr::kSelectTool);
        if (m_fixedCurveId == -1)
            m_fixedCurveId = GetTracedCurveId();
    } else {
        GetManager().SelectTool(CDS_UserToolMgr::kSelectTool);
    }
    Repaint();
    return FALSE;
}

} // namespace graph2d
