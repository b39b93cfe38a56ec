/*
 * Builds and maintains the Results page's tree from the project's design versions, their layouts
 * and the results held by each component or design version, and carries a click on it over to the
 * layout view through SelectionSteps. The base class walks the layouts and calls back
 * HasOwnedItems, InsertOwnedItems and InsertDesignVersionItems, which this page answers with
 * results. Notices arrive through OnObjectAdded, OnObjectRemoved and OnObjectRenamed, and only
 * results need page-specific insertion. SetShownInTable changes a result's listed flag, its icon
 * and the project window's results table together, and the context menu appears only when the page
 * sits in the project browser bar.
 */
#include "browser/CUI_ResultsPrPage.h"

#include "browser/resource.h"
#include "browser/BrowserShell.h"
#include "browser/SelectionSteps_p.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "framework/CDS_ResultMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "model/UserInterfaceSinks.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Document.h"

namespace {

using vell::browser::ComponentOf;
using vell::browser::kActivated;
using vell::browser::kAllButBrowser;
using vell::browser::SubsystemOf;

// Targets of the selection notices: the layout's parts, and the sweep page.
constexpr LONG kLayoutTargets = 1;
constexpr LONG kSweepPage = 4;

// Null when the object does not expose IResult.
IResult* ResultOf(IUnknown* object)
{
    return vell::QueryBorrowed<IResult>(object, IID_IResult);
}

using vell::browser::OwnerComponentID;

// Every selection sequence of this page refreshes with the overview setting.
struct Sync : vell::browser::SelectionSteps {
    explicit Sync(CDS_SystemManager& systemManager) : SelectionSteps(systemManager, Refresh::Overview) {}
};

} // namespace

BEGIN_MESSAGE_MAP(CUI_ResultsPrPage, CUI_TreePrPage)
    ON_COMMAND(ID_RESULT_ADD_TO_DISPLAY_TABLE, OnAddToDisplayTable)
    ON_COMMAND(ID_RESULT_REMOVE_FROM_TABLE, OnRemoveFromTable)
END_MESSAGE_MAP()

CUI_ResultsPrPage::CUI_ResultsPrPage()
{
    // Clicks record the selection and carry it over, but a Ctrl-click that deselects a component
    // does not bring its sheet forward, as ClickSync::SelectionShowingSheet would.
    SetClickSync(ClickSync::Selection);
    // A result's value is read in the tree: it wraps below the name rather than off the side.
    SetItemTextWrap(TRUE);
}

CUI_ResultsPrPage::~CUI_ResultsPrPage() = default;

bool CUI_ResultsPrPage::IsShownKind(int kind) const
{
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT || kind == OBJECT_KIND_RESULT;
}

// ---- Building the tree --------------------------------------------------------------------------

CString CUI_ResultsPrPage::GetResultText(IUnknown* object)
{
    // Both interfaces are needed, the name from IExtObject and the value from IResult; for example
    // a result named Gain with value 0.5 reads "Gain = 0.5", and %g writes a million as 1e+06.
    IResult* result = ResultOf(object);
    auto* extObject = vell::QueryBorrowed<IExtObject>(object, IID_IExtObject);
    CString text;
    if (result != nullptr && extObject != nullptr)
        text.Format("%s = %g", static_cast<LPCTSTR>(extObject->GetName()), result->GetValue());
    return text;
}

void CUI_ResultsPrPage::InsertResults(IExtObjectMgr* results, HTREEITEM parent, bool callback)
{
    if (results == nullptr)
        return;
    // Entries that are not results are skipped; a listed result gets the shown-result icon, so the
    // icon tells whether the result is on the table.
    for (POSITION position = results->GetHeadPosition(); position != nullptr;) {
        IExtObject* entry = results->GetNext(position);
        IResult* result = ResultOf(entry);
        if (result == nullptr)
            continue;
        const IconSlot slot = result->IsListed() ? SlotShownResult : SlotResult;
        InsertObjectItem(GetResultText(entry), GetIconSlot(slot), entry->GetID(), parent, callback);
    }
}

// Answers true at the first result found, so a component whose list holds only other objects gets
// no branch button and no deferred branch.
bool CUI_ResultsPrPage::HasOwnedItems(IExtObject* object)
{
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* results = component != nullptr ? component->GetResults() : nullptr;
    if (results == nullptr)
        return false;
    for (POSITION position = results->GetHeadPosition(); position != nullptr;) {
        if (ResultOf(results->GetNext(position)) != nullptr)
            return true;
    }
    return false;
}

void CUI_ResultsPrPage::InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback)
{
    // Objects that are not components show no results.
    if (IComponent* component = ComponentOf(object))
        InsertResults(component->GetResults(), parent, callback);
}

void CUI_ResultsPrPage::InsertDesignVersionItems(CDS_DesignVersion& designVersion, HTREEITEM parent, bool callback)
{
    // Results the design version holds itself follow its layout's objects, because the base
    // inserts the layout first.
    InsertResults(designVersion.GetResultMgr(), parent, callback);
}

BOOL CUI_ResultsPrPage::InsertSubsystem(IUnknown* object, HTREEITEM parent)
{
    // The base inserts the subsystem's item, then its results through InsertOwnedItems, then its
    // inner layout.
    return InsertSubsystemTree(object, parent);
}

void CUI_ResultsPrPage::Refill(CDocument* pDoc)
{
    // The suffix is appended to the document title to form the root's text.
    RefillDesignVersionTrees(pDoc, " Results list");
}

// ---- Notifications ------------------------------------------------------------------------------

HTREEITEM CUI_ResultsPrPage::FindItem(DWORD id) const
{
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION:
        return FindDesignVersionItem(id);
    case OBJECT_KIND_COMPONENT:
        return FindComponentItem(id);
    case OBJECT_KIND_RESULT: {
        // A result's identifier names its owner component; 0 means the result belongs to the
        // design version itself, whose item is found from the identifier's design version bits.
        const DWORD owner = OwnerComponentID(id);
        // Results are not in the item index, so the owner's children are scanned for the
        // identifier.
        return FindChildItem(owner != 0 ? FindComponentItem(owner) : FindDesignVersionItem(id & OBJECT_ID_DESIGN_VERSION_MASK),
                             id);
    }
    default:
        return nullptr;
    }
}

void CUI_ResultsPrPage::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    // Design versions and components go through the base's shared insertion; results reach
    // InsertAddedItem.
    AddShownItem(id, systemManager);
}

void CUI_ResultsPrPage::InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager)
{
    // Design versions and components were already handled by the base before this is called.
    if (kind != OBJECT_KIND_RESULT)
        return;
    const DWORD owner = OwnerComponentID(id);
    HTREEITEM parent = owner != 0 ? FindComponentItem(owner) : FindDesignVersionItem(id & OBJECT_ID_DESIGN_VERSION_MASK);
    IExtObject* entry = systemManager.GetObjectFromID(id);
    IResult* result = ResultOf(entry);
    // Nothing is inserted when the owner has no item on this page or the identifier no longer
    // resolves to a result.
    if (parent == nullptr || result == nullptr)
        return;
    const IconSlot slot = result->IsListed() ? SlotShownResult : SlotResult;
    // Inserted with callback children like every notice-inserted item; if the owner's branch is
    // still pending, InsertObjectItem makes it first so the new result ends up last.
    InsertObjectItem(GetResultText(entry), GetIconSlot(slot), id, parent, true);
}

void CUI_ResultsPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    RemoveShownItem(id, systemManager);
}

void CUI_ResultsPrPage::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
    // Lookups during a rename must not make deferred branches; a result in a branch not yet made
    // is left alone, and making that branch later reads the current name anyway.
    const MadeItemsOnly madeOnly(*this);
    const int kind = GetObjectKind(id);
    if (!IsShownKind(kind))
        return;
    HTREEITEM item = FindItem(id);
    // A notice for another project is dropped; null stands for this page's project.
    systemManager = NoticeProject(systemManager);
    if (item == nullptr || systemManager == nullptr)
        return;
    IExtObject* object = systemManager->GetObjectFromID(id);
    if (object == nullptr)
        return;
    // A result's row also shows its value, so the whole text is rebuilt rather than the name
    // alone.
    SetItemText(item, kind == OBJECT_KIND_RESULT ? GetResultText(object) : object->GetName());
}

void CUI_ResultsPrPage::SelectObject(DWORD id)
{
    SelectShownItem(id);
}

// ---- The results table --------------------------------------------------------------------------

void CUI_ResultsPrPage::SetShownInTable(bool shown)
{
    // The command acts on the focused item, not the whole selection.
    HTREEITEM focused = GetFocusedItem();
    const auto id = focused != nullptr ? static_cast<DWORD>(GetItemData(focused)) : 0;
    CDS_SystemManager* systemManager = GetSystemManager();
    // With no focused item the identifier is 0, which is no result, so nothing changes.
    if (GetObjectKind(id) != OBJECT_KIND_RESULT || systemManager == nullptr)
        return;
    IResult* result = ResultOf(systemManager->GetObjectFromID(id));
    if (result == nullptr)
        return;
    result->SetListed(shown ? TRUE : FALSE);
    const int image = GetIconSlot(shown ? SlotShownResult : SlotResult);
    SetItemImage(focused, image, image);
    // The flag is saved with the project: closing it must not lose the change unasked.
    if (ISystemManagerDocument* project = systemManager->GetDocument())
        project->SetModifiedFlag(TRUE);
    // The table is told of this one identifier and rebuilt; without a results page sink only the
    // flag, the icon and the modified state change.
    if (IResultsPageSink* table = systemManager->GetResultsPage()) {
        if (shown)
            table->AddResultID(id);
        else
            table->RemoveResultIDs(id);
        table->Refill();
    }
}

void CUI_ResultsPrPage::OnAddToDisplayTable()
{
    SetShownInTable(true);
}

void CUI_ResultsPrPage::OnRemoveFromTable()
{
    SetShownInTable(false);
}

// ---- Context menu -------------------------------------------------------------------------------

bool CUI_ResultsPrPage::IsInProjectBrowser()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    IProjectBrowserSink* bar = systemManager != nullptr ? systemManager->GetProjectBrowser() : nullptr;
    CWnd* parent = GetParent();
    CWnd* owner = parent != nullptr ? parent->GetParent() : nullptr;
    // True only when the tree's grandparent window, the window above the tab window, is the very
    // project browser the system manager knows; a picker in a dialog has another grandparent.
    return bar != nullptr && owner != nullptr && dynamic_cast<IProjectBrowserSink*>(owner) == bar;
}

int CUI_ResultsPrPage::ContextPopupIndex()
{
    bool designVersions = true;
    bool components = true;
    bool results = true;
    HTREEITEM first = GetFirstSelectedItem();
    // No selection shows no menu.
    if (first == nullptr)
        return -1;
    for (HTREEITEM item = first; item != nullptr; item = GetNextSelectedItem(item)) {
        // The root item counts as no kind, so any selection that includes it matches no popup.
        const int kind = GetParentItem(item) == nullptr ? OBJECT_KIND_NONE
                                                         : GetObjectKind(static_cast<DWORD>(GetItemData(item)));
        // Each flag survives only while every selected item has that kind; a mixed selection
        // leaves all three false and yields -1.
        designVersions = designVersions && kind == OBJECT_KIND_DESIGN_VERSION;
        components = components && kind == OBJECT_KIND_COMPONENT;
        results = results && kind == OBJECT_KIND_RESULT;
    }
    if (designVersions)
        return GetSelectedCount() == 1 ? kDesignVersionPopup : -1;
    if (components)
        return kComponentsPopup;
    return results ? kResultsPopup : -1;
}

CUI_TreePrPage::MenuStates CUI_ResultsPrPage::ContextMenuStates(int popupIndex)
{
    CDS_SystemManager* systemManager = GetSystemManager();
    // Maps an item to its model object, or null without an item or a project.
    auto objectOf = [&](HTREEITEM item) {
        return item != nullptr && systemManager != nullptr
                   ? systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(item)))
                   : nullptr;
    };
    switch (popupIndex) {
    case kDesignVersionPopup:
        return DesignVersionMenuStates();
    case kComponentsPopup:
        // Look Inside is offered when the first selected component is a subsystem; the
        // per-component commands need a single selection.
        return ComponentsMenuStates(GetSelectedCount() == 1, SubsystemOf(objectOf(GetFirstSelectedItem())) != nullptr);
    default: {
        IResult* result = ResultOf(objectOf(GetFocusedItem()));
        // Only the matching one of add and remove is enabled, judged by the focused result's flag;
        // delete is always greyed on this page.
        const bool listed = result != nullptr && result->IsListed() != 0;
        return MenuStates{{ID_RESULT_ADD_TO_DISPLAY_TABLE, !listed}, {ID_RESULT_REMOVE_FROM_TABLE, listed}, {ID_RESULT_DELETE, false}};
    }
    }
}

void CUI_ResultsPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    // Without a project, or as a picker inside a dialog, a right click shows nothing.
    if (GetSystemManager() == nullptr || !IsInProjectBrowser())
        return;
    const int popupIndex = ContextPopupIndex();
    if (popupIndex >= 0)
        TrackContextPopup(IDR_CONTEXT_MENUS, popupIndex, pos, ContextMenuStates(popupIndex));
}

// ---- The selection carried over ----------------------------------------------------------------

void CUI_ResultsPrPage::SyncSingle(CDS_SystemManager& systemManager, HTREEITEM, DWORD id, int kind)
{
    Sync sync(systemManager);
    // The kind comes from SyncSelection, where the root item is OBJECT_KIND_NONE whatever its
    // data.
    switch (kind) {
    case OBJECT_KIND_NONE:
        sync.ShowRoot();
        break;
    case OBJECT_KIND_DESIGN_VERSION:
        sync.ShowDesignVersion(id, kAllButBrowser);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        sync.ShowSheetOf(id);
        // A component of the current design version becomes the layout's only selection on its
        // sheet; one of another design version first activates that version, updates the sweep
        // page and the views, and the change is announced.
        if (sync.SameDesignVersion(id)) {
            sync.SelectAlone(object);
            sync.Select(id, kLayoutTargets);
        } else {
            sync.Clear();
            sync.Add(object);
            sync.ActivateOf(id);
            sync.Select(id, kSweepPage);
            sync.Views();
            sync.Select(id, kLayoutTargets);
            sync.Announce();
        }
        break;
    }
    case OBJECT_KIND_RESULT: {
        // The owner decides what is shown: the component's sheet, or the main layout for a result
        // the design version holds itself.
        const DWORD componentId = OwnerComponentID(id);
        IExtObject* component = componentId != 0 ? systemManager.GetObjectFromID(componentId) : nullptr;
        // Whether the result's design version is already current decides between a plain view
        // update and an activation.
        const bool same = sync.SameDesignVersion(id);
        if (component != nullptr)
            sync.ShowSheetOf(componentId);
        else
            sync.ShowMainLayout();
        sync.Clear();
        if (component != nullptr)
            sync.Add(component);
        if (same) {
            if (component != nullptr)
                sync.Select(componentId, kLayoutTargets);
            sync.Views();
        } else if (component != nullptr) {
            sync.ActivateOf(id);
            // In another design version the result itself is reported to the sweep page as
            // activated.
            systemManager.UpdateResult(id, kActivated, kSweepPage);
            sync.Views();
            sync.Select(componentId, kLayoutTargets);
            sync.Announce();
        } else {
            sync.ActivateOf(id);
            systemManager.UpdateResult(id, kActivated, kSweepPage);
            sync.Announce();
            sync.Views();
        }
        break;
    }
    // Other kinds carry nothing over and leave the current kind as it was.
    default:
        return;
    }
    SetCurrentKind(kind);
}

void CUI_ResultsPrPage::SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind)
{
    Sync sync(systemManager);
    // Clicking the root among several selected items reduces the tree selection to it and sets the
    // current kind to 0.
    if (kind == OBJECT_KIND_NONE) {
        SelectOnly(focused);
        sync.ShowRoot();
        SetCurrentKind(0);
        return;
    }
    if (!IsShownKind(kind))
        return;
    // A kind other than the one last carried over restarts the selection with the focused item
    // alone.
    if (kind != GetCurrentKind()) {
        SyncNewKindAmongSeveral(systemManager, focused, id, kind);
        return;
    }
    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        // Another design version among several is switched to, and the tree keeps only it
        // selected.
        if (id != sync.CurrentID())
            sync.SwitchTo(id, kAllButBrowser);
        SelectOnly(focused);
        break;
    case OBJECT_KIND_COMPONENT:
        // SyncComponentAmongSeveral sets the current kind itself, hence the return.
        SyncComponentAmongSeveral(systemManager, focused, id);
        return;
    default:
        // Results selected together change nothing.
        return;
    }
    SetCurrentKind(kind);
}
