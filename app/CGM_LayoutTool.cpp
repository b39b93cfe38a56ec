/*
 * Owns a select sub-tool and a link sub-tool, creating them in the constructor and deleting them
 * in the destructor. Button messages, double clicks and moves each choose one of them from a hit
 * test, from whether the point lies in the selection, and from the modifier keys, then pass the
 * message on. A one-byte lock set by that choice makes later moves, the next button message and
 * the next context-menu message go to the same sub-tool without choosing again. Those button and
 * context-menu messages clear the lock, except a double click, which always chooses afresh. A move
 * that switches sub-tools deactivates the one left behind.
 */
#include "app/CGM_LayoutTool.h"

#include "app/CGM_LinkTool.h"
#include "app/CGM_SelectTool.h"
#include "app/CVellich_DesignLayoutView.h"
#include "platform/qt/Wnd.h"

CGM_LayoutTool::CGM_LayoutTool()
{
    // Two slots only, indexed by SubToolSelect and SubToolLink; GetSubTool answers null for any
    // other index.
    m_SubTools.SetSize(2);
    m_SubTools[SubToolSelect] = new CGM_SelectTool;
    m_SubTools[SubToolLink] = new CGM_LinkTool;
}

CGM_LayoutTool::~CGM_LayoutTool()
{
    // The array holds untyped pointers, so each one is cast back to the base type before delete.
    for (INT_PTR index = 0; index < m_SubTools.GetSize(); ++index)
        delete static_cast<CGM_UserTool*>(m_SubTools[index]);
}

CGM_UserTool* CGM_LayoutTool::GetCurrentTool()
{
    return GetSubTool(m_nCurrentTool);
}

CGM_UserTool* CGM_LayoutTool::GetSubTool(int index)
{
    if (index < 0 || index >= m_SubTools.GetSize())
        return nullptr;
    return static_cast<CGM_UserTool*>(m_SubTools[index]);
}

void CGM_LayoutTool::SetSubTool(int index, CGM_UserTool* pTool)
{
    // A null tool is ignored, so both slots always hold a sub-tool.
    if (index < 0 || index >= m_SubTools.GetSize() || pTool == nullptr)
        return;
    // The replaced sub-tool is deleted here: no caller may keep a pointer to it.
    delete static_cast<CGM_UserTool*>(m_SubTools[index]);
    m_SubTools[index] = pTool;
}

int CGM_LayoutTool::SubToolFor(UINT nFlags, int hit, BOOL insideSelection, BOOL& bLock)
{
    bLock = FALSE;
    const bool shift = (nFlags & MK_SHIFT) != 0;
    const bool control = (nFlags & MK_CONTROL) != 0;
    const bool onOutsidePort = (hit & HitPort) != 0 && !insideSelection;
    // Ctrl without Shift: Ctrl+Shift falls through to the ordinary rules below.
    if (control && !shift) {
        // Ctrl starts a rubber-band connection from empty space as well as from a port.
        const bool linkable = !insideSelection && (hit & (HitPort | HitEmpty)) != 0;
        return linkable ? SubToolLink : SubToolSelect;
    }
    // Examples: a press on empty space, or on a port inside the selection, goes to the select
    // tool.
    if (!onOutsidePort)
        return SubToolSelect;
    // A press on a port keeps the link tool until the release, whatever the cursor passes over.
    bLock = !shift && (nFlags & MK_LBUTTON) != 0;
    return SubToolLink;
}

int CGM_LayoutTool::ChooseSubTool(CWnd* pView, UINT nFlags, int x, int y)
{
    const int hit = HitTest(pView, x, y);
    BOOL insideSelection = FALSE;
    if (CVellich_DesignLayoutView* view = GetLayoutView(pView))
        insideSelection = view->LogicalToDevice(view->GetSelectionBoundingRect()).PtInRect(CPoint(x, y));
    BOOL lock = FALSE;
    m_nCurrentTool = SubToolFor(nFlags, hit, insideSelection, lock);
    // Only ever set here; DispatchButton, OnLButtonDblClk and OnContextMenu clear it.
    if (lock)
        m_bLock = 1;
    return m_nCurrentTool;
}

void CGM_LayoutTool::DispatchButton(MouseHandler handler, CWnd* pView, UINT nFlags, int x, int y)
{
    // Example: a left press on a free port locks the link tool, so its release reaches the link
    // tool even over another object, and the lock is cleared after that release.
    if (m_bLock) {
        (GetCurrentTool()->*handler)(pView, nFlags, x, y);
        m_bLock = 0;
        return;
    }
    ChooseSubTool(pView, nFlags, x, y);
    (GetCurrentTool()->*handler)(pView, nFlags, x, y);
}

void CGM_LayoutTool::OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    DispatchButton(&CGM_UserTool::OnLButtonDown, pView, nFlags, x, y);
}

void CGM_LayoutTool::OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    DispatchButton(&CGM_UserTool::OnLButtonUp, pView, nFlags, x, y);
}

void CGM_LayoutTool::OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y)
{
    ChooseSubTool(pView, nFlags, x, y);
    // A double click arrives with MK_LBUTTON and may have locked, so the lock is cleared at once.
    m_bLock = 0;
    GetCurrentTool()->OnLButtonDblClk(pView, nFlags, x, y);
}

void CGM_LayoutTool::OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    DispatchButton(&CGM_UserTool::OnRButtonDown, pView, nFlags, x, y);
}

void CGM_LayoutTool::OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    DispatchButton(&CGM_UserTool::OnRButtonUp, pView, nFlags, x, y);
}

void CGM_LayoutTool::OnRButtonDblClk(CWnd* pView, UINT nFlags, int x, int y)
{
    DispatchButton(&CGM_UserTool::OnRButtonDblClk, pView, nFlags, x, y);
}

void CGM_LayoutTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    // While locked, moves keep going to the locked sub-tool and no new choice is made.
    if (m_bLock) {
        GetCurrentTool()->OnMouseMove(pView, nFlags, x, y);
        return;
    }
    const int previous = m_nCurrentTool;
    if (ChooseSubTool(pView, nFlags, x, y) != previous)
        GetSubTool(previous)->OnDeactivate(pView);
    GetCurrentTool()->OnMouseMove(pView, nFlags, x, y);
}

void CGM_LayoutTool::OnContextMenu(CWnd* pWnd, CWnd* pView, int x, int y)
{
    if (m_bLock) {
        GetCurrentTool()->OnContextMenu(pWnd, pView, x, y);
        m_bLock = 0;
        return;
    }
    // Without a lock, the context menu always comes from the select tool.
    GetSubTool(SubToolSelect)->OnContextMenu(pWnd, pView, x, y);
}

BOOL CGM_LayoutTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT)
{
    return nHitTest == HTCLIENT;
}
