/*
 * Fills the Layout page's tree with design versions, components (subsystem trees included) and
 * each component's ports, and carries clicks over to the layout view. The local Sync extends the
 * shared selection steps with the layout-view refresh, port announcement and lookup of a port's
 * owner. Every synced click stores its kind, so clicks among several can compare it with the
 * previous one. The right-click and context menus depend on the shell's layout selection state and
 * on an open project.
 */
#include "browser/CUI_LayoutPrPage.h"

#include "browser/resource.h"
#include "browser/BrowserShell.h"
#include "browser/SelectionSteps_p.h"
#include "model/AppServices.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IPort.h"
#include "framework/ObjectID.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Document.h"


namespace {

using vell::browser::ComponentOf;
using vell::browser::kActivated;
using vell::browser::kAllButBrowser;
using vell::browser::SubsystemOf;

// The sweep page alone.
constexpr LONG kSweepPage = 4;

// The page's steps besides the shared ones: announcing the current design version and a port.
struct Sync : vell::browser::SelectionSteps {
    // The same steps as the graph page, but refreshing the layout view.
    explicit Sync(CDS_SystemManager& systemManager) : SelectionSteps(systemManager, Refresh::LayoutView) {}

    // Sends a port's activation to the sweep page only.
    void PortAnnounce(DWORD portId) { systemManager.UpdatePort(portId, kActivated, kSweepPage); }
    // Null when the id does not resolve to a port or the port has no owner.
    IExtObject* OwnerOfPort(DWORD portId)
    {
        auto* port = vell::QueryBorrowed<IPort>(systemManager.GetObjectFromID(portId), IID_IPort);
        return port != nullptr ? port->GetOwner() : nullptr;
    }
};

} // namespace

BEGIN_MESSAGE_MAP(CUI_LayoutPrPage, CUI_TreePrPage)
END_MESSAGE_MAP()

CUI_LayoutPrPage::CUI_LayoutPrPage()
{
    // Starts at kind 0, the value SyncMultiple stores after a root click.
    SetCurrentKind(0);
    SetClickSync(ClickSync::SelectionShowingSheet);
}

CUI_LayoutPrPage::~CUI_LayoutPrPage() = default;

bool CUI_LayoutPrPage::IsShownKind(int kind) const
{
    // Ports are the page's owned kind; graphs are not shown here.
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT || kind == OBJECT_KIND_PORT;
}

// ---- Building the tree --------------------------------------------------------------------------

void CUI_LayoutPrPage::InsertPorts(IExtObject* object, HTREEITEM parent)
{
    // Objects that are not components insert nothing.
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* ports = component != nullptr ? component->GetPorts() : nullptr;
    if (ports == nullptr)
        return;
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;) {
        IExtObject* port = ports->GetNext(position);
        // Ports are always inserted with the callback flag set; the flag passed to
        // InsertOwnedItems is ignored.
        InsertObjectItem(port->GetName(), GetIconSlot(SlotPort), port->GetID(), parent, true);
    }
}

bool CUI_LayoutPrPage::HasOwnedItems(IExtObject* object)
{
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* ports = component != nullptr ? component->GetPorts() : nullptr;
    // True only for a component with at least one port.
    return ports != nullptr && ports->GetHeadPosition() != nullptr;
}

void CUI_LayoutPrPage::InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool)
{
    InsertPorts(object, parent);
}

BOOL CUI_LayoutPrPage::InsertSubsystem(IUnknown* object, HTREEITEM parent)
{
    return InsertSubsystemTree(object, parent);
}

void CUI_LayoutPrPage::Refill(CDocument* pDoc)
{
    RefillDesignVersionTrees(pDoc, " Design layout", true);
}

// ---- Notifications ------------------------------------------------------------------------------

HTREEITEM CUI_LayoutPrPage::FindItem(DWORD id) const
{
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION:
        return FindDesignVersionItem(id);
    case OBJECT_KIND_COMPONENT:
        return FindComponentItem(id);
    case OBJECT_KIND_PORT: {
        // Unlike a graph, a port's owner comes from the live port object, so a port that no longer
        // resolves has no item.
        CDS_SystemManager* systemManager = GetSystemManager();
        auto* port = systemManager != nullptr
                         ? vell::QueryBorrowed<IPort>(systemManager->GetObjectFromID(id), IID_IPort)
                         : nullptr;
        IExtObject* owner = port != nullptr ? port->GetOwner() : nullptr;
        return owner != nullptr ? FindChildItem(FindComponentItem(owner->GetID()), id) : nullptr;
    }
    default:
        return nullptr;
    }
}

void CUI_LayoutPrPage::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    AddShownItem(id, systemManager);
}

void CUI_LayoutPrPage::InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager)
{
    if (kind != OBJECT_KIND_PORT)
        return;
    // The port is inserted only when it resolves and its owner component already has an item.
    auto* port = vell::QueryBorrowed<IPort>(systemManager.GetObjectFromID(id), IID_IPort);
    IExtObject* owner = port != nullptr ? port->GetOwner() : systemManager.GetComponentFromID(id);
    HTREEITEM ownerItem = owner != nullptr ? FindComponentItem(owner->GetID()) : nullptr;
    auto* portObject = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
    if (ownerItem != nullptr && portObject != nullptr)
        InsertObjectItem(portObject->GetName(), GetIconSlot(SlotPort), portObject->GetID(), ownerItem, true);
}

void CUI_LayoutPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    RemoveShownItem(id, systemManager);
}

void CUI_LayoutPrPage::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
    const MadeItemsOnly madeOnly(*this);
    // Unshown kinds return before anything else, and no relayout follows a rename here.
    if (!IsShownKind(GetObjectKind(id)))
        return;
    systemManager = NoticeProject(systemManager);
    HTREEITEM item = FindItem(id);
    if (item == nullptr || systemManager == nullptr)
        return;
    if (IExtObject* object = systemManager->GetObjectFromID(id))
        SetItemText(item, object->GetName());
}

void CUI_LayoutPrPage::SelectObject(DWORD id)
{
    SelectShownItem(id);
}

// ---- Mouse --------------------------------------------------------------------------------------

void CUI_LayoutPrPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The base right-click handling runs only once the shell reports the layout selection
    // complete.
    if (!GetBrowserShell().IsLayoutSelectionComplete())
        return;
    CUI_TreePrPage::OnRButtonDown(nFlags, point);
}

// ---- Selection synchronisation ------------------------------------------------------------------

void CUI_LayoutPrPage::SyncPort(CDS_SystemManager& systemManager, DWORD id, bool sameDesignVersion)
{
    Sync sync(systemManager);
    // The port's owner becomes the only selection, on its own sheet; a port without an owner
    // empties the selection.
    IExtObject* owner = sync.OwnerOfPort(id);
    if (owner != nullptr) {
        sync.ShowSheetOf(owner->GetID());
        sync.Clear();
        sync.Add(owner);
    } else {
        sync.Clear();
    }
    // Within the current design version, only the views refresh. Otherwise the design version is
    // activated and the port is announced to the sweep page before the general announcement.
    if (sameDesignVersion) {
        sync.Views();
        return;
    }
    sync.ActivateOf(id);
    sync.PortAnnounce(id);
    sync.Announce();
    sync.Views();
}

void CUI_LayoutPrPage::SyncSingle(CDS_SystemManager& systemManager, HTREEITEM, DWORD id, int kind)
{
    Sync sync(systemManager);
    switch (kind) {
    case OBJECT_KIND_NONE:
        sync.ShowRoot();
        break;
    case OBJECT_KIND_DESIGN_VERSION:
        // Unlike the graph page, the design version is shown to every target except the browser.
        sync.ShowDesignVersion(id, kAllButBrowser);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        // The sheet is shown first in both branches, so the selection is made on the right sheet.
        if (sync.SameDesignVersion(id)) {
            sync.ShowSheetOf(id);
            sync.SelectAlone(object);
        } else {
            sync.ShowSheetOf(id);
            sync.Clear();
            sync.Add(object);
            sync.ActivateOf(id);
            sync.Views();
            sync.Announce();
        }
        break;
    }
    case OBJECT_KIND_PORT:
        SyncPort(systemManager, id, sync.SameDesignVersion(id));
        break;
    default:
        // Unknown kinds leave the stored kind unchanged.
        return;
    }
    SetCurrentKind(kind);
}

void CUI_LayoutPrPage::SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind)
{
    Sync sync(systemManager);
    if (kind == OBJECT_KIND_NONE) {
        SelectOnly(focused);
        sync.ShowRoot();
        SetCurrentKind(0);
        return;
    }
    // On a change of kind, the selection collapses to the focused item, and a different design
    // version is activated and announced before the kind's own steps run.
    if (kind != GetCurrentKind()) {
        if (!IsShownKind(kind))
            return;
        SelectOnly(focused);
        if (!sync.SameDesignVersion(id)) {
            sync.ActivateOf(id);
            sync.Announce();
        }
        if (kind == OBJECT_KIND_DESIGN_VERSION) {
            // A design version shows its main layout with nothing selected in it.
            sync.ShowMainLayout();
            sync.Clear();
            SelectOnly(focused);
        } else if (kind == OBJECT_KIND_COMPONENT) {
            sync.ShowSheetOf(id);
            sync.Clear();
            sync.Add(systemManager.GetObjectFromID(id));
            SelectOnly(focused);
        } else if (IExtObject* owner = sync.OwnerOfPort(id)) {
            sync.ShowSheetOf(owner->GetID());
            sync.Clear();
            sync.Add(owner);
            sync.ActivateOf(id);
            sync.PortAnnounce(id);
            sync.Announce();
        } else {
            sync.Clear();
        }
        sync.Views();
        SetCurrentKind(kind);
        return;
    }
    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        // The project switches only when the design version is not already current.
        if (id != sync.CurrentID())
            sync.SwitchTo(id, kAllButBrowser);
        SelectOnly(focused);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        // A component of another design version is handled like a single click, and the tree
        // selection collapses to it.
        if (!sync.SameDesignVersion(id)) {
            sync.ActivateOf(id);
            sync.ShowSheetOf(id);
            sync.Clear();
            sync.Add(object);
            sync.Views();
            sync.Announce();
            SelectOnly(focused);
            break;
        }
        // Within the current design version, the base page updates the selection on the
        // component's sheet.
        SyncComponentOnSheet(sync, focused, id, false);
        break;
    }
    case OBJECT_KIND_PORT:
        SelectOnly(focused);
        SyncPort(systemManager, id, sync.SameDesignVersion(id));
        break;
    default:
        return;
    }
    SetCurrentKind(kind);
}

// ---- Context menu -------------------------------------------------------------------------------

int CUI_LayoutPrPage::ContextPopupIndex()
{
    HTREEITEM first = GetFirstSelectedItem();
    // Only the first selected item decides the popup, and a root item gives none.
    if (first == nullptr || GetParentItem(first) == nullptr)
        return -1;
    switch (GetObjectKind(static_cast<DWORD>(GetItemData(first)))) {
    case OBJECT_KIND_COMPONENT:
        return kComponentsPopup;
    case OBJECT_KIND_DESIGN_VERSION:
        // Components get their popup at any selection size; a design version needs a single item.
        return GetSelectedCount() == 1 ? kDesignVersionPopup : -1;
    default:
        return -1;
    }
}

CUI_TreePrPage::MenuStates CUI_LayoutPrPage::ContextMenuStates(int popupIndex)
{
    // ContextPopupIndex only yields the components or design version popup, so anything else gets
    // the design version states.
    if (popupIndex != kComponentsPopup)
        return DesignVersionMenuStates();
    const bool single = GetSelectedCount() == 1;
    HTREEITEM first = GetFirstSelectedItem();
    const auto firstId = first != nullptr ? static_cast<DWORD>(GetItemData(first)) : 0;
    CDS_SystemManager* systemManager = GetSystemManager();
    IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(firstId) : nullptr;
    // The subsystem entries depend on a single selected component being a subsystem.
    return ComponentsMenuStates(single, single && SubsystemOf(object) != nullptr);
}

void CUI_LayoutPrPage::SetContextMenuStates(CMenu& popup, int popupIndex)
{
    // Applies the same states to a popup the caller already holds.
    ApplyMenuStates(popup, ContextMenuStates(popupIndex));
}

void CUI_LayoutPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    const int popupIndex = ContextPopupIndex();
    // No menu is shown without an open project.
    if (popupIndex < 0 || GetProject() == nullptr)
        return;
    TrackContextPopup(IDR_CONTEXT_MENUS, popupIndex, pos, ContextMenuStates(popupIndex));
}
