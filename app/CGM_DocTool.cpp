/*
 * Resizes the layout sheet by dragging. A press records the sheet size and the press point in
 * layout units. Each move with Ctrl and the left button held sets the size to that recorded size
 * plus the offset from the press, clamped, but only if the new size still clears the objects.
 * Moves always recompute from the press, so offsets do not accumulate. Right-button events and any
 * move without Ctrl hand the view back to the Layout tool.
 */
#include "app/CGM_DocTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Cursors.h"

#include <algorithm>

namespace {

void SelectLayoutTool(CWnd* pView)
{
    if (CVellich_DesignLayoutView* view = CGM_UserTool::GetLayoutView(pView))
        view->GetLayoutTool()->SelectTool(ToolLayout);
}

} // namespace

CSize CGM_DocTool::DraggedSize(CSize sizeAtPress, CSize offset)
{
    // Each axis is clamped on its own: a press size of 1000 by 800 with an offset of 50 and -30
    // gives 1050 by 770 before clamping.
    return CSize(std::clamp(sizeAtPress.cx + offset.cx, MinLayoutSize, MaxLayoutSize),
                 std::clamp(sizeAtPress.cy + offset.cy, MinLayoutSize, MaxLayoutSize));
}

BOOL CGM_DocTool::FitsObjects(CSize size, const CRect& objects)
{
    // The comparison is strict: objects reaching a right edge of 500 refuse width 500 and accept
    // 501.
    return size.cx > objects.right && size.cy > objects.bottom;
}

void CGM_DocTool::OnActivate()
{
    m_bPressKnown = FALSE;
}

void CGM_DocTool::BeginResize(CVellich_DesignLayoutView* view, CPoint point)
{
    const CSize size = view->GetDocument()->GetLayoutSize();
    m_nWidthAtPress = size.cx;
    m_nHeightAtPress = size.cy;
    m_xPress = point.x;
    m_yPress = point.y;
    m_bPressKnown = TRUE;
}

void CGM_DocTool::OnLButtonDown(CWnd* pView, UINT, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr || view->GetDocument() == nullptr)
        return;
    BeginResize(view, view->DeviceToLogicalPoint(CPoint(x, y)));
}

void CGM_DocTool::OnRButtonDown(CWnd* pView, UINT, int, int)
{
    SelectLayoutTool(pView);
}

void CGM_DocTool::OnRButtonUp(CWnd* pView, UINT, int, int)
{
    SelectLayoutTool(pView);
}

void CGM_DocTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    ::SetCursor(LoadStandardCursor(IDC_SIZEALL));
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // Releasing Ctrl ends the gesture at the first move.
    if ((nFlags & MK_CONTROL) == 0) {
        view->GetLayoutTool()->SelectTool(ToolLayout);
        view->m_bLayoutToolChosen = TRUE;
        return;
    }
    if ((nFlags & MK_LBUTTON) == 0 || view->GetDocument() == nullptr)
        return;
    // The select tool took the press that made this tool current, and noted where it was.
    if (!m_bPressKnown)
        BeginResize(view, view->m_ptLast);
    Resize(view, view->DeviceToLogicalPoint(CPoint(x, y)));
}

void CGM_DocTool::Resize(CVellich_DesignLayoutView* view, CPoint point)
{
    CVellich_DesignDoc* document = view->GetDocument();
    CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion();
    if (designVersion == nullptr)
        return;
    const CSize size =
        DraggedSize(CSize(m_nWidthAtPress, m_nHeightAtPress), CSize(point.x - m_xPress, point.y - m_yPress));
    CRect objects;
    designVersion->GetObjectsRect(objects);
    // A size that would cut into the objects is dropped, yet the views are still refreshed and
    // refitted below.
    if (FitsObjects(size, objects)) {
        document->SetLayoutSize(size.cx, size.cy);
        if (CDS_SystemManager* systemManager = document->GetSystemManager())
            systemManager->UpdateLayout(document, UPDATE_ACTION_CHANGED, 0);
        view->SetScrollSizes(MM_TEXT, size);
        view->m_Grid.SetSize(size.cx, size.cy);
        view->ZoomFit();
    }
    document->UpdateAllViews(nullptr, 0, nullptr);
    view->ZoomFit();
}
