/*
 * Turns the monitor of an output port (its fan-out) on or off with a left click, and keeps the
 * cursor and status text in step with what a click would do. Classify hit-tests the active layout
 * at the mouse point and sorts the place into one of the header's states by asking the port for
 * its output interface and fan-out mode. A press goes through ToggleMonitor, which grows a repaint
 * rectangle; then the document is marked modified and that area is repainted with a margin.
 * OnLButtonUp zeroes the previous state, so the next mouse move sets the status text again.
 */
#include "app/CGM_MonitorTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/CDS_PortFanout.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "model/CDS_Layout.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/WinApp.h"

namespace {

// What a repaint adds around the area, for the port marks and links drawn outside the ports.
constexpr int RepaintMargin = 20;

// Converts client pixels to layout coordinates through the view, then hit-tests the active
// layout's ports. Without a layout view or an active layout the answer is null.
IPort* PortAt(CWnd* pView, int x, int y)
{
    CVellich_DesignLayoutView* view = CGM_UserTool::GetLayoutView(pView);
    CDS_Layout* layout = CGM_UserTool::GetActiveLayout(pView);
    if (view == nullptr || layout == nullptr)
        return nullptr;
    return layout->HitTestPort(view->DeviceToLogicalPoint(CPoint(x, y)));
}

IOutputPort* OutputPortOf(IPort* port)
{
    // Callers treat a null answer as no output port at the point and do nothing more with it.
    return vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
}

CRect BoundsOf(IPort* port)
{
    // Starts zeroed so the rectangle is defined even when GetBoundingRect leaves it unset.
    RECT bounds{};
    port->GetBoundingRect(&bounds);
    return CRect(bounds);
}

void AddToArea(CRect& area, const CRect& rect)
{
    // MFC's UnionRect ignores an empty rectangle, so an area that starts empty becomes exactly the
    // first rectangle added.
    area.UnionRect(&area, &rect);
}

} // namespace

void CGM_MonitorTool::Classify(CWnd* pView, int x, int y)
{
    // No port and input ports both end up here.
    int state = StateElsewhere;
    if (IOutputPort* output = OutputPortOf(PortAt(pView, x, y)))
        state = output->GetFanoutMode() != 0 ? StateMonitoredPort : StateOutputPort;
    // Only a real change moves the old state into m_nPrevState, so m_nPrevState holds the last
    // different state, not the state of the last call.
    if (state == m_nState)
        return;
    m_nPrevState = m_nState;
    m_nState = state;
}

BOOL CGM_MonitorTool::ToggleMonitor(IPort* port, IOutputPort* output, CRect& repaint)
{
    // Mode 0 means no monitor: a fan-out is created, the mode is set to 1, and only the port needs
    // repainting.
    if (output->GetFanoutMode() == 0) {
        output->CreateFanout();
        output->SetFanoutMode(1);
        AddToArea(repaint, BoundsOf(port));
        return TRUE;
    }
    CDS_PortFanout* fanout = output->GetFanout();
    // A port marked as monitored but with no fan-out object is left as it is. FALSE keeps the
    // document unmodified.
    if (fanout == nullptr)
        return FALSE;
    // Only a fan-out that still has links asks first; an empty one is deleted without a question.
    if (fanout->GetCount() > 0) {
        // MB_DEFBUTTON2 makes No the default button, so pressing Enter keeps the monitor.
        if (AfxMessageBox(DeleteQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
        // The links to the visualizers go with the monitor.
        AddToArea(repaint, fanout->GetBoundingRect());
    }
    output->DeleteFanout();
    output->SetFanoutMode(0);
    AddToArea(repaint, BoundsOf(port));
    return TRUE;
}

void CGM_MonitorTool::OnLButtonDown(CWnd* pView, UINT, int x, int y)
{
    IPort* port = PortAt(pView, x, y);
    IOutputPort* output = OutputPortOf(port);
    if (output == nullptr)
        return;
    // Empty, so the first area ToggleMonitor adds becomes the whole repaint.
    CRect repaint;
    repaint.SetRectEmpty();
    if (!ToggleMonitor(port, output, repaint))
        return;
    CVellich_DesignDoc* document = GetDocument(pView);
    if (document == nullptr)
        return;
    // The fan-out mode is saved with the port: the project has changed, though no undo record and no
    // system-manager notice go with a monitor.
    document->SetModifiedFlag();
    RepaintArea(document, repaint, RepaintMargin);
}

void CGM_MonitorTool::OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    Classify(pView, x, y);
    UpdateCursor(pView, nFlags, x, y);
    // Zero never equals a real state, so the next mouse move sets the status text and cursor
    // again.
    m_nPrevState = 0;
}

void CGM_MonitorTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    Classify(pView, x, y);
    if (m_nState != m_nPrevState) {
        switch (m_nState) {
        case StateOutputPort:
            SetStatusText(PromptCreate);
            break;
        case StateMonitoredPort:
            SetStatusText(PromptDestroy);
            break;
        default:
            SetStatusText(PromptElsewhere);
            break;
        }
    }
    UpdateCursor(pView, nFlags, x, y);
}

void CGM_MonitorTool::UpdateCursor(CWnd* pView, UINT nFlags, int x, int y)
{
    if (m_nState != m_nPrevState)
        SetToolCursor(pView, nFlags, x, y);
}

void CGM_MonitorTool::SetToolCursor(CWnd*, UINT, int, int)
{
    // StateStart and StateElsewhere both show the no-monitor cursor.
    UINT cursor = IDC_MONITOR_NONE;
    if (m_nState == StateOutputPort)
        cursor = IDC_MONITOR_CREATE;
    else if (m_nState == StateMonitoredPort)
        cursor = IDC_MONITOR_DESTROY;
    ::SetCursor(LoadCursor(AfxGetResourceHandle(), cursor));
}
