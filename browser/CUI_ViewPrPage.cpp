/*
 * Keeps the Views page's tree: a root titled with the project and " Views", under it one item per
 * view, and under each view one item per graph it holds. Refill builds the tree, and the added and
 * removed notices then patch it. Clicks announce the activated view to the project through
 * UpdateProjectObject, and the current kind kept in the base decides what a multiple selection
 * keeps. A right-button press records the selection, and the release compares the focused item
 * with that record before the base's release runs. The static menu resource supplies the popups
 * that the rename, delete, graph-removal and splitter commands come from.
 */
#include "browser/CUI_ViewPrPage.h"

#include "browser/BrowserShell.h"
#include "browser/Commands.h"
#include "framework/IExtObject.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/Document.h"
#include "platform/qt/Menu.h"

namespace {

// The change kinds and targets passed as the second and third arguments of UpdateProjectObject.
constexpr LONG kChanged = 2;
constexpr LONG kRemoved = 3;
constexpr LONG kActivated = 4;
constexpr LONG kAllTargets = 0;
constexpr LONG kViewsTarget = 8;

using vell::MenuPopup;
using vell::MenuSeparator;

// A menu entry for the command, built from the browser's command table.
vell::MenuItemTemplate Item(UINT id)
{
    return vell::MenuItemOf(BrowserCommands(), id);
}

// Popup order must match kViewPopup (0) and kGraphPopup (1), because ContextPopupIndex picks a
// popup by its position.
const vell::MenuResource kViewMenus(vell::ApplicationResources(), CUI_ViewPrPage::IDR_VIEW_MENUS, {
    MenuPopup("View", {
        Item(ID_RENAME_VIEW),
        Item(ID_DELETE_VIEW),
        MenuSeparator(),
        Item(ID_ADD_TO_SPLITTER_1),
        Item(ID_ADD_TO_SPLITTER_2),
        Item(ID_ADD_TO_SPLITTER_3),
        Item(ID_ADD_TO_SPLITTER_4),
    }),
    MenuPopup("Graph", {
        Item(ID_REMOVE_VIEW_GRAPH),
    }),
});

// Both graph kinds get the same items, menu and selection handling on this page.
bool IsGraphKind(int kind)
{
    return kind == OBJECT_KIND_GRAPH || kind == OBJECT_KIND_EXTERNAL_GRAPH;
}

} // namespace

// The design-version properties command and the two ignored identifiers are mapped to a handler
// that does nothing. This map is searched before the base's, so those commands have no effect on
// this page.
BEGIN_MESSAGE_MAP(CUI_ViewPrPage, CUI_TreePrPage)
    ON_NOTIFY_REFLECT(NM_CLICK, OnViewClick)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnViewEndLabelEdit)
    ON_COMMAND(ID_RENAME_VIEW, OnRenameView)
    ON_COMMAND(ID_DELETE_VIEW, OnDeleteView)
    ON_COMMAND(ID_REMOVE_VIEW_GRAPH, OnRemoveGraph)
    ON_COMMAND_RANGE(ID_ADD_TO_SPLITTER_1, ID_ADD_TO_SPLITTER_4, OnAddToSplitter)
    ON_COMMAND(ID_DESIGN_VERSION_PROPERTIES, OnIgnoredCommand)
    ON_COMMAND(ID_VIEWS_IGNORED_1, OnIgnoredCommand)
    ON_COMMAND(ID_VIEWS_IGNORED_2, OnIgnoredCommand)
END_MESSAGE_MAP()

CUI_ViewPrPage::CUI_ViewPrPage() = default;

CUI_ViewPrPage::~CUI_ViewPrPage() = default;

// ---- The tree -----------------------------------------------------------------------------------

void CUI_ViewPrPage::InsertView(CDS_View& view, CDS_SystemManager* systemManager)
{
    // The view item is added as the root's last child without a callback children count, and
    // MakeVisible expands the root so the item shows.
    IExtObject& object = view;
    HTREEITEM item = InsertObjectItem(object.GetName(), GetIconSlot(SlotView), object.GetID(), GetRootItem(), false);
    MakeVisible(item);
    // GetNextId hands out the next graph identifier and moves the position on, so the loop ends
    // when the view has no more.
    for (POSITION position = view.GetStartPosition(); position != nullptr;) {
        const DWORD id = view.GetNextId(position);
        // A graph that left the project has no item.
        if (IExtObject* graph = systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr)
            MakeVisible(InsertObjectItem(graph->GetName(), GetIconSlot(SlotGraph), id, item, false));
    }
}

// BeginRefill empties the page and makes it serve the project; without a project the old tree is
// left as it is.
void CUI_ViewPrPage::Refill(CDocument* pDoc)
{
    CString title;
    ISystemManagerDocument* project = BeginRefill(pDoc, title);
    if (project == nullptr)
        return;
    // The root carries data word 0, so it never matches a view or graph identifier.
    InsertObjectItem(title + " Views", GetIconSlot(SlotViewsRoot), 0, TVI_ROOT, false);
    CDS_ViewMgr& views = *project->GetViewMgr();
    for (POSITION position = views.GetHeadPosition(); position != nullptr;) {
        // Entries of the view manager that are not CDS_View get no item.
        if (auto* view = dynamic_cast<CDS_View*>(views.GetNext(position)))
            InsertView(*view, GetSystemManager());
    }
    // The layout and repaint happen once, after every view has been inserted.
    RelayoutAndRepaint();
}

// Only views are added by this notice, and only after the page has been filled and has a root. A
// graph added to an existing view gets no item here.
void CUI_ViewPrPage::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    systemManager = NoticeProject(systemManager);
    if (GetObjectKind(id) != OBJECT_KIND_VIEW || systemManager == nullptr || GetRootItem() == nullptr)
        return;
    if (auto* view = dynamic_cast<CDS_View*>(systemManager->GetObjectFromID(id)))
        InsertView(*view, systemManager);
}

// A view identifier deletes the matching view item. A graph identifier deletes that graph's item
// under every view that holds it.
void CUI_ViewPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    if (NoticeProject(systemManager) == nullptr)
        return;
    const int kind = GetObjectKind(id);
    if (kind != OBJECT_KIND_VIEW && !IsGraphKind(kind))
        return;
    for (HTREEITEM view = GetChildItem(GetRootItem()); view != nullptr;) {
        // The next sibling is read before DeleteObjectItem removes the current item, so the walk
        // can go on.
        HTREEITEM nextView = GetNextSiblingItem(view);
        if (kind == OBJECT_KIND_VIEW) {
            if (static_cast<DWORD>(GetItemData(view)) == id)
                DeleteObjectItem(view);
        } else {
            for (HTREEITEM graph = GetChildItem(view); graph != nullptr;) {
                HTREEITEM next = GetNextSiblingItem(graph);
                if (static_cast<DWORD>(GetItemData(graph)) == id)
                    DeleteObjectItem(graph);
                graph = next;
            }
        }
        view = nextView;
    }
}

// Returns null unless the identifier is of view kind and the page's project resolves it to a
// CDS_View.
CDS_View* CUI_ViewPrPage::ViewOf(DWORD id)
{
    CDS_SystemManager* systemManager = GetSystemManager();
    return systemManager != nullptr && GetObjectKind(id) == OBJECT_KIND_VIEW
               ? dynamic_cast<CDS_View*>(systemManager->GetObjectFromID(id))
               : nullptr;
}

// ---- Clicks -------------------------------------------------------------------------------------

void CUI_ViewPrPage::HandleSelection()
{
    HTREEITEM focused = GetFocusedItem();
    CDS_SystemManager* systemManager = GetSystemManager();
    if (focused == nullptr || systemManager == nullptr)
        return;
    const auto id = static_cast<DWORD>(GetItemData(focused));
    // The root has no parent and counts as having no kind.
    const int kind = GetParentItem(focused) == nullptr ? OBJECT_KIND_NONE : GetObjectKind(id);
    // With a single selection, a view is activated itself and a graph activates its parent view.
    // For example, clicking a graph under view V sends V's identifier with kActivated.
    if (GetSelectedCount() == 1) {
        if (kind == OBJECT_KIND_VIEW) {
            systemManager->UpdateProjectObject(id, kActivated, kAllTargets);
            SetCurrentKind(kind);
        } else if (IsGraphKind(kind)) {
            systemManager->UpdateProjectObject(static_cast<DWORD>(GetItemData(GetParentItem(focused))), kActivated,
                                               kAllTargets);
            SetCurrentKind(kind);
        }
        return;
    }
    // Views and graphs are never selected together.
    if (kind != GetCurrentKind() || IsGraphKind(kind) || kind == OBJECT_KIND_VIEW) {
        SelectOnly(focused);
        SetCurrentKind(kind);
    }
}

void CUI_ViewPrPage::OnViewClick(NMHDR*, LRESULT* pResult)
{
    IBrowserShell& shell = GetBrowserShell();
    // While the layout's selection is incomplete or no child frame is active, the click changes
    // nothing and the result is left unset.
    if (!shell.IsLayoutSelectionComplete() || !shell.HasActiveChildFrame())
        return;
    BringLayoutForward();
    HandleSelection();
    *pResult = 0;
}

void CUI_ViewPrPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    // While the layout's selection is incomplete, the press is ignored entirely, and the base does
    // not see it.
    if (!GetBrowserShell().IsLayoutSelectionComplete())
        return;
    OnRButtonDownRecord(nFlags, point);
}

void CUI_ViewPrPage::OnRButtonUp(UINT nFlags, CPoint point)
{
    HTREEITEM focused = GetFocusedItem();
    // A release on an item that was not selected at the press handles the selection as a click
    // would. Without an open project, the release ends here.
    if (focused == nullptr || !IsInSelectionMemory(static_cast<DWORD>(GetItemData(focused)))) {
        if (GetProject() == nullptr)
            return;
        BringLayoutForward();
        HandleSelection();
    }
    CUI_TreePrPage::OnRButtonUp(nFlags, point);
}

// ---- Menus and commands -------------------------------------------------------------------------

int CUI_ViewPrPage::ContextPopupIndex()
{
    HTREEITEM first = GetFirstSelectedItem();
    // No selection, or the root, gives no menu; only the first selected item decides which menu
    // shows.
    if (first == nullptr || GetParentItem(first) == nullptr)
        return -1;
    const int kind = GetObjectKind(static_cast<DWORD>(GetItemData(first)));
    if (kind == OBJECT_KIND_VIEW)
        return kViewPopup;
    return IsGraphKind(kind) ? kGraphPopup : -1;
}

void CUI_ViewPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    const int popupIndex = ContextPopupIndex();
    if (popupIndex < 0)
        return;
    // Every command of both popups is named as enabled, so ApplyMenuStates greys none of them.
    MenuStates enabled;
    for (UINT command = ID_ADD_TO_SPLITTER_1; command <= ID_ADD_TO_SPLITTER_4; ++command)
        enabled[command] = true;
    for (const UINT command : {ID_RENAME_VIEW, ID_DELETE_VIEW, ID_REMOVE_VIEW_GRAPH})
        enabled[command] = true;
    TrackContextPopup(IDR_VIEW_MENUS, popupIndex, pos, enabled);
}

void CUI_ViewPrPage::OnRenameView()
{
    // Label editing is switched on only for this rename. A successful end of the edit switches it
    // off again.
    ModifyStyle(0, TVS_EDITLABELS);
    if (HTREEITEM focused = GetFocusedItem())
        EditLabel(focused);
}

void CUI_ViewPrPage::OnViewEndLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(pNotifyStruct);
    *pResult = 0;
    HTREEITEM item = info->item.hItem;
    const auto id = static_cast<DWORD>(GetItemData(item));
    CDS_SystemManager* systemManager = GetSystemManager();
    // When the item's object is not resolved, the edit is refused with result 0 and label editing
    // stays on.
    IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
    if (object == nullptr)
        return;
    // Any name goes, also one another view has.
    object->SetName(GetItemText(item));
    ModifyStyle(TVS_EDITLABELS, 0);
    systemManager->UpdateProjectObject(id, kChanged, kViewsTarget);
    *pResult = 1;
}

void CUI_ViewPrPage::DeleteView(DWORD viewId)
{
    CDS_SystemManager* systemManager = GetSystemManager();
    if (systemManager == nullptr)
        return;
    // The removal is announced first, while the view manager still holds the view, and only then
    // is it deleted.
    systemManager->UpdateProjectObject(viewId, kRemoved, kAllTargets);
    if (CDS_ViewMgr* views = systemManager->GetViewMgr())
        views->DeleteByMaskedNumber(viewId);
}

void CUI_ViewPrPage::OnDeleteView()
{
    HTREEITEM focused = GetFocusedItem();
    const auto id = focused != nullptr ? static_cast<DWORD>(GetItemData(focused)) : 0;
    if (GetObjectKind(id) == OBJECT_KIND_VIEW)
        DeleteView(id);
}

void CUI_ViewPrPage::OnRemoveGraph()
{
    HTREEITEM focused = GetFocusedItem();
    if (focused == nullptr || GetParentItem(focused) == nullptr)
        return;
    const auto graphId = static_cast<DWORD>(GetItemData(focused));
    const auto viewId = static_cast<DWORD>(GetItemData(GetParentItem(focused)));
    CDS_View* view = ViewOf(viewId);
    CDS_SystemManager* systemManager = GetSystemManager();
    // A non-null view means ViewOf found the page's project, so systemManager below is non-null.
    if (!IsGraphKind(GetObjectKind(graphId)) || view == nullptr)
        return;
    // The graph leaves the view's model, its item, and the active frame's views. A view left empty
    // is deleted after that, with its own announcement.
    view->RemoveId(graphId);
    DeleteObjectItem(focused);
    if (IChildFrameSink* frame = systemManager->GetActiveChildFrame())
        frame->RemoveGraphFromViews(view, graphId);
    if (view->IsEmpty())
        DeleteView(viewId);
}

void CUI_ViewPrPage::OnAddToSplitter(UINT nID)
{
    HTREEITEM focused = GetFocusedItem();
    CDS_View* view = focused != nullptr ? ViewOf(static_cast<DWORD>(GetItemData(focused))) : nullptr;
    if (view != nullptr)
        GetBrowserShell().ShowViewInSplitterPane(static_cast<int>(nID - ID_ADD_TO_SPLITTER_1) + 1, view);
}
