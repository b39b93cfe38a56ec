/*
 * Carries out the layout view's editing commands on the view it is bound to. It reads the current
 * design version through the view's document, and the last clicked point and the selection from
 * the view. The three deletions share one pattern: an undo record captures the links before and
 * after the change and is handed to the design version. The area to repaint is measured before
 * anything goes, then widened by the margin and repainted, and the document is marked modified.
 * Delete tries a subsystem border port at the last point, then a link there, then the selection.
 * The other commands flip or restack the selection, open properties dialogs, resize the sheet, and
 * dock a component's window in a bar on the main frame.
 */
#include "app/LayoutViewEditCommands.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUID_DockerDlg.h"
#include "app/CRectObject.h"
#include "app/CUID_LayoutSize.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "dialogs/CUID_Component.h"
#include "dialogs/CUID_DesignVersion.h"
#include "dialogs/CUID_Port.h"
#include "framework/IComponent.h"
#include "framework/IComponentWindow.h"
#include "framework/ILayoutObject.h"
#include "framework/IParameterMgr.h"
#include "framework/IPort.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoDelete.h"
#include "model/CDS_UndoRedoLink.h"
#include "model/IRelayPort.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"
#include "platform/base/UiServices.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/WinApp.h"

namespace {

// Repaints around edited objects reach this far past their rectangles.
constexpr int kEditRepaintMargin = 20;
// A notice's targets: 0 refreshes every part of the user interface that shows the object.
constexpr LONG kEveryUpdateTarget = 0;
// A component's docking bar: aligned right with the standard context menu, a third of the right side.
constexpr DWORD kDockerBarStyle = 0x4114;
constexpr DWORD kDockerExBarStyle = 0xF31;
constexpr float kDockerShare = 0.3f;
constexpr int kDockerSize = 50;

// Null when the view has no document or the document has no current design version; the commands
// that use it treat null as nothing to do.
CDS_DesignVersion* CurrentDesignVersion(CVellich_DesignLayoutView& view)
{
    CVellich_DesignDoc* document = view.GetDocument();
    return document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
}

// Without an object: the entered subsystem's properties, or the design version's parameters.
void ShowOwnParameters(CVellich_DesignLayoutView& view)
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(view);
    if (designVersion == nullptr)
        return;
    // An entered subsystem takes precedence: its properties open in the component dialog, and the
    // design version's dialog is not shown.
    if (CDS_Subsystem* entered = designVersion->GetEnteredSubsystem()) {
        CUID_Component dialog;
        dialog.SetSystemManager(view.GetSystemManager());
        dialog.SetObject(static_cast<IExtObject*>(entered));
        dialog.DoModal();
        return;
    }
    CUID_DesignVersion dialog;
    dialog.SetSystemManager(view.GetSystemManager());
    dialog.SetObject(designVersion);
    dialog.DoModal();
}

// Where a port's link runs: between the port and the port it leads to, before a deletion takes it.
CRect LinkArea(IPort* port, IPort* other)
{
    RECT bounds{};
    port->GetBoundingRect(&bounds);
    CRect area(bounds);
    // Normalized so the union below works on rectangles whose corners may come in either order.
    area.NormalizeRect();
    if (other != nullptr) {
        RECT end{};
        other->GetBoundingRect(&end);
        CRect endArea(end);
        endArea.NormalizeRect();
        area.UnionRect(area, endArea);
    }
    return area;
}

// The object's links, to every port its ports lead to.
CRect LinksArea(IExtObject* object)
{
    CRect area(0, 0, 0, 0);
    IComponent* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent);
    IExtObjectMgr* ports = component != nullptr ? component->GetPorts() : nullptr;
    // Objects that are not components, and components without a port list, yield the empty
    // rectangle.
    if (ports == nullptr)
        return area;
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;) {
        IPort* port = vell::QueryBorrowed<IPort>(ports->GetNext(position), IID_IPort);
        if (port != nullptr && port->GetConnectedPort() != nullptr)
            area.UnionRect(area, LinkArea(port, port->GetConnectedPort()));
    }
    return area;
}

void RepaintLayoutArea(CVellich_DesignLayoutView& view, CRect area)
{
    area.NormalizeRect();
    CRectObject hint(area);
    // The rectangle reaches every view of the document as a HINT_RECT hint; a null sender includes
    // this view too.
    view.GetDocument()->UpdateAllViews(nullptr, HINT_RECT, &hint);
}

// A component window shows the links of its component: tell it they changed.
void NotifyLinksChanged(IExtObject* owner)
{
    if (owner == nullptr)
        return;
    IComponentWindow* window = nullptr;
    // QueryInterface hands back a counted reference, which the Release below gives back; objects
    // that are not component windows are skipped.
    if (FAILED(owner->QueryInterface(IID_IComponentWindow, reinterpret_cast<void**>(&window))) || window == nullptr)
        return;
    window->OnLinksChanged();
    window->Update();
    window->Release();
}

void CloseStaleSubsystemPages(CVellich_DesignLayoutView& view)
{
    // Only a CChildFrame parent is asked to close the layouts; under any other parent frame
    // nothing is closed.
    if (auto* childFrame = dynamic_cast<CChildFrame*>(view.GetParentFrame()))
        childFrame->CloseStaleSubsystemLayouts();
}

} // namespace

BOOL LayoutViewEditCommands::DeleteLinkAtLastPoint()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    if (designVersion == nullptr)
        return FALSE;
    // Null means no link lies under the last clicked point, and Delete falls through to the
    // selection.
    IPort* port = designVersion->HitTestLink(m_view.m_ptLast);
    if (port == nullptr)
        return FALSE;
    // Only the links change, so the record holds no objects an undo could add a second time.
    auto* record = new CDS_UndoRedoLink;
    record->CaptureLinksBefore(designVersion);
    CRect area = LinkArea(port, port->GetConnectedPort());
    area.InflateRect(kEditRepaintMargin, kEditRepaintMargin);
    // Both ends' owners are read before Disconnect, while the port still leads to its partner, so
    // both component windows hear of the change.
    IPort* connected = port->GetConnectedPort();
    IExtObject* connectedOwner = connected != nullptr ? connected->GetOwner() : nullptr;
    IExtObject* owner = port->GetOwner();
    port->Disconnect();
    NotifyLinksChanged(owner);
    NotifyLinksChanged(connectedOwner);
    record->CaptureLinksAfter(designVersion);
    // From here the design version holds the record; nothing below touches it.
    designVersion->AddUndoRecord(record);
    RepaintLayoutArea(m_view, area);
    m_view.GetDocument()->SetModifiedFlag();
    return TRUE;
}

IPort* LayoutViewEditCommands::RelayPortAtLastPoint()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    IPort* port = designVersion != nullptr ? designVersion->HitTestPort(m_view.m_ptLast) : nullptr;
    return port != nullptr && vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort) != nullptr ? port : nullptr;
}

BOOL LayoutViewEditCommands::DeleteRelayPortAtLastPoint()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    // Without a subsystem owning the active sheet there is no border port to take, and Delete
    // moves on to links.
    CDS_Subsystem* subsystem = designVersion != nullptr ? designVersion->GetActiveSheet()->GetOwnerSubsystem() : nullptr;
    if (subsystem == nullptr)
        return FALSE;
    IPort* port = RelayPortAtLastPoint();
    if (port == nullptr)
        return FALSE;
    // The port's rectangles inside and on the block, before they go.
    RECT bounds{};
    port->GetBoundingRect(&bounds);
    CRect area(bounds);
    if (IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort)) {
        RECT border{};
        relay->GetInnerRect(&border);
        area.UnionRect(area, CRect(border));
    }
    area.NormalizeRect();
    // The link to the partner port is measured now, before TakeRelayPort removes the port.
    if (IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort))
        area.UnionRect(area, LinkArea(port, relay->GetPartner()));
    auto* record = new CDS_UndoRedoDelete;
    record->CaptureLinksBefore(designVersion);
    // When the port cannot be taken, the record is released rather than deleted, since it is
    // reference counted, and nothing is repainted or marked modified.
    if (!record->TakeRelayPort(subsystem, port)) {
        record->Release();
        return FALSE;
    }
    record->CaptureLinksAfter(designVersion);
    designVersion->AddUndoRecord(record);
    // Inflated only here, after every union, so the margin is added once around the whole area.
    area.InflateRect(kEditRepaintMargin, kEditRepaintMargin);
    RepaintLayoutArea(m_view, area);
    m_view.GetDocument()->SetModifiedFlag();
    return TRUE;
}

BOOL LayoutViewEditCommands::DeleteSelectedObjects()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    if (designVersion == nullptr || m_view.m_Selection.GetCount() == 0)
        return FALSE;
    // Measured before the removal loop: the selection's drawn rectangle plus the links of every
    // selected object.
    CRect repaint = m_view.GetSelectionDrawnRect();
    for (POSITION position = m_view.m_Selection.GetHeadPosition(); position != nullptr;)
        repaint.UnionRect(repaint, LinksArea(m_view.m_Selection.GetNext(position)));
    CDS_SystemManager* systemManager = m_view.GetSystemManager();
    auto* record = new CDS_UndoRedoDelete;
    record->SetObjects(&m_view.m_Selection);
    record->CaptureLinksBefore(designVersion);
    // The change set lives until the function returns, so it spans the removal, the undo record
    // and the refreshes below.
    const ModelChangeSet changeSet(systemManager);
    record->RemoveKeepingOptimizations(designVersion->GetOptimizationMgr(), [&] {
        for (POSITION position = m_view.m_Selection.GetHeadPosition(); position != nullptr;) {
            // Each object's ports are reset and the system manager is told of its removal before
            // the sheet lets the object go.
            IExtObject* object = m_view.m_Selection.GetNext(position);
            if (IComponent* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent))
                component->ResetPorts();
            if (systemManager != nullptr)
                systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_REMOVED, 0);
            // The sheet's reference passes to the record, which gives it back when it is dropped.
            designVersion->Remove(object);
        }
    });
    record->CaptureLinksAfter(designVersion);
    designVersion->AddUndoRecord(record);
    // Cleared only after the loop has walked the selection and the record has been given it.
    m_view.ClearSelection();
    // The removals took the parameters out of the group bar's list; its grid and the pages show them
    // until they are filled again.
    if (systemManager != nullptr) {
        systemManager->RefillResultsTab();
        systemManager->UpdateSweepPage();
        systemManager->UpdateParameterGroups();
        systemManager->UpdateReportTab();
    }
    CRect area = repaint;
    area.InflateRect(kEditRepaintMargin, kEditRepaintMargin);
    RepaintLayoutArea(m_view, area);
    m_view.GetDocument()->SetModifiedFlag();
    CloseStaleSubsystemPages(m_view);
    return TRUE;
}

void LayoutViewEditCommands::DeleteSelection()
{
    // Any drag in progress is dropped first, even when nothing ends up deleted.
    m_view.SetDragObject(nullptr);
    if (m_view.GetSystemManager() == nullptr || CurrentDesignVersion(m_view) == nullptr)
        return;
    // A border port under the point goes before the link that starts on it.
    if (DeleteRelayPortAtLastPoint() || DeleteLinkAtLastPoint())
        return;
    DeleteSelectedObjects();
}

void LayoutViewEditCommands::UpdateDelete(CCmdUI* pCmdUI)
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    if (m_view.GetSystemManager() == nullptr || designVersion == nullptr) {
        pCmdUI->Enable(TRUE);
        return;
    }
    // The selection and the selected link are checked first; RelayPortAtLastPoint hit-tests the
    // last point each time the command state is asked for.
    pCmdUI->Enable(m_view.m_Selection.GetCount() != 0 || designVersion->HasSelectedLink() || RelayPortAtLastPoint() != nullptr);
}

void LayoutViewEditCommands::FlipSelection()
{
    if (m_view.m_Selection.GetCount() == 0)
        return;
    CWaitCursor wait;
    // Taken once before the loop, so every object mirrors inside the same bounds while positions
    // change.
    const CRect bounds = m_view.GetSelectionBoundingRect();
    for (POSITION position = m_view.m_Selection.GetHeadPosition(); position != nullptr;) {
        auto* object = dynamic_cast<ILayoutObject*>(m_view.m_Selection.GetNext(position));
        if (object == nullptr)
            continue;
        const CRect rect = object->GetRect();
        // Each horizontal edge reflects across the bounds: with bounds from 10 to 110 and an
        // object from 20 to 40, the new left is 110-20+10 = 100 and the new right 110-40+10 = 80.
        // The object now sits 10 from the right edge, with its left value above its right; top and
        // bottom stay.
        object->SetRect(CRect(bounds.right - rect.left + bounds.left, rect.top,
                              bounds.right - rect.right + bounds.left, rect.bottom),
                        FALSE);
    }
    // The selection's current rectangle with the margin, joined with the old bounds, covers both
    // where the objects were and where they are.
    CRect area = m_view.GetSelectionRect();
    area.NormalizeRect();
    area.InflateRect(kEditRepaintMargin, kEditRepaintMargin);
    area.UnionRect(area, bounds);
    RepaintLayoutArea(m_view, area);
    m_view.GetDocument()->SetModifiedFlag();
}

BOOL LayoutViewEditCommands::MoveSelectionInStack(BOOL (IExtObjectMgr::*move)(IExtObject*))
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    // Restacking takes exactly one selected object; with none or several nothing moves and FALSE
    // is returned.
    if (designVersion == nullptr || m_view.m_Selection.GetCount() != 1)
        return FALSE;
    // The design version serves as the sheet's object list, whose order the member function passed
    // in changes.
    IExtObjectMgr& sheet = *designVersion;
    const BOOL moved = (sheet.*move)(m_view.m_Selection.GetHead());
    // The whole view is invalidated whether or not the object moved.
    m_view.Invalidate();
    // The stacking order is saved with the project.
    if (moved)
        m_view.GetDocument()->SetModifiedFlag();
    return moved;
}

void LayoutViewEditCommands::MoveSelectionBackOne()
{
    // Back one calls the list's MoveUp, forward one MoveDown, to the back MoveToHead and to the
    // front MoveToTail.
    MoveSelectionInStack(&IExtObjectMgr::MoveUp);
}

void LayoutViewEditCommands::MoveSelectionForwardOne()
{
    MoveSelectionInStack(&IExtObjectMgr::MoveDown);
}

void LayoutViewEditCommands::MoveSelectionToBack()
{
    MoveSelectionInStack(&IExtObjectMgr::MoveToHead);
}

void LayoutViewEditCommands::MoveSelectionToFront()
{
    MoveSelectionInStack(&IExtObjectMgr::MoveToTail);
}

void LayoutViewEditCommands::ShowObjectProperties(IExtObject* pObject)
{
    // Null opens the entered subsystem's dialog or the design version's own.
    if (pObject == nullptr) {
        ShowOwnParameters(m_view);
        return;
    }
    if (IComponent* component = vell::QueryBorrowed<IComponent>(pObject, IID_IComponent)) {
        // The properties dialog left with Cancel has put every parameter back as it was: there is
        // nothing to take over and nothing to announce, and the project stays as modified as it was.
        bool cancelled = false;
        // A component not yet calculated opens the component dialog here, whose result tells
        // Cancel apart. Otherwise the component's own EditProperties runs and its result is not
        // read, so that path always counts as accepted.
        if (component->IsNotCalculated()) {
            CUID_Component dialog;
            dialog.SetSystemManager(m_view.GetSystemManager());
            dialog.SetObject(pObject);
            cancelled = dialog.DoModal() != IDOK;
        } else {
            pObject->EditProperties();
        }
        if (!cancelled) {
            // The values the dialog wrote reach the current iteration's entries of the swept and
            // optimized parameters.
            if (IExtObjectMgr* parameters = component->GetParameters()) {
                if (IParameterMgr* manager = vell::QueryBorrowed<IParameterMgr>(parameters, IID_IParameterMgr))
                    manager->SetAllParameters(TRUE);
            }
            // kEveryUpdateTarget asks for every part of the interface that shows this component to
            // refresh.
            if (CDS_SystemManager* systemManager = m_view.GetSystemManager())
                systemManager->UpdateComponent(pObject->GetID(), UPDATE_ACTION_CHANGED, kEveryUpdateTarget);
        }
        // Components repaint just their bounding rectangle with the margin, in each view of the
        // document.
        if (auto* layoutObject = dynamic_cast<ILayoutObject*>(pObject)) {
            CRect area = layoutObject->GetBoundingRect();
            area.NormalizeRect();
            area.InflateRect(kEditRepaintMargin, kEditRepaintMargin);
            RepaintLayoutArea(m_view, area);
        }
        return;
    }
    // Other objects mark the document modified only when EditProperties reports a change; the
    // whole view is repainted either way.
    if (pObject->EditProperties())
        m_view.GetDocument()->SetModifiedFlag();
    m_view.Invalidate();
}

void LayoutViewEditCommands::ShowSelectionProperties()
{
    if (m_view.m_Selection.GetCount() != 1)
        return;
    ShowObjectProperties(m_view.m_Selection.GetHead());
    // The view is invalidated again after the dialog, on top of any repaint ShowObjectProperties
    // did.
    m_view.Invalidate();
}

void LayoutViewEditCommands::ShowDesignVersionProperties()
{
    ShowObjectProperties(nullptr);
}

IPort* LayoutViewEditCommands::PortAtLastPoint()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    return designVersion != nullptr ? designVersion->HitTestPort(m_view.m_ptLast) : nullptr;
}

void LayoutViewEditCommands::ShowPortProperties()
{
    EditPortProperties(PortAtLastPoint());
}

void LayoutViewEditCommands::EditPortProperties(IPort* pPort)
{
    if (pPort == nullptr)
        return;
    // On OK the dialog writes the port, repaints and marks the document itself.
    CUID_Port dialog(&m_view, pPort);
    dialog.SetSystemManager(m_view.GetSystemManager());
    dialog.DoModal();
}

BOOL LayoutViewEditCommands::ApplyLayoutSize(int width, int height)
{
    CVellich_DesignDoc* document = m_view.GetDocument();
    CDS_DesignVersion* designVersion = CurrentDesignVersion(m_view);
    if (designVersion == nullptr)
        return FALSE;
    CRect objects;
    designVersion->GetObjectsRect(objects);
    // Strict on both sides: objects reaching x = 800 refuse a width of 800 and need at least 801;
    // only the objects' right and bottom edges are tested.
    if (!(objects.right < width && objects.bottom < height)) {
        AfxMessageBox("The layout cannot be resized because the specified size\n"
                      "does not accomodate for the components in the layout.",
                      MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // In order: the document's size, the system manager's notice, every view, then this view's
    // scroll range, zoom and grid.
    document->SetLayoutSize(width, height);
    if (CDS_SystemManager* systemManager = m_view.GetSystemManager())
        systemManager->UpdateLayout(document, UPDATE_ACTION_CHANGED, 0);
    document->UpdateAllViews(nullptr);
    // In MM_TEXT one logical unit is one pixel, so the scroll range equals the new width and
    // height.
    m_view.SetScrollSizes(MM_TEXT, CSize(width, height));
    // A view fitted to the sheet fits the new sheet.
    if (m_view.GetZoomMode() == SEC_ZOOMFIT)
        m_view.ZoomFit();
    m_view.m_Grid.SetSize(width, height);
    m_view.Invalidate();
    return TRUE;
}

void LayoutViewEditCommands::ChangeLayoutSize()
{
    const CSize size = m_view.GetDocument()->GetLayoutSize();
    CUID_LayoutSize dialog(&m_view);
    dialog.m_nWidth = size.cx;
    dialog.m_nHeight = size.cy;
    // Cancel leaves the size as it was; values confirmed with OK may still be refused by
    // ApplyLayoutSize.
    if (dialog.DoModal() == IDOK)
        ApplyLayoutSize(dialog.m_nWidth, dialog.m_nHeight);
}

CUID_DockerDlg* LayoutViewEditCommands::OpenComponentWindow(IComponentWindow* pWindow, const CString& caption)
{
    // Docking needs the main window to be a CMainFrame; any other main window gives null.
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pWindow == nullptr || mainFrame == nullptr)
        return nullptr;
    CWnd* componentWnd = pWindow->GetWindow();
    // The component window stays hidden while the bar is created and docked.
    if (componentWnd != nullptr)
        componentWnd->ShowWindow(SW_HIDE);
    auto* bar = new CUID_DockerDlg(componentWnd, pWindow);
    if (!bar->Create(mainFrame, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle,
                     static_cast<UINT>(CUID_DockerDlg::GetLastDockerID()))) {
        // A bar that fails to create is deleted here; a created bar is returned to the caller
        // instead.
        delete bar;
        return nullptr;
    }
    bar->UpdateData(FALSE);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bar->SetWindowText(caption);
    mainFrame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_RIGHT, 0, 0, kDockerShare, kDockerSize);
    if (componentWnd != nullptr) {
        // Moved into the bar and stretched over its client area; the sizing step is skipped while
        // the window has no handle.
        componentWnd->SetParent(bar);
        if (componentWnd->GetSafeHwnd() != nullptr) {
            CRect client;
            bar->GetClientRect(&client);
            componentWnd->SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
                                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        componentWnd->ShowWindow(SW_HIDE);
        componentWnd->ShowWindow(SW_SHOW);
    }
    // The frame recomputes its layout with the new bar before the bar is shown.
    mainFrame->RecalcLayout();
    bar->ShowDocker(0x201, 0, 0);
    return bar;
}
