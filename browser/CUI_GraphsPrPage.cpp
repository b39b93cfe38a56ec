/*
 * Fills the Graphs page's tree and reacts to its menu commands and clicks. The base tree page
 * drives building, change notifications and click handling through the overrides here. Component
 * graphs sit under their component's item, and external graphs sit under their design version's
 * item. The commands work on the current multi-selection: a matrix graph in the first selected
 * item opens alone in the matrix display, while other graphs open together in the quick view or
 * become a new view once their axis titles agree. Each synced click stores its kind with
 * SetCurrentKind, so a later click among several can tell whether the kind changed.
 */
#include "browser/CUI_GraphsPrPage.h"

#include "browser/resource.h"
#include "browser/BrowserShell.h"
#include "browser/CUID_TrivistaDisplay.h"
#include "browser/GraphPages.h"
#include "browser/SelectionSteps_p.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IGraph.h"
#include "framework/IMatrixGraph.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/ISubsystem.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Document.h"

namespace {

using vell::browser::ComponentOf;
using vell::browser::kActivated;
using vell::browser::kAllButBrowser;
using vell::browser::OwnerComponentID;
using vell::browser::SubsystemOf;

// Codes for the project's update calls. kAdded and kRemoved go as the second argument; the others
// go as the third, target argument.
constexpr LONG kAdded = 1;
constexpr LONG kRemoved = 3;
constexpr LONG kAllTargets = 0;
constexpr LONG kLayoutTargets = 1;
constexpr LONG kSweepPage = 4;
constexpr LONG kViewsTarget = 8;

// Component graphs and external graphs count alike for insertion, the commands, the context menu
// and the multi-selection rule in SyncMultiple.
bool IsGraphKind(int kind)
{
    return kind == OBJECT_KIND_GRAPH || kind == OBJECT_KIND_EXTERNAL_GRAPH;
}

// Decides a graph's icon at build time, the matrix-display route of the quick view, and whether
// Add to view is enabled.
bool IsMatrixGraph(IUnknown* object)
{
    return vell::QueryBorrowed<IMatrixGraph>(object, IID_IMatrixGraph) != nullptr;
}

// The shared selection steps with the overview refresh; this page adds no steps of its own.
struct Sync : vell::browser::SelectionSteps {
    explicit Sync(CDS_SystemManager& systemManager) : SelectionSteps(systemManager, Refresh::Overview) {}
};

} // namespace

BEGIN_MESSAGE_MAP(CUI_GraphsPrPage, CUI_TreePrPage)
    ON_COMMAND(ID_GRAPH_QUICK_VIEW, OnQuickView)
    ON_COMMAND(ID_GRAPH_ADD_TO_VIEW, OnAddToView)
    ON_COMMAND(ID_GRAPH_REMOVE, OnRemoveGraph)
END_MESSAGE_MAP()

CUI_GraphsPrPage::CUI_GraphsPrPage()
{
    SetClickSync(ClickSync::Selection);
}

CUI_GraphsPrPage::~CUI_GraphsPrPage() = default;

bool CUI_GraphsPrPage::IsShownKind(int kind) const
{
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT || IsGraphKind(kind);
}

// ---- Building the tree --------------------------------------------------------------------------

void CUI_GraphsPrPage::InsertGraphs(IExtObjectMgr* graphs, HTREEITEM parent, bool callback)
{
    // A component or design version with no graph manager inserts nothing.
    if (graphs == nullptr)
        return;
    for (POSITION position = graphs->GetHeadPosition(); position != nullptr;) {
        IExtObject* graph = graphs->GetNext(position);
        // The icon is chosen once, when the tree is built; InsertAddedItem always uses the plain
        // slot.
        const IconSlot slot = IsMatrixGraph(graph) ? SlotMatrixGraph : SlotGraph;
        InsertObjectItem(graph->GetName(), GetIconSlot(slot), graph->GetID(), parent, callback);
    }
}

// True only for a component with at least one graph; any object that is not a component has none.
bool CUI_GraphsPrPage::HasOwnedItems(IExtObject* object)
{
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* graphs = component != nullptr ? component->GetGraphs() : nullptr;
    return graphs != nullptr && graphs->GetHeadPosition() != nullptr;
}

void CUI_GraphsPrPage::InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback)
{
    if (IComponent* component = ComponentOf(object))
        InsertGraphs(component->GetGraphs(), parent, callback);
}

void CUI_GraphsPrPage::InsertDesignVersionItems(CDS_DesignVersion& designVersion, HTREEITEM parent, bool callback)
{
    InsertGraphs(designVersion.GetExternalGraphMgr(), parent, callback);
}

BOOL CUI_GraphsPrPage::InsertSubsystem(IUnknown* object, HTREEITEM parent)
{
    return InsertSubsystemTree(object, parent);
}

void CUI_GraphsPrPage::Refill(CDocument* pDoc)
{
    // The text is appended to each design version's root title.
    RefillDesignVersionTrees(pDoc, " Graph list");
}

// ---- Notifications ------------------------------------------------------------------------------

HTREEITEM CUI_GraphsPrPage::FindItem(DWORD id) const
{
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION:
        return FindDesignVersionItem(id);
    case OBJECT_KIND_COMPONENT:
        return FindComponentItem(id);
    case OBJECT_KIND_GRAPH: {
        // The owner is derived from the id alone, so the item is found even when the graph object
        // no longer resolves; an owner of 0 means no item.
        const DWORD owner = OwnerComponentID(id);
        return owner != 0 ? FindChildItem(FindComponentItem(owner), id) : nullptr;
    }
    case OBJECT_KIND_EXTERNAL_GRAPH:
        // Masking the id keeps its design version part, so the graph is searched among that design
        // version's direct children.
        return FindChildItem(FindDesignVersionItem(id & OBJECT_ID_DESIGN_VERSION_MASK), id);
    default:
        return nullptr;
    }
}

void CUI_GraphsPrPage::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    AddShownItem(id, systemManager);
}

void CUI_GraphsPrPage::InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager)
{
    // Additions of design versions and components are left to the base page; this hook inserts
    // graphs only.
    if (!IsGraphKind(kind))
        return;
    // The component's item wherever it sits, subsystems included. A graph added later shows the
    // plain graph icon until the next refill.
    const DWORD owner = OwnerComponentID(id);
    HTREEITEM parent = kind == OBJECT_KIND_GRAPH ? (owner != 0 ? FindComponentItem(owner) : nullptr)
                                                 : FindDesignVersionItem(id & OBJECT_ID_DESIGN_VERSION_MASK);
    IExtObject* graph = systemManager.GetObjectFromID(id);
    // Nothing is inserted when the parent item is not in the tree or the id no longer resolves to
    // an object.
    if (parent != nullptr && graph != nullptr)
        InsertObjectItem(graph->GetName(), GetIconSlot(SlotGraph), id, parent, true);
}

void CUI_GraphsPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    RemoveShownItem(id, systemManager);
}

void CUI_GraphsPrPage::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
    const MadeItemsOnly madeOnly(*this);
    // The project to use may differ from the one passed in, so the result is what is checked and
    // used below.
    systemManager = NoticeProject(systemManager);
    HTREEITEM item = IsShownKind(GetObjectKind(id)) ? FindItem(id) : nullptr;
    IExtObject* object = item != nullptr && systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
    if (object != nullptr)
        SetItemText(item, object->GetName());
    // Runs even when nothing was renamed.
    RelayoutAndRepaint();
}

void CUI_GraphsPrPage::SelectObject(DWORD id)
{
    SelectShownItem(id);
}

// ---- Commands -----------------------------------------------------------------------------------

bool CUI_GraphsPrPage::CollectSelectedGraphs(CString& caption, std::vector<IExtObject*>& graphs)
{
    CDS_SystemManager* systemManager = GetSystemManager();
    if (systemManager == nullptr)
        return false;
    // The reference titles come from the first graph whose two titles are both non-empty; until
    // then they are refreshed on each item. Example: A has titles ("t", "V") and B has ("t", "A"):
    // at B the reference is ("t", "V"), so the message shows and false is returned.
    CString referenceX;
    CString referenceY;
    CString titleX;
    CString titleY;
    for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr; item = GetNextSelectedItem(item)) {
        const auto id = static_cast<DWORD>(GetItemData(item));
        if (!IsGraphKind(GetObjectKind(id)))
            continue;
        IExtObject* object = systemManager->GetObjectFromID(id);
        // A graph that cannot be read keeps the titles of the one before it.
        if (auto* graph = vell::QueryBorrowed<IGraph>(object, IID_IGraph)) {
            titleX = graph->GetXAxisTitle();
            titleY = graph->GetYAxisTitle();
            // The copy keeps the old caption apart from the string being rewritten. With the empty
            // caption both callers pass, graphs A then B give " A", then " A B".
            caption.Format("%s %s", static_cast<LPCTSTR>(CString(caption)), static_cast<LPCTSTR>(object->GetName()));
        }
        if (referenceX.IsEmpty() || referenceY.IsEmpty()) {
            referenceX = titleX;
            referenceY = titleY;
        } else if (titleX != referenceX || titleY != referenceY) {
            AfxMessageBox("Not all graphs can be groupped to one view", MB_OK);
            return false;
        }
        // An object that is not an IGraph is still collected, but it adds nothing to the caption.
        if (object != nullptr)
            graphs.push_back(object);
    }
    return true;
}

void CUI_GraphsPrPage::OnQuickView()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    // Only the first selected item decides the matrix route; a matrix graph there opens alone,
    // whatever else is selected.
    HTREEITEM first = GetFirstSelectedItem();
    if (systemManager == nullptr || first == nullptr)
        return;
    IExtObject* object = systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(first)));
    if (auto* matrix = vell::QueryBorrowed<IMatrixGraph>(object, IID_IMatrixGraph)) {
        CUID_TrivistaDisplay display(nullptr);
        display.SetGraph(matrix);
        display.DoModal();
        return;
    }
    CString caption;
    std::vector<IExtObject*> graphs;
    if (!CollectSelectedGraphs(caption, graphs))
        return;
    CUID_QuickGraphsView quick(nullptr);
    quick.SetSystemManager(systemManager);
    quick.SetCaption(caption);
    for (IExtObject* graph : graphs)
        quick.AddGraph(graph->GetID());
    quick.DoModal();
}

void CUI_GraphsPrPage::OnAddToView()
{
    if (GetFirstSelectedItem() == nullptr) {
        AfxMessageBox("No selection has been made", MB_OK);
        return;
    }
    CDS_SystemManager* systemManager = GetSystemManager();
    CString caption;
    std::vector<IExtObject*> graphs;
    // A failed collection returns here silently, since CollectSelectedGraphs has already shown its
    // message.
    if (systemManager == nullptr || systemManager->GetViewMgr() == nullptr || !CollectSelectedGraphs(caption, graphs))
        return;
    auto* view = new CDS_View;
    view->SetName(caption);
    for (IExtObject* graph : graphs)
        view->AddId(graph->GetID());
    // A result of 0 means the view was not added, so it is deleted here; otherwise the view
    // manager keeps it.
    const DWORD viewId = systemManager->GetViewMgr()->AddTailNumbered(view);
    if (viewId == 0) {
        delete view;
        return;
    }
    // The new view is announced to all targets before the creation is counted.
    systemManager->UpdateProjectObject(viewId, kAdded, kAllTargets);
    CountViewCreated();
}

void CUI_GraphsPrPage::OnRemoveGraph()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    if (systemManager == nullptr)
        return;
    for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr;) {
        // The next item is fetched first because DeleteObjectItem removes the current one.
        HTREEITEM next = GetNextSelectedItem(item);
        const auto id = static_cast<DWORD>(GetItemData(item));
        if (GetObjectKind(id) == OBJECT_KIND_EXTERNAL_GRAPH) {
            // The views are told of the removal while the graph still exists; then it is deleted
            // from its design version and its item is removed. Component graphs are skipped.
            systemManager->UpdateGraph(id, kRemoved, kViewsTarget);
            if (CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(id))
                designVersion->GetExternalGraphMgr()->DeleteByMaskedNumber(id);
            DeleteObjectItem(item);
        }
        item = next;
    }
}

// ---- Context menu -------------------------------------------------------------------------------

int CUI_GraphsPrPage::ContextPopupIndex()
{
    if (GetFirstSelectedItem() == nullptr)
        return -1;
    bool graphMenu = true;
    bool designVersionMenu = true;
    bool componentsMenu = true;
    for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr; item = GetNextSelectedItem(item)) {
        // Root items count as no kind, so a selected root clears every flag.
        const int kind = GetParentItem(item) == nullptr ? OBJECT_KIND_NONE
                                                         : GetObjectKind(static_cast<DWORD>(GetItemData(item)));
        graphMenu = graphMenu && IsGraphKind(kind);
        designVersionMenu = designVersionMenu && kind == OBJECT_KIND_DESIGN_VERSION;
        componentsMenu = componentsMenu && kind == OBJECT_KIND_COMPONENT;
    }
    // Any number of graphs of either kind share the graph popup. The other two popups need exactly
    // one item: for example, two selected components give -1.
    if (graphMenu)
        return kGraphPopup;
    if (GetSelectedCount() != 1)
        return -1;
    if (designVersionMenu)
        return kDesignVersionPopup;
    return componentsMenu ? kComponentsPopup : -1;
}

CUI_TreePrPage::MenuStates CUI_GraphsPrPage::ContextMenuStates(int popupIndex)
{
    CDS_SystemManager* systemManager = GetSystemManager();
    auto objectOf = [&](HTREEITEM item) {
        return item != nullptr && systemManager != nullptr
                   ? systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(item)))
                   : nullptr;
    };
    switch (popupIndex) {
    case kDesignVersionPopup:
        return DesignVersionMenuStates();
    case kComponentsPopup:
        // ContextPopupIndex allows this popup only for a single item, hence true. The second flag
        // tells whether that component is a subsystem.
        return ComponentsMenuStates(true, SubsystemOf(objectOf(GetFirstSelectedItem())) != nullptr);
    default: {
        bool removable = true;
        bool matrix = false;
        for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr; item = GetNextSelectedItem(item)) {
            // Remove is enabled only when every selected item is an external graph, and Add to
            // view only when none is a matrix graph.
            removable = removable && GetObjectKind(static_cast<DWORD>(GetItemData(item))) == OBJECT_KIND_EXTERNAL_GRAPH;
            matrix = matrix || IsMatrixGraph(objectOf(item));
        }
        return MenuStates{{ID_GRAPH_QUICK_VIEW, true}, {ID_GRAPH_ADD_TO_VIEW, !matrix}, {ID_GRAPH_REMOVE, removable}};
    }
    }
}

void CUI_GraphsPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    const int popupIndex = ContextPopupIndex();
    // Nothing is shown when no popup fits the selection.
    if (popupIndex >= 0)
        TrackContextPopup(IDR_CONTEXT_MENUS, popupIndex, pos, ContextMenuStates(popupIndex));
}

// ---- The selection carried over ----------------------------------------------------------------

void CUI_GraphsPrPage::SyncSingle(CDS_SystemManager& systemManager, HTREEITEM, DWORD id, int kind)
{
    Sync sync(systemManager);
    switch (kind) {
    case OBJECT_KIND_NONE:
        // A root click shows the root.
        sync.ShowRoot();
        break;
    case OBJECT_KIND_DESIGN_VERSION:
        sync.ShowDesignVersion(id, kAllTargets);
        break;
    case OBJECT_KIND_COMPONENT:
    case OBJECT_KIND_GRAPH: {
        // A graph selects its component in the layout.
        const DWORD componentId = kind == OBJECT_KIND_GRAPH ? OwnerComponentID(id) : id;
        IExtObject* component = systemManager.GetObjectFromID(componentId);
        // The sheet holding the component is shown before the selection changes.
        sync.ShowSheetOf(componentId);
        // Within the current design version, only the layout selection is replaced. Otherwise the
        // design version is activated, and the graph's activation, or the component, is sent to
        // the sweep page before the views refresh and the change is announced.
        if (sync.SameDesignVersion(id)) {
            sync.SelectAlone(component);
            sync.Select(componentId, kLayoutTargets);
        } else {
            sync.Clear();
            sync.Add(component);
            sync.ActivateOf(id);
            if (kind == OBJECT_KIND_GRAPH)
                systemManager.UpdateGraph(id, kActivated, kSweepPage);
            else
                sync.Select(id, kSweepPage);
            sync.Views();
            sync.Select(componentId, kLayoutTargets);
            sync.Announce();
        }
        if (kind == OBJECT_KIND_GRAPH)
            sync.Repaint(sync.SelectionRect());
        break;
    }
    case OBJECT_KIND_EXTERNAL_GRAPH:
        if (sync.SameDesignVersion(id)) {
            // An external graph has no component, so the layout selection is emptied.
            sync.SelectAlone(nullptr);
        } else {
            sync.Clear();
            sync.ActivateOf(id);
            systemManager.UpdateGraph(id, kActivated, kSweepPage);
            sync.Views();
        }
        break;
    default:
        // Unknown kinds leave the stored kind unchanged.
        return;
    }
    SetCurrentKind(kind);
}

void CUI_GraphsPrPage::SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind)
{
    Sync sync(systemManager);
    // A root click collapses the selection to the focused item and stores kind 0.
    if (kind == OBJECT_KIND_NONE) {
        SelectOnly(focused);
        sync.ShowRoot();
        SetCurrentKind(0);
        return;
    }
    if (!IsShownKind(kind))
        return;
    // Graphs stay selected together, for the commands that take several.
    if (IsGraphKind(GetCurrentKind()) && IsGraphKind(kind)) {
        SetCurrentKind(kind);
        return;
    }
    if (kind != GetCurrentKind()) {
        // When the kind changes, the base page handles the click.
        SyncNewKindAmongSeveral(systemManager, focused, id, kind);
        return;
    }
    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        SelectOnly(focused);
        // The selection collapses to the focused design version, and the project switches only
        // when that version is not already current.
        if (id != sync.CurrentID())
            sync.SwitchTo(id, kAllTargets);
        break;
    case OBJECT_KIND_COMPONENT:
        // The base page handles a component among several; the stored kind already matches, so it
        // is not set again.
        SyncComponentAmongSeveral(systemManager, focused, id);
        return;
    default:
        return;
    }
    SetCurrentKind(kind);
}
