/*
 * Implements the layout's selection tool. It picks objects and links, draws a rubber band, moves
 * the selection or drags a copy of it, opens properties or a component's docking window on a
 * double-click, and enables the items of the Components context menu. OnLButtonDown records the
 * press on the view and then takes one path: Ctrl+Shift hands over to the doc tool, Ctrl inside
 * the selection duplicates it, and any other press goes to PickAt and possibly MoveSelection. The
 * shared state is the view's selection list, tracker, last point and drag flag. The paths collect
 * a repaint rectangle, and all but Ctrl+Shift and a missed link end in NotifySelection.
 */
#include "app/CGM_SelectTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CMainFrame.h"
#include "app/CRectObject.h"
#include "app/CUID_DockerDlg.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "framework/CDS_Link.h"
#include "framework/IComponent.h"
#include "framework/IComponentWindow.h"
#include "framework/ILayoutObject.h"
#include "framework/IPort.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_UndoRedoMove.h"
#include "model/IModelSystemManager.h"
#include "model/ISubsystem.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/Menu.h"
#include "platform/qt/OleDragDrop.h"
#include "platform/qt/WinApp.h"

#include <initializer_list>

namespace {

// What a repaint adds around the area, for the selection marks and port tips drawn outside objects.
constexpr int RepaintMargin = 20;

void AddToArea(CRect& area, const CRect& rect)
{
    area.UnionRect(&area, &rect);
}

// The area of all links. Callers add it to the repaint because the call also deselects the links.
CRect LinksRect(CDS_Layout* layout)
{
    CRect links;
    // Flag 0 also clears the selection mark of every link.
    layout->GetLinksRect(links, FALSE);
    return links;
}

BOOL HasKeys(UINT nFlags, UINT keys)
{
    // Every requested key must be down. For example, MK_CONTROL alone fails a test for MK_CONTROL
    // | MK_SHIFT.
    return (nFlags & keys) == keys;
}

// The handles follow the single selected object's own tracker style; several objects have none. The
// view sets the same when it draws, but a press may come before the drawing of a new selection.
void SetHandleModeForSelection(CVellich_DesignLayoutView* view)
{
    // Mode 0 stays when nothing or several objects are selected, and also when the single object
    // is not a layout object.
    int mode = 0;
    if (view->GetSelectionCount() == 1) {
        if (auto* object = dynamic_cast<ILayoutObject*>(view->m_Selection.GetHead()))
            mode = static_cast<int>(object->GetTrackerStyle());
    }
    view->m_Tracker.SetHandleMode(mode);
}

// The commands of the layout's "Components" popup.
enum ContextCommand : UINT {
    CommandCut = ID_LAYOUT_CUT,
    CommandCopy = ID_LAYOUT_COPY,
    CommandPaste = ID_LAYOUT_PASTE,
    CommandDelete = ID_LAYOUT_DELETE,
    CommandDuplicate = ID_LAYOUT_DUPLICATE,
    CommandCreateSubsystem = ID_CREATE_SUBSYSTEM,
    CommandLookInside = ID_LOOK_INSIDE,
    CommandCloseSubsystem = ID_CLOSE_SUBSYSTEM,
    CommandPortProperties = ID_PORT_PROPERTIES,
    CommandComponentProperties = ID_COMPONENT_PROPERTIES,
    CommandDesignVersionProperties = ID_DESIGN_VERSION_PROPERTIES,
    CommandBackOne = ID_BACK_ONE,
    CommandForwardOne = ID_FORWARD_ONE,
    CommandToBack = ID_TO_BACK,
    CommandToFront = ID_TO_FRONT,
};

// Enables or greys popup items by command id, since MF_BYCOMMAND takes ids rather than positions.
// Grey simply applies Set(false) to a list.
class MenuStates {
public:
    explicit MenuStates(CMenu* popup) : m_popup(popup) {}

    void Set(UINT id, bool enabled) { m_popup->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); }
    void Grey(std::initializer_list<UINT> ids)
    {
        for (UINT id : ids)
            Set(id, false);
    }

private:
    CMenu* m_popup;
};

// TRUE only when a link lies at the point and is already selected. A null layout, no hit, or a
// port without a link all give FALSE.
BOOL IsLinkSelectedAt(CDS_Layout* layout, CPoint point)
{
    IPort* port = layout != nullptr ? layout->HitTestLink(point) : nullptr;
    CDS_Link* link = port != nullptr ? port->GetLink() : nullptr;
    return link != nullptr && link->IsSelected();
}

} // namespace

// One SHOWN notice per selected object. The project browser is targeted only when several objects
// are selected: three objects give three notices aimed at the browser, while one object gives one
// notice with targets 0.
std::vector<CGM_SelectTool::SelectionNotice> CGM_SelectTool::SelectionNotices(CDS_ComponentMgr& selection)
{
    const LONG targets = selection.GetCount() > 1 ? UPDATE_TARGET_PROJECT_BROWSER : 0;
    std::vector<SelectionNotice> notices;
    for (POSITION position = selection.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = selection.GetNext(position);
        notices.push_back({object->GetID(), UPDATE_ACTION_SHOWN, targets});
    }
    return notices;
}

void CGM_SelectTool::OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CDS_Layout* layout = GetActiveLayout(pView);
    if (view == nullptr || GetDesignVersion(pView) == nullptr || layout == nullptr)
        return;
    const CPoint device(x, y);
    const CPoint point = view->DeviceToLogicalPoint(device);
    // Stored before any branch, so even the Ctrl+Shift hand-off leaves the pressed point on the
    // view.
    view->m_ptLast = point;
    view->m_bClickedInLayout = TRUE;
    CRect repaint;
    repaint.SetRectEmpty();

    // Ctrl+Shift switches the layout tool to the doc tool and ends the press here.
    if (HasKeys(nFlags, MK_CONTROL | MK_SHIFT)) {
        view->GetLayoutTool()->SelectTool(ToolDoc);
        return;
    }
    view->GetLayoutTool()->SelectTool(ToolLayout);

    // Ctrl pressed inside the selection drags a copy of it; the copies land where the drag ends.
    if ((nFlags & MK_CONTROL) && view->GetSelectionCount() != 0 && view->GetSelectionBoundingRect().PtInRect(point)) {
        CGM_Tracker& tracker = view->m_Tracker;
        tracker.m_rect = view->LogicalToDevice(view->GetSelectionBoundingRect());
        const CRect before = tracker.m_rect;
        tracker.Track(view, device, FALSE, view);
        // Only a drag that changed the rectangle makes copies. The copies are placed at the
        // tracker's final top-left, converted to layout coordinates.
        if (tracker.m_rect != before)
            view->Clipboard().DuplicateSelectionAt(view->DeviceToLogical(tracker.m_rect).TopLeft());
        else
            tracker.m_rect = before;
        NotifySelection(view);
        return;
    }

    // A press inside the selection's bounds moves it directly; outside them, PickAt decides what
    // happens.
    PickResult next = PickResult::MoveSelection;
    if (!view->GetSelectionBoundingRect().PtInRect(point))
        next = PickAt(view, layout, nFlags, device, point, repaint);
    // Stop ends the press with no notice. Notify skips moving but still notifies.
    if (next == PickResult::Stop)
        return;
    if (next == PickResult::MoveSelection)
        MoveSelection(view, layout, device, repaint);
    NotifySelection(view);
}

CGM_SelectTool::PickResult CGM_SelectTool::PickAt(CVellich_DesignLayoutView* view, CDS_Layout* layout, UINT nFlags,
                                                   CPoint device, CPoint point, CRect& repaint)
{
    // The old selection's area is repainted so that its marks disappear.
    AddToArea(repaint, view->GetSelectionRect());
    if (IExtObject* object = layout->HitTestActive(point)) {
        AddToArea(repaint, LinksRect(layout));
        view->SetDragObject(nullptr);
        // Shift adds; it never takes an object out again.
        if (!(nFlags & MK_SHIFT))
            view->m_Selection.RemoveAll();
        // The Find check stops a Shift-click on an object that is already selected from adding it
        // twice.
        if (view->m_Selection.Find(object) == nullptr)
            view->m_Selection.AddTail(object);
        return PickResult::MoveSelection;
    }

    // Neither an object nor a link is here, so the press starts a rubber band over empty space.
    if (!(HitTestLayout(GetDesignVersion(view), point) & HitLink)) {
        AddToArea(repaint, LinksRect(layout));
        AddToArea(repaint, view->GetSelectionRect());
        view->ClearSelection();
        CRectTracker& tracker = view->m_Tracker;
        if (tracker.TrackRubberBand(view, device, TRUE)) {
            CRect band = view->DeviceToLogical(tracker.m_rect);
            // A band dragged up or left has its corners reversed. For example, a drag from
            // (100,100) to (40,60) has left 100 and right 40, and normalizing turns it into
            // 40..100 by 60..100.
            band.NormalizeRect();
            view->m_Selection.SelectInRect(band, layout);
        }
        return PickResult::MoveSelection;
    }

    IPort* port = layout->HitTestLink(point);
    CDS_Link* link = port != nullptr ? port->GetLink() : nullptr;
    // A link hit that yields no link object ends the press without a repaint or a notice.
    if (link == nullptr)
        return PickResult::Stop;
    AddToArea(repaint, LinksRect(layout));
    link->SetSelected(TRUE);
    // The clicked link is drawn over every object.
    view->SetDragObject(link);
    RECT portRect{};
    AddToArea(repaint, CRect(*port->GetBoundingRect(&portRect)));
    AddToArea(repaint, view->GetSelectionRect());
    view->ClearSelection();
    // This branch repaints without a margin and returns Notify, so the link is never moved.
    RepaintArea(view->GetDocument(), repaint);
    return PickResult::Notify;
}

// repaint is a copy, so the growth here stays local and the caller's rectangle is unchanged.
void CGM_SelectTool::MoveSelection(CVellich_DesignLayoutView* view, CDS_Layout* layout, CPoint device, CRect repaint)
{
    CGM_Tracker& tracker = view->m_Tracker;
    tracker.m_rect = view->LogicalToDevice(view->GetSelectionBoundingRect());
    AddToArea(repaint, view->GetSelectionRect());
    if (view->GetSelectionCount() == 0) {
        RepaintArea(view->GetDocument(), repaint, RepaintMargin);
        return;
    }
    const CRect before = tracker.m_rect;
    SetHandleModeForSelection(view);
    // A single object grabbed in its middle goes through OLE drag and drop. Any other press lets
    // the tracker move or resize the selection.
    if (view->GetSelectionCount() == 1 && tracker.HitTest(device) == CRectTracker::hitMiddle)
        DragObject(view);
    else
        tracker.Track(view, device, FALSE, view);

    // An unchanged rectangle means nothing moved, so no undo record is made.
    if (tracker.m_rect == before) {
        AddToArea(repaint, view->GetSelectionRect());
        RepaintArea(view->GetDocument(), repaint, RepaintMargin);
        return;
    }
    // The links to objects left in place move at one end: both their routes are repainted.
    AddToArea(repaint, view->GetSelectionDrawnRect());
    // Old positions are taken before the change and new ones after, so the record covers exactly
    // this move.
    auto* record = new CDS_UndoRedoMove;
    record->SetOldPositions(&view->m_Selection);
    // A single object takes the whole tracker rectangle, so it can also be resized. Several
    // objects are offset by the shift of the top-left corner: from (10,20) to (40,15) gives an
    // offset of (30,-5).
    if (view->GetSelectionCount() == 1) {
        view->SetSelectedObjectRect(view->DeviceToLogical(tracker.m_rect));
    } else {
        const CRect from = view->DeviceToLogical(before);
        const CRect to = view->DeviceToLogical(tracker.m_rect);
        view->OffsetSelection(to.left - from.left, to.top - from.top);
    }
    AddToArea(repaint, view->GetSelectionRect());
    AddToArea(repaint, view->GetSelectionDrawnRect());
    RepaintArea(view->GetDocument(), repaint, RepaintMargin);
    record->SetNewPositions(&view->m_Selection);
    // The layout's history owns the record from here.
    layout->AddUndoRecord(record);
}

void CGM_SelectTool::DragObject(CVellich_DesignLayoutView* view)
{
    COleDataSource source;
    view->CacheDragData(view->m_Selection.GetHead(), &source);
    // Only this view takes the drop, and only while the flag says the drag started in it.
    view->m_bDragInView = TRUE;
    source.DoDragDrop(DROPEFFECT_MOVE);
    view->m_bDragInView = FALSE;
    // Releases the cached drag data once DoDragDrop has returned.
    source.Empty();
}

void CGM_SelectTool::NotifySelection(CVellich_DesignLayoutView* view)
{
    CVellich_DesignDoc* document = view->GetDocument();
    if (document == nullptr)
        return;
    CDS_SystemManager* systemManager = document->GetSystemManager();
    // Kept alive across the page refresh and every component update that follows.
    const ModelChangeSet changeSet(systemManager);
    systemManager->UpdateAllBrowserPages();
    CWaitCursor wait;
    for (const SelectionNotice& notice : SelectionNotices(view->m_Selection))
        systemManager->UpdateComponent(notice.id, notice.action, notice.targets);
}

void CGM_SelectTool::OnLButtonDblClk(CWnd* pView, UINT, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CDS_Layout* layout = GetActiveLayout(pView);
    if (view == nullptr || layout == nullptr)
        return;
    IExtObject* object = layout->HitTestActive(view->DeviceToLogicalPoint(CPoint(x, y)));
    IComponentWindow* window = nullptr;
    // Only components are asked for a window of their own. Every other case shows the properties
    // instead.
    if (object != nullptr && vell::QueryBorrowed<IComponent>(object, IID_IComponent) != nullptr)
        window = vell::QueryBorrowed<IComponentWindow>(object, IID_IComponentWindow);
    if (window == nullptr) {
        view->EditCommands().ShowObjectProperties(object);
        return;
    }
    // A component with a window of its own shows it in a docking bar: the first double-click makes
    // the bar, later ones hide and show it again.
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // With no main frame of this type, the double-click does nothing.
    if (mainFrame == nullptr)
        return;
    if (mainFrame->FindDockerView(window) != nullptr) {
        mainFrame->ToggleDockerView(window);
        return;
    }
    auto* layoutObject = dynamic_cast<ILayoutObject*>(object);
    // The bar's caption is the library name, or empty for an object that is not a layout object.
    const CString caption = layoutObject != nullptr ? layoutObject->GetLibraryName() : CString();
    CUID_DockerDlg* bar = view->EditCommands().OpenComponentWindow(window, caption);
    if (bar == nullptr)
        return;
    // AddDockerView hands this record to the main frame, which later finds the bar through
    // FindDockerView.
    auto* record = new DockerView;
    record->m_pDockerDlg = bar;
    record->m_pComponentWnd = window;
    mainFrame->ShowControlBar(bar, TRUE, FALSE);
    window->Update();
    mainFrame->AddDockerView(record);
}

void CGM_SelectTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    // The cursor is updated before the view check, so it changes even without a layout view.
    UpdateCursor(pView, nFlags, x, y);
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // Uses the same rule as a press, with m_bLayoutToolChosen recording which tool the keys chose.
    if (HasKeys(nFlags, MK_CONTROL | MK_SHIFT)) {
        view->GetLayoutTool()->SelectTool(ToolDoc);
        view->m_bLayoutToolChosen = FALSE;
    } else {
        view->GetLayoutTool()->SelectTool(ToolLayout);
        view->m_bLayoutToolChosen = TRUE;
    }
    SetStatusText(StatusPrompt);
}

void CGM_SelectTool::OnContextMenu(CWnd*, CWnd* pView, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // Context-menu coordinates arrive in screen pixels, so they are converted to client pixels and
    // then to layout coordinates.
    CPoint client(x, y);
    view->ScreenToClient(&client);
    view->m_ptLast = view->DeviceToLogicalPoint(client);
    view->m_bClickedInLayout = TRUE;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    CMenu* popup = menu.GetSubMenu(ComponentsPopup);
    if (popup == nullptr)
        return;
    SetContextMenuStates(pView, popup, view->m_ptLast);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, view);
}

BOOL CGM_SelectTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT)
{
    return nHitTest == HTCLIENT;
}

void CGM_SelectTool::SetContextMenuStates(CWnd* pView, CMenu* pPopup, CPoint layoutPoint)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr || pPopup == nullptr)
        return;
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    MenuStates menu(pPopup);
    // Paste and Close Subsystem are set before the branches; the port, link and empty-space
    // branches may grey Paste again.
    menu.Set(CommandPaste, IsClipboardFormatAvailable(g_nCopySelectionFormat) != FALSE);
    menu.Set(CommandCloseSubsystem, IsSubsystemEntered(pView) != FALSE);

    // Inside the selection with several objects, the single-object commands are greyed, and every
    // other item keeps the state it was loaded with.
    if (view->GetSelectionBoundingRect().PtInRect(layoutPoint)) {
        if (view->GetSelectionCount() > 1) {
            menu.Grey({CommandLookInside, CommandPortProperties, CommandComponentProperties, CommandBackOne,
                       CommandToBack, CommandForwardOne, CommandToFront});
            return;
        }
        IExtObject* selected = view->m_Selection.GetHead();
        menu.Set(CommandCreateSubsystem, true);
        menu.Set(CommandLookInside, vell::QueryBorrowed<ISubsystem>(selected, IID_ISubsystem) != nullptr);
        menu.Grey({CommandPortProperties});
        // With no document, the four ordering commands keep their loaded state.
        if (CVellich_DesignDoc* document = view->GetDocument()) {
            const bool back = document->CanSendBackward() != FALSE;
            const bool forward = document->CanBringForward() != FALSE;
            menu.Set(CommandBackOne, back);
            menu.Set(CommandToBack, back);
            menu.Set(CommandForwardOne, forward);
            menu.Set(CommandToFront, forward);
        }
        return;
    }

    // Outside the selection, only Design Version Properties is always enabled; the rest depend on
    // the hit.
    menu.Grey({CommandDuplicate, CommandLookInside, CommandComponentProperties, CommandBackOne, CommandToBack,
               CommandForwardOne, CommandToFront});
    menu.Set(CommandDesignVersionProperties, true);
    const int hit = HitTestLayout(designVersion, layoutPoint);
    if (hit & HitPort) {
        menu.Grey({CommandCut, CommandCopy, CommandPaste, CommandCreateSubsystem});
        // Delete is offered on a port only when it is a relay port.
        menu.Set(CommandDelete, (hit & HitRelayPort) != 0);
        menu.Set(CommandPortProperties, true);
        return;
    }
    menu.Grey({CommandPortProperties});
    if (hit & HitLink) {
        menu.Grey({CommandCut, CommandCopy, CommandPaste, CommandCreateSubsystem});
        // Delete is offered on a link only when the link at the point is already selected.
        menu.Set(CommandDelete, IsLinkSelectedAt(designVersion, layoutPoint) != FALSE);
        return;
    }
    // On empty space, only Create Subsystem is enabled among the editing commands.
    menu.Grey({CommandCut, CommandCopy, CommandDelete});
    menu.Set(CommandCreateSubsystem, true);
}
