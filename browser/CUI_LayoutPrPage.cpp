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

bool IsShownKind(int kind)
{
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT || kind == OBJECT_KIND_PORT;
}

// The page's steps besides the shared ones: announcing the current design version and a port.
struct Sync : vell::browser::SelectionSteps {
    explicit Sync(CDS_SystemManager& systemManager) : SelectionSteps(systemManager, Refresh::LayoutView) {}

    void PortAnnounce(DWORD portId) { systemManager.UpdatePort(portId, kActivated, kSweepPage); }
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
    SetCurrentKind(0);
    SetClickSync(ClickSync::SelectionShowingSheet);
}

CUI_LayoutPrPage::~CUI_LayoutPrPage() = default;

// ---- Building the tree --------------------------------------------------------------------------

void CUI_LayoutPrPage::InsertPorts(IExtObject* object, HTREEITEM parent)
{
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* ports = component != nullptr ? component->GetPorts() : nullptr;
    if (ports == nullptr)
        return;
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;) {
        IExtObject* port = ports->GetNext(position);
        InsertObjectItem(port->GetName(), GetIconSlot(SlotPort), port->GetID(), parent, true);
    }
}

void CUI_LayoutPrPage::InsertComponent(IExtObject* object, HTREEITEM parent)
{
    IComponent* component = ComponentOf(object);
    HTREEITEM item = InsertObjectItem(object->GetName(), GetIconIndex(component->GetComponentProperties()),
                                      object->GetID(), parent, true);
    MakeVisible(item);
    InsertPorts(object, item);
}

void CUI_LayoutPrPage::InsertLayoutObjects(CDS_Layout& layout, HTREEITEM parent)
{
    // The layout's own list: an entered subsystem inside it changes what the user edits, not what
    // this layout holds.
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout.GetNext(position);
        if (InsertSubsystem(object, parent))
            continue;
        if (ComponentOf(object) != nullptr)
            InsertComponent(object, parent);
    }
}

BOOL CUI_LayoutPrPage::InsertSubsystem(IUnknown* object, HTREEITEM parent)
{
    ISubsystem* subsystem = SubsystemOf(object);
    auto* extObject = vell::QueryBorrowed<IExtObject>(object, IID_IExtObject);
    if (subsystem == nullptr || extObject == nullptr)
        return FALSE;
    HTREEITEM item = InsertObjectItem(extObject->GetName(), GetIconSlot(SlotComponent), extObject->GetID(), parent, true);
    MakeVisible(item);
    InsertPorts(extObject, item);
    if (CDS_Layout* inner = subsystem->GetInnerLayout())
        InsertLayoutObjects(*inner, item);
    return TRUE;
}

void CUI_LayoutPrPage::Refill(CDocument* pDoc)
{
    CString title;
    ISystemManagerDocument* project = BeginRefill(pDoc, title);
    if (project == nullptr)
        return;
    HTREEITEM root = InsertObjectItem(title + " Design layout", GetIconSlot(SlotRoot), 0, TVI_ROOT, true);
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;) {
        CDS_DesignVersion* designVersion = designVersions.GetNext(position);
        IExtObject& versionObject = *designVersion;
        HTREEITEM item =
            InsertObjectItem(versionObject.GetName(), GetIconSlot(SlotDesignVersion), versionObject.GetID(), root, true);
        MakeVisible(item);
        InsertLayoutObjects(*designVersion, item);
    }
    RelayoutAndRepaint();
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
    systemManager = NoticeProject(systemManager);
    if (systemManager == nullptr)
        return;
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION: {
        CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(id);
        HTREEITEM root = GetRootItem();
        if (designVersion == nullptr || root == nullptr)
            break;
        HTREEITEM item = InsertObjectItem(static_cast<IExtObject*>(designVersion)->GetName(),
                                          GetIconSlot(SlotDesignVersion), id, root, true);
        MakeVisible(item);
        InsertLayoutObjects(*designVersion, item);
        break;
    }
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager->GetObjectFromID(id);
        if (object == nullptr)
            break;
        HTREEITEM parent = nullptr;
        if (ISubsystem* holder = systemManager->GetSubsystemFromID(id))
            parent = FindSubsystemItem(holder);
        else
            parent = FindDesignVersionItem(id & OBJECT_ID_DESIGN_VERSION_MASK);
        if (parent == nullptr)
            break;
        if (!InsertSubsystem(object, parent) && ComponentOf(object) != nullptr)
            InsertComponent(object, parent);
        break;
    }
    case OBJECT_KIND_PORT: {
        auto* port = vell::QueryBorrowed<IPort>(systemManager->GetObjectFromID(id), IID_IPort);
        IExtObject* owner = port != nullptr ? port->GetOwner() : systemManager->GetComponentFromID(id);
        HTREEITEM ownerItem = owner != nullptr ? FindComponentItem(owner->GetID()) : nullptr;
        auto* portObject = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
        if (ownerItem != nullptr && portObject != nullptr)
            InsertObjectItem(portObject->GetName(), GetIconSlot(SlotPort), portObject->GetID(), ownerItem, true);
        break;
    }
    default:
        break;
    }
    RelayoutAndRepaint();
}

void CUI_LayoutPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    if (NoticeProject(systemManager) == nullptr)
        return;
    if (IsShownKind(GetObjectKind(id)))
        DeleteObjectItem(FindItem(id));
    RelayoutAndRepaint();
}

void CUI_LayoutPrPage::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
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
    const int kind = GetObjectKind(id);
    if (!IsShownKind(kind))
        return;
    if (HTREEITEM item = FindItem(id))
        SelectItem(item);
    SetCurrentKind(kind);
}

// ---- Mouse --------------------------------------------------------------------------------------

void CUI_LayoutPrPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!GetBrowserShell().IsLayoutSelectionComplete())
        return;
    CUI_TreePrPage::OnRButtonDown(nFlags, point);
}

// ---- Selection synchronisation ------------------------------------------------------------------

void CUI_LayoutPrPage::SyncPort(CDS_SystemManager& systemManager, DWORD id, bool sameDesignVersion)
{
    Sync sync(systemManager);
    IExtObject* owner = sync.OwnerOfPort(id);
    if (sameDesignVersion) {
        if (owner != nullptr) {
            sync.ShowSheetOf(owner->GetID());
            sync.Clear();
            sync.Add(owner);
        } else {
            sync.Clear();
        }
        sync.Views();
        return;
    }
    if (owner != nullptr) {
        sync.ShowSheetOf(owner->GetID());
        sync.Clear();
        sync.Add(owner);
    } else {
        sync.Clear();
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
        sync.ShowDesignVersion(id, kAllButBrowser);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        if (sync.SameDesignVersion(id)) {
            sync.ShowSheetOf(id);
            const CRect before = sync.SelectionRect();
            sync.Clear();
            sync.Add(object);
            sync.Repaint(before);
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
    if (kind != GetCurrentKind()) {
        if (!IsShownKind(kind))
            return;
        SelectOnly(focused);
        if (!sync.SameDesignVersion(id)) {
            sync.ActivateOf(id);
            sync.Announce();
        }
        if (kind == OBJECT_KIND_DESIGN_VERSION) {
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
        if (id != sync.CurrentID())
            sync.SwitchTo(id, kAllButBrowser);
        SelectOnly(focused);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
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
        ISubsystem* holder = systemManager.GetSubsystemFromID(id);
        ISubsystem* entered = sync.EnteredSubsystem();
        if (holder == nullptr ? entered != nullptr : holder != entered) {
            // The selection starts again on the object's own sheet.
            sync.ShowSheetOf(id);
            sync.Clear();
            sync.Add(object);
            sync.Views();
            SelectOnly(focused);
            break;
        }
        sync.ShowSheetOf(id);
        if (sync.shell.HasLayoutView() && !sync.shell.IsSelected(object)) {
            const CRect before = sync.SelectionRect();
            sync.Add(object);
            sync.Repaint(before);
        }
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
    if (first == nullptr || GetParentItem(first) == nullptr)
        return -1;
    switch (GetObjectKind(static_cast<DWORD>(GetItemData(first)))) {
    case OBJECT_KIND_COMPONENT:
        return kComponentsPopup;
    case OBJECT_KIND_DESIGN_VERSION:
        return GetSelectedCount() == 1 ? kDesignVersionPopup : -1;
    default:
        return -1;
    }
}

CUI_TreePrPage::MenuStates CUI_LayoutPrPage::ContextMenuStates(int popupIndex)
{
    if (popupIndex != kComponentsPopup)
        return DesignVersionMenuStates();
    const bool single = GetSelectedCount() == 1;
    HTREEITEM first = GetFirstSelectedItem();
    const auto firstId = first != nullptr ? static_cast<DWORD>(GetItemData(first)) : 0;
    CDS_SystemManager* systemManager = GetSystemManager();
    IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(firstId) : nullptr;
    return ComponentsMenuStates(single, single && SubsystemOf(object) != nullptr);
}

void CUI_LayoutPrPage::SetContextMenuStates(CMenu& popup, int popupIndex)
{
    ApplyMenuStates(popup, ContextMenuStates(popupIndex));
}

void CUI_LayoutPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    const int popupIndex = ContextPopupIndex();
    if (popupIndex < 0 || GetProject() == nullptr)
        return;
    TrackContextPopup(IDR_CONTEXT_MENUS, popupIndex, pos, ContextMenuStates(popupIndex));
}
