/*
 * Two kinds of placement tool live here. The draw tool captures the mouse on a left press. While
 * the button is held, each move inside the sheet shows a grid-snapped ghost frame, and the view
 * auto-scrolls when the cursor leaves the client area. A release that is still armed places the
 * view's pending component and repaints the old selection, the new selection and the placed
 * object. The port tools work out which sheet border, or which relay port, lies under the cursor
 * at each move and set the status text and cursor from it. On release they turn that side and
 * point into a port side and a fraction along it, add the port to the entered subsystem, announce
 * it and repaint around it.
 */
#include "app/CGM_DrawTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/CDS_Port.h"
#include "framework/ILayoutObject.h"
#include "framework/IPort.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/IRelayPort.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/WinApp.h"

#include <cstdlib>

namespace {

// The ghost's frame: one pixel each way.
constexpr CSize kGhostEdge(1, 1);
// What a placement's repaint adds around the old selection and around the new one.
constexpr int kOldSelectionMargin = 2;
constexpr int kNewSelectionMargin = 20;

} // namespace

// ---- The draw tool

BOOL CGM_DrawTool::IsInsideSheet(CPoint point, CSize sheet)
{
    // Example: on a 100×80 sheet, (5,5) is inside, but (96,40) is not, because 96+5 = 101 exceeds
    // 100.
    return point.x >= SheetMargin && point.y >= SheetMargin && point.x + SheetMargin <= sheet.cx &&
           point.y + SheetMargin <= sheet.cy;
}

void CGM_DrawTool::OnLButtonDown(CWnd* pView, UINT nFlags, int, int)
{
    // Recorded for the whole gesture: the move, release and right-press handlers all test it, so a
    // press made with the right button already down places nothing.
    m_bRButtonPress = (nFlags & MK_RBUTTON) != 0;
    // Capture keeps moves and the release coming after the cursor leaves the view; TrackAutoScroll
    // does nothing without it.
    if (pView != nullptr)
        pView->SetCapture();
}

void CGM_DrawTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CVellich_DesignDoc* document = GetDocument(pView);
    if (m_bRButtonPress || view == nullptr || document == nullptr)
        return;
    const CPoint device(x, y);
    const CPoint point = view->DeviceToLogicalPoint(device);
    // Updated on every move, with or without a button held; DrawGhost reads it to decide whether a
    // ghost may show.
    m_bInside = IsInsideSheet(point, document->GetLayoutSize());
    if (nFlags & MK_LBUTTON) {
        // Scrolling is checked first: it may clear m_bInside and erase the ghost before
        // UpdateArmed draws again.
        TrackAutoScroll(view, device, point);
        UpdateArmed(view, point);
    }
    SetStatusText(StatusPrompt);
}

void CGM_DrawTool::TrackAutoScroll(CVellich_DesignLayoutView* view, CPoint device, CPoint point)
{
    if (CWnd::GetCapture() != view)
        return;
    CRect client;
    view->GetClientRect(&client);
    if (!client.PtInRect(device)) {
        // The view scrolls its picture from here on: a ghost left in it would be erased at the wrong
        // place. It shows again when the cursor comes back.
        EraseGhost(view);
        m_bInside = FALSE;
        if (!view->StartAutoScroll())
            view->m_nScrollHoldMove -= 3;
        return;
    }
    // Back inside the client area, the sheet test is redone from this point, and the view's hold
    // counters go back to their starting values for the next exit.
    m_bInside = IsInsideSheet(point, view->GetDocument()->GetLayoutSize());
    view->m_nScrollHoldQueue = CVellich_DesignLayoutView::AutoScrollStartHold;
    view->m_nScrollHoldMove = 0;
}

void CGM_DrawTool::UpdateArmed(CVellich_DesignLayoutView* view, CPoint point)
{
    m_bArmed = IsInsideSheet(point, view->GetDocument()->GetLayoutSize());
    // Draws first: when the cursor was already armed and showing the cross, this is the ghost's
    // ordinary step to the new point.
    DrawGhost(view, point);
    // m_bCursorOutside starts TRUE, so the first armed move takes this branch. The DrawGhost above
    // did nothing because of that flag, and the second call draws the ghost now that the flag is
    // clear.
    if (m_bArmed && m_bCursorOutside) {
        ::SetCursor(LoadStandardCursor(IDC_CROSS));
        m_bCursorOutside = FALSE;
        DrawGhost(view, point);
        return;
    }
    if (!m_bArmed && !m_bCursorOutside) {
        // Near the edge or off the sheet a release places nothing: no ghost, the plain arrow.
        EraseGhost(view);
        ::SetCursor(LoadStandardCursor(IDC_ARROW));
        m_bCursorOutside = TRUE;
    }
}

void CGM_DrawTool::OnLButtonUp(CWnd* pView, UINT, int x, int y)
{
    // Released before any early return, so capture never outlives the press, even for a
    // right-button gesture.
    ReleaseCapture();
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (m_bRButtonPress || view == nullptr)
        return;
    // Taken off before the repaint: with nothing placed, the repaint need not reach the ghost.
    EraseGhost(view);
    // A release that is not armed (off the sheet, or after Cancel) places nothing and re-arms the
    // tool for the next gesture.
    if (!m_bArmed) {
        m_bArmed = TRUE;
        return;
    }
    Place(view, CPoint(x, y));
}

void CGM_DrawTool::Place(CVellich_DesignLayoutView* view, CPoint device)
{
    CVellich_DesignDoc* document = view->GetDocument();
    if (document == nullptr)
        return;
    // The old selection is taken before placing, because PlaceComponent changes what
    // GetSelectionRect answers.
    CRect repaint = view->GetSelectionRect();
    repaint.InflateRect(kOldSelectionMargin, kOldSelectionMargin);
    const CPoint release = view->DeviceToLogicalPoint(device);
    // Example: a release at logical (100,100) asks the grid to snap (84,84), the top-left of a
    // 32×32 ghost centred on the release point.
    const CPoint at = view->m_Grid.SnapPoint(release.x - GhostWidth / 2, release.y - GhostHeight / 2);
    // Read before the call, because on success m_pPlaceObject is cleared just below.
    IUnknown* const placing = view->m_pPlaceObject;
    // The sheet holds the placed component now: the next release must not add it a second time.
    const BOOL done = view->PlaceComponent(at.x, at.y);
    if (done)
        view->m_pPlaceObject = nullptr;
    CRect placed = view->GetSelectionRect();
    placed.InflateRect(kNewSelectionMargin, kNewSelectionMargin);
    // Its name under it reaches further than the margin.
    if (auto* layoutObject = done ? dynamic_cast<ILayoutObject*>(placing) : nullptr) {
        CRect drawn = layoutObject->GetBoundingRect();
        drawn.NormalizeRect();
        placed.UnionRect(&placed, &drawn);
    }
    // The repaint covers the old selection (2 units wider), the new selection (20 wider) and, on
    // success, the placed object's bounding rectangle.
    repaint.UnionRect(&placed, &repaint);
    RepaintArea(document, repaint);
}

void CGM_DrawTool::OnRButtonDown(CWnd* pView, UINT nFlags, int, int)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // A right press while the left button is held, armed, in a gesture that began with the left
    // button alone cancels this placement; any other right press returns to the layout tool.
    if ((nFlags & MK_LBUTTON) && m_bArmed && !m_bRButtonPress) {
        Cancel(view);
        return;
    }
    view->GetLayoutTool()->SelectTool(ToolLayout);
}

void CGM_DrawTool::Cancel(CVellich_DesignLayoutView* view)
{
    // Disarmed, the release that follows places nothing; a further move re-arms from the cursor.
    EraseGhost(view);
    m_bArmed = FALSE;
}

BOOL CGM_DrawTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT)
{
    if (nHitTest != HTCLIENT)
        return FALSE;
    ::SetCursor(LoadStandardCursor(IDC_CROSS));
    return TRUE;
}

void CGM_DrawTool::DrawGhost(CVellich_DesignLayoutView* view, CPoint point)
{
    // No ghost off the sheet, while the arrow cursor is shown, or before the view has a window.
    if (!m_bInside || m_bCursorOutside || view->GetSafeHwnd() == nullptr)
        return;
    const int left = point.x - GhostWidth / 2;
    const int top = point.y - GhostHeight / 2;
    // The snap works in layout units, and the result goes to client pixels because DrawDragRect
    // draws on the client DC.
    m_rcGhost = view->LogicalToDevice(view->m_Grid.SnapRect(left, top, left + GhostWidth, top + GhostHeight));
    CClientDC dc(view);
    // Given the last rectangle, DrawDragRect takes the old frame off and puts the new one on in
    // one call; on the first draw m_pLastGhost is null, so only the new frame is drawn.
    dc.DrawDragRect(&m_rcGhost, kGhostEdge, m_pLastGhost, kGhostEdge);
    // Copied into a member so that m_pLastGhost points at storage that lives as long as the tool.
    m_rcLastGhost = m_rcGhost;
    m_pLastGhost = &m_rcLastGhost;
}

void CGM_DrawTool::EraseGhost(CVellich_DesignLayoutView* view)
{
    if (m_pLastGhost != nullptr && view->GetSafeHwnd() != nullptr) {
        CClientDC dc(view);
        // With no new rectangle, the call only redraws the last frame, which takes it off the
        // picture.
        dc.DrawDragRect(m_pLastGhost, kGhostEdge, nullptr, kGhostEdge);
    }
    // Forgotten even without a window, so the next DrawGhost draws the new frame without trying to
    // remove an old one.
    m_pLastGhost = nullptr;
}

// ---- The port tools

int CGM_DrawPortTool::BorderSideAt(CPoint point, CSize sheet)
{
    // Plain distances to each edge. abs lets a point just outside count: x = -3 gives dl = 3,
    // which is within BorderReach of the left edge.
    const int dl = std::abs(point.x);
    const int dt = std::abs(point.y);
    const int dr = std::abs(sheet.cx - point.x);
    const int db = std::abs(sheet.cy - point.y);
    const bool alongHeight = point.y >= 0 && point.y <= sheet.cy;
    const bool alongWidth = point.x >= 0 && point.x <= sheet.cx;
    int side = SideNone;
    // Left counts only when y lies within the sheet's height, so a point beyond the top or bottom
    // is never on the left side.
    if (dl < BorderReach && alongHeight)
        side = SideLeft;
    // In the corner the nearer edge wins, the left one on a tie.
    if (dt < dl && dt < BorderReach && alongWidth)
        side = SideTop;
    // Left and top are settled first; right and bottom are tried only when neither matched.
    if (side != SideNone)
        return side;
    if (dr < BorderReach && alongHeight)
        side = SideRight;
    if (db < dr && db < BorderReach && alongWidth)
        side = SideBottom;
    return side;
}

int CGM_DrawPortTool::FindSide(CWnd* pView, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CVellich_DesignDoc* document = GetDocument(pView);
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    int side = SideNone;
    if (view != nullptr && document != nullptr) {
        const CPoint point = view->DeviceToLogicalPoint(CPoint(x, y));
        side = BorderSideAt(point, document->GetLayoutSize());
        // A hit on a relay port belonging to the entered subsystem overrides any border side found
        // from the distances.
        IPort* port = designVersion != nullptr ? designVersion->HitTestPort(point) : nullptr;
        IRelayPort* relay = port != nullptr ? vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort) : nullptr;
        if (relay != nullptr && relay->IsOwnerEntered())
            side = SideRelayPort;
    }
    if (side != m_nSide) {
        // The previous side is the last different side, not the side at the last move: it only
        // changes when the side does.
        m_nPrevSide = m_nSide;
        m_nSide = side;
    }
    return m_nSide;
}

BOOL CGM_DrawPortTool::PortPlacement(int side, CPoint point, CSize sheet, BOOL flipped, LONG& portSide,
                                     double& position)
{
    // Both fractions divide by the sheet size. Example on a 200×100 sheet: a top click at (50,3)
    // gives 0.25, or 0.75 when flipped.
    const double alongHeight = static_cast<double>(point.y) / sheet.cy;
    const double alongWidth = static_cast<double>(point.x) / sheet.cx;
    // A flipped subsystem shows its left side on the right: the sheet is drawn as its inside looks.
    switch (side) {
    case SideLeft:
        // For left and right only the side swaps; the position down the side is kept.
        portSide = flipped ? PORT_SIDE_RIGHT : PORT_SIDE_LEFT;
        position = alongHeight;
        return TRUE;
    case SideRight:
        portSide = flipped ? PORT_SIDE_LEFT : PORT_SIDE_RIGHT;
        position = alongHeight;
        return TRUE;
    case SideTop:
        portSide = PORT_SIDE_TOP;
        position = flipped ? 1.0 - alongWidth : alongWidth;
        return TRUE;
    case SideBottom:
        portSide = PORT_SIDE_BOTTOM;
        position = flipped ? 1.0 - alongWidth : alongWidth;
        return TRUE;
    default:
        return FALSE;
    }
}

void CGM_DrawPortTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    FindSide(pView, x, y);
    if (m_nSide == m_nPrevSide)
        return;
    UpdateStatusText();
    UpdateCursor(pView, nFlags, x, y);
}

void CGM_DrawPortTool::UpdateStatusText()
{
    SetStatusText(m_nSide != SideNone ? StatusPromptOnBorder : StatusPromptAway);
}

void CGM_DrawPortTool::UpdateCursor(CWnd* pView, UINT nFlags, int x, int y)
{
    if (m_nSide != m_nPrevSide)
        SetToolCursor(pView, nFlags, x, y);
}

void CGM_DrawPortTool::SetSideCursor(const UINT (&ids)[5]) const
{
    // The sides run from left to bottom in the order of the cursors; any other side has the last.
    const bool onSide = m_nSide >= SideLeft && m_nSide <= SideBottom;
    // Example: SideTop (4) minus SideLeft (2) gives index 2, the top cursor; SideNone and
    // SideRelayPort both take index 4.
    const UINT id = ids[onSide ? m_nSide - SideLeft : 4];
    // When the resource does not load, the current cursor stays as it is.
    if (HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), id))
        ::SetCursor(cursor);
}

void CGM_DrawPortTool::OnLButtonUp(CWnd* pView, UINT, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CVellich_DesignDoc* document = GetDocument(pView);
    CDS_SystemManager* systemManager = document != nullptr ? document->GetSystemManager() : nullptr;
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    CDS_Subsystem* subsystem = designVersion != nullptr ? designVersion->GetEnteredSubsystem() : nullptr;
    if (view == nullptr || systemManager == nullptr || subsystem == nullptr)
        return;
    const CPoint point = view->DeviceToLogicalPoint(CPoint(x, y));
    // The entered subsystem is asked through its layout-object interface whether it is flipped.
    auto* block = static_cast<ILayoutObject*>(subsystem);
    LONG portSide = PORT_SIDE_LEFT;
    double position = 0.0;
    // The side comes from the last move, not from the release point; the release point only gives
    // the position along that side.
    if (!PortPlacement(m_nSide, point, document->GetLayoutSize(), block->IsFlipped(), portSide, position))
        return;
    const DWORD id = subsystem->AddPort(portSide, position, m_strName, m_nKind);
    // A full port list makes no port: there is nothing to announce.
    if (id == 0)
        return;
    // The port is announced by its id before it is looked up as an object.
    systemManager->UpdatePort(id, UPDATE_ACTION_ADDED, 0);
    IExtObject* object = systemManager->GetObjectFromID(id);
    IRelayPort* relay = object != nullptr ? vell::QueryBorrowed<IRelayPort>(object, IID_IRelayPort) : nullptr;
    // A new port that is not a relay port repaints every view; a relay port repaints only its
    // inner box, 3 units wider.
    if (relay == nullptr) {
        document->UpdateAllViews(nullptr, 0, nullptr);
        return;
    }
    RECT box{};
    relay->GetInnerRect(&box);
    CRect area(box);
    area.InflateRect(PortRepaintMargin, PortRepaintMargin);
    RepaintArea(document, area);
}

// The kind and the name are handed to AddPort for every port this tool makes.
CGM_DrawInputPortTool::CGM_DrawInputPortTool() : CGM_DrawPortTool(SUBSYSTEM_PORT_RELAY_INPUT, "Input") {}

void CGM_DrawInputPortTool::SetToolCursor(CWnd*, UINT, int, int)
{
    static constexpr UINT kCursors[5] = {IDC_INPUT_PORT_LEFT, IDC_INPUT_PORT_RIGHT, IDC_INPUT_PORT_TOP,
                                         IDC_INPUT_PORT_BOTTOM, IDC_INPUT_PORT_NONE};
    SetSideCursor(kCursors);
}

CGM_DrawOutputPortTool::CGM_DrawOutputPortTool() : CGM_DrawPortTool(SUBSYSTEM_PORT_RELAY_OUTPUT, "Output") {}

void CGM_DrawOutputPortTool::SetToolCursor(CWnd*, UINT, int, int)
{
    static constexpr UINT kCursors[5] = {IDC_OUTPUT_PORT_LEFT, IDC_OUTPUT_PORT_RIGHT, IDC_OUTPUT_PORT_TOP,
                                         IDC_OUTPUT_PORT_BOTTOM, IDC_OUTPUT_PORT_NONE};
    SetSideCursor(kCursors);
}
