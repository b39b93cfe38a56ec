/*
 * Implements the services shared by the layout tools and the few gestures of the plain tool. The
 * lookups form a chain: a window is cast to the layout view, the view gives its document, the
 * document gives its current design version, and the version gives its active layout. Each step
 * yields null or FALSE when the step before it did. Hit testing maps a client point into layout
 * units and asks the layout for an object, then a port, then a link, returning the bits of the
 * first match. The plain tool's right press switches the view's tool manager back to the Layout
 * tool.
 */
#include "app/CGM_UserTool.h"

#include "app/CRectObject.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/IComponent.h"
#include "framework/IPort.h"
#include "model/CDS_DesignVersion.h"
#include "model/IRelayPort.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/WinApp.h"

IMPLEMENT_DYNAMIC(CGM_UserTool, CObject)

void CGM_UserTool::OnDeactivate(CWnd*) {}

void CGM_UserTool::OnActivate() {}

void CGM_UserTool::UpdateCursor(CWnd* pView, UINT nFlags, int x, int y)
{
    SetToolCursor(pView, nFlags, x, y);
}

void CGM_UserTool::SetToolCursor(CWnd*, UINT, int, int)
{
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
}

int CGM_UserTool::HitTest(CWnd* pView, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    if (view == nullptr || designVersion == nullptr)
        return 0;
    // The hit test runs on the current design version itself. The point is taken from client
    // pixels into layout units by the view's mapping.
    return HitTestLayout(designVersion, view->DeviceToLogicalPoint(CPoint(x, y)));
}

// The first match in the order component, port, link, empty space decides the bits. For example, a
// point on a relay port gives HitPort | HitRelayPort (0x14), and empty space inside an entered
// subsystem gives HitEmpty | HitInsideSubsystem (0x42).
int CGM_UserTool::HitTestLayout(CDS_Layout* pLayout, CPoint point)
{
    if (pLayout == nullptr)
        return 0;
    // Only a component's body hides what lies under it: a drawing object covers no port or link.
    if (IExtObject* object = pLayout->HitTestActive(point)) {
        if (vell::QueryBorrowed<IComponent>(object, IID_IComponent) != nullptr)
            return vell::QueryBorrowed<ISubsystem>(object, IID_ISubsystem) != nullptr ? HitComponent | HitSubsystem
                                                                                     : HitComponent;
    }
    if (IPort* port = pLayout->HitTestPort(point))
        return vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort) != nullptr ? HitPort | HitRelayPort : HitPort;
    if (pLayout->HitTestLink(point) != nullptr)
        return HitLink;
    return pLayout->IsSubsystemOpen() ? HitEmpty | HitInsideSubsystem : HitEmpty;
}

CVellich_DesignLayoutView* CGM_UserTool::GetLayoutView(CWnd* pView)
{
    return dynamic_cast<CVellich_DesignLayoutView*>(pView);
}

CVellich_DesignDoc* CGM_UserTool::GetDocument(CWnd* pView)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    return view != nullptr ? view->GetDocument() : nullptr;
}

CDS_DesignVersion* CGM_UserTool::GetDesignVersion(CWnd* pView)
{
    CVellich_DesignDoc* document = GetDocument(pView);
    return document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
}

CDS_Layout* CGM_UserTool::GetActiveLayout(CWnd* pView)
{
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    return designVersion != nullptr ? designVersion->GetActiveLayout() : nullptr;
}

BOOL CGM_UserTool::IsSubsystemEntered(CWnd* pView)
{
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    return designVersion != nullptr && designVersion->IsSubsystemOpen();
}

CMainFrame* CGM_UserTool::GetMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

void CGM_UserTool::SetStatusText(const char* text)
{
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->SetStatusText(text);
}

// The area grows before it is wrapped in the hint, so area (10, 10, 20, 20) with margin 2 repaints
// (8, 8, 22, 22).
void CGM_UserTool::RepaintArea(CVellich_DesignDoc* document, CRect area, int margin)
{
    if (document == nullptr)
        return;
    area.InflateRect(margin, margin);
    CRectObject hint(area);
    document->UpdateAllViews(nullptr, HINT_RECT, &hint);
}

// A right press on any plain tool hands the view back to the Layout tool; nothing else happens at
// the press point.
void CGM_PlainTool::OnRButtonDown(CWnd* pView, UINT, int, int)
{
    if (CVellich_DesignLayoutView* view = GetLayoutView(pView))
        view->GetLayoutTool()->SelectTool(ToolLayout);
}

BOOL CGM_PlainTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT)
{
    return nHitTest == HTCLIENT;
}
