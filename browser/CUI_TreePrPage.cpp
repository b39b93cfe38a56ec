/*
 * Supplies the machinery the browser's tree pages share: an image list of fixed icons plus cached
 * component icons, a fill that walks every design version's layout, an index from design version
 * and component identifiers to items, deferred branches for a component's owned items, change sets
 * that hold removals and selections back, and the carrying of clicks over to the layout view.
 * Subclasses answer a few virtual calls, such as IsShownKind, HasOwnedItems, InsertOwnedItems,
 * InsertAddedItem, SyncSingle and SyncMultiple, which the base makes while walking. The index, the
 * pending-branch map and the change queues all hold item handles, so the deletion paths here
 * forget or clear them together with the items. Shared design-version commands and context-menu
 * helpers act on the page's project through its system manager.
 */
#include "browser/CUI_TreePrPage.h"

#include "browser/BrowserPictures.h"
#include "browser/BrowserShell.h"
#include "browser/IProjectDocument.h"
#include "browser/SelectionSteps_p.h"
#include "dialogs/CUID_CurrentIterationSetUp.h"
#include "dialogs/CUID_TotalIterationsSetUp.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtObject.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CBitmap.h"
#include "platform/qt/Document.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SysColors.h"
#include "platform/base/UiServices.h"

#include <algorithm>
#include <utility>

namespace {

// Pure white in the slot bitmaps is the mask colour, drawn transparent.
constexpr COLORREF kTransparentWhite = 0xFFFFFF;
constexpr int kImageSize = 16;
// The image list starts with room for 14 images and grows by 14 as component icons are added.
constexpr int kImageGrowth = 14;
// Update actions and targets of the system manager's notifications.
constexpr LONG kAdded = 1;
constexpr LONG kChanged = 2;
constexpr LONG kRemoved = 3;
constexpr LONG kActivated = 4;
constexpr LONG kAllTargets = 0;

DWORD DesignVersionBits(DWORD id)
{
    return id & OBJECT_ID_DESIGN_VERSION_MASK;
}

// Only these two kinds enter m_ItemIndex; results, parameters and other rows are found by scanning
// their parent's children.
bool IsIndexedKind(int kind)
{
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT;
}

} // namespace

// Slot order; the image list receives them in the order of kAddOrder.
const std::array<UINT, CUI_TreePrPage::SlotCount> CUI_TreePrPage::kSlotBitmaps = {
    259, 244, 245, 165, 247, 177, 178, 246, 264, 180, 164, 264, 260, 248, 330,
};

namespace {

// The graph icon goes in before the port icon; the rest follow in slot order.
constexpr std::array<CUI_TreePrPage::IconSlot, CUI_TreePrPage::SlotCount> kAddOrder = {
    CUI_TreePrPage::SlotRoot,         CUI_TreePrPage::SlotDesignVersion, CUI_TreePrPage::SlotComponent,
    CUI_TreePrPage::SlotGraph,        CUI_TreePrPage::SlotPort,          CUI_TreePrPage::SlotOptimization,
    CUI_TreePrPage::SlotOptimizationOff, CUI_TreePrPage::SlotParameter,  CUI_TreePrPage::SlotSweptParameter,
    CUI_TreePrPage::SlotUnused,       CUI_TreePrPage::SlotResult,        CUI_TreePrPage::SlotShownResult,
    CUI_TreePrPage::SlotViewsRoot,    CUI_TreePrPage::SlotView,          CUI_TreePrPage::SlotMatrixGraph,
};

} // namespace

// The handlers the pages share; a page without a menu never receives the commands.
BEGIN_MESSAGE_MAP(CUI_TreePrPage, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_COMMAND(ID_COMPONENT_PROPERTIES, OnComponentProperties)
    ON_COMMAND(ID_DV_DELETE, OnDeleteDesignVersion)
    ON_COMMAND(ID_DV_RENAME, OnRenameDesignVersion)
    ON_COMMAND(ID_DV_DUPLICATE, OnDuplicateDesignVersion)
    ON_COMMAND(ID_DV_NEW, OnNewDesignVersion)
    ON_COMMAND(ID_DESIGN_VERSION_PROPERTIES, OnDesignVersionProperties)
    ON_COMMAND(ID_DV_PASTE, OnPaste)
    ON_COMMAND(ID_DV_SET_CURRENT_ITERATION, OnSetCurrentIteration)
    ON_COMMAND(ID_DV_SET_TOTAL_ITERATIONS, OnSetTotalIterations)
    ON_COMMAND(ID_LOOK_INSIDE, OnLookInside)
    ON_COMMAND(ID_BACK_ONE, OnBackOne)
    ON_COMMAND(ID_FORWARD_ONE, OnForwardOne)
    ON_COMMAND(ID_TO_BACK, OnToBack)
    ON_COMMAND(ID_TO_FRONT, OnToFront)
END_MESSAGE_MAP()

CUI_TreePrPage::CUI_TreePrPage()
{
    // Built in the constructor, so the slot indexes in m_nIcons are known before any fill.
    CreateImageList();
}

CUI_TreePrPage::~CUI_TreePrPage()
{
    // The tree lets go of the list before the list is destroyed.
    SetImageList(nullptr, TVSIL_NORMAL);
    m_ImageList.DeleteImageList();
}

void CUI_TreePrPage::CreateImageList()
{
    m_ImageList.Create(kImageSize, kImageSize, ILC_MASK, kImageGrowth, kImageGrowth);
    m_ImageList.SetBkColor(GetSysColor(COLOR_WINDOW));
    // Bitmaps go in in kAddOrder rather than slot order, so m_nIcons records the index the list
    // actually gave each slot instead of assuming it equals the slot.
    for (const IconSlot slot : kAddOrder) {
        CBitmap bitmap;
        bitmap.Attach(vell::LoadBrowserBitmap(kSlotBitmaps[slot]));
        m_nIcons[slot] = m_ImageList.Add(&bitmap, kTransparentWhite);
        // The list keeps its own copy of the image, so the loaded bitmap is released each time.
        bitmap.DeleteObject();
    }
    SetImageList(&m_ImageList, TVSIL_NORMAL);
}

int CUI_TreePrPage::GetObjectKind(DWORD id)
{
    // GetObjectIDKind takes no identifier and works on g_dwObjectID, which is therefore set first.
    g_dwObjectID = id;
    return GetObjectIDKind();
}

int CUI_TreePrPage::GetComponentNumber(DWORD id)
{
    g_dwObjectID = id;
    // The component number is the masked bits shifted down by 16; a masked value of 0x00030000
    // gives 3.
    return static_cast<int>((id & OBJECT_ID_COMPONENT_MASK) >> 16);
}

// Defaults for pages that ignore fills, selections and notices.
void CUI_TreePrPage::Refill(CDocument*) {}

void CUI_TreePrPage::SelectObject(DWORD) {}

void CUI_TreePrPage::OnObjectAdded(DWORD, CDS_SystemManager*) {}

void CUI_TreePrPage::OnObjectRemoved(DWORD, CDS_SystemManager*) {}

void CUI_TreePrPage::OnObjectRenamed(DWORD, CDS_SystemManager*) {}

HTREEITEM CUI_TreePrPage::FindItem(DWORD) const
{
    return nullptr;
}

UINT CUI_TreePrPage::GetCount() const
{
    // Counted as the tree would be with every branch made, as a walk of it finds.
    auto& page = const_cast<CUI_TreePrPage&>(*this);
    // PrepareChildren erases each entry before making its branch, so the loop ends; branches it
    // makes may add pending entries of their own, and those are made too before counting.
    while (!m_PendingOwned.empty())
        page.PrepareChildren(m_PendingOwned.begin()->first);
    return CTreeCtrl::GetCount();
}

bool CUI_TreePrPage::IsShownKind(int) const
{
    return false;
}

void CUI_TreePrPage::RemoveShownItem(DWORD id, CDS_SystemManager* systemManager)
{
    // A notice for another project is dropped entirely.
    if (NoticeProject(systemManager) == nullptr)
        return;
    if (IsShownKind(GetObjectKind(id))) {
        HTREEITEM item = FindItem(id);
        // Outside a change set the row and its index entries go at once; inside one the row is
        // only forgotten and queued, and EndChanges deletes it. Kinds this page does not show skip
        // deletion but still repaint outside a set.
        if (m_nChangeDepth == 0) {
            DeleteObjectItem(item);
        } else if (item != nullptr) {
            // Out of the index now, so that later notices of the set no longer find it.
            ForgetSubtree(item);
            m_ChangeRemoved.push_back(item);
        }
    }
    if (m_nChangeDepth == 0)
        RelayoutAndRepaint();
}

void CUI_TreePrPage::AddShownItem(DWORD id, CDS_SystemManager* systemManager)
{
    systemManager = NoticeProject(systemManager);
    if (systemManager == nullptr)
        return;
    const int kind = GetObjectKind(id);
    // Design versions and components use the shared layout insertion; every other kind goes to the
    // subclass's InsertAddedItem, which ignores it by default.
    if (kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT)
        InsertAddedObject(id, *systemManager);
    else
        InsertAddedItem(id, kind, *systemManager);
    if (m_nChangeDepth == 0)
        RelayoutAndRepaint();
}

void CUI_TreePrPage::InsertAddedItem(DWORD, int, CDS_SystemManager&) {}

void CUI_TreePrPage::SelectShownItem(DWORD id)
{
    const int kind = GetObjectKind(id);
    if (!IsShownKind(kind))
        return;
    if (HTREEITEM item = FindItem(id)) {
        // Inside a change set the selection waits in m_ChangeSelected, so EndChanges can drop it
        // if the row goes in the same set.
        if (m_nChangeDepth > 0)
            m_ChangeSelected.push_back(item);
        else
            SelectItem(item);
    }
    // The current kind is set even when no item was found.
    SetCurrentKind(kind);
}

void CUI_TreePrPage::BeginChanges()
{
    // Only the outermost Begin starts an insertion batch, and only with a window; nested calls
    // just count. Begin, Begin, End, End makes one batch, released by the second End.
    if (m_nChangeDepth++ == 0 && GetSafeHwnd() != nullptr)
        m_pChangeInsertions = std::make_unique<InsertionBatch>(*this);
}

void CUI_TreePrPage::EndChanges()
{
    // An End without a matching Begin is ignored; inner Ends only count down.
    if (m_nChangeDepth == 0 || --m_nChangeDepth > 0)
        return;
    m_pChangeInsertions.reset();
    // The queues are emptied even without a window, so no stale handles outlive the set.
    std::vector<HTREEITEM> removed = std::exchange(m_ChangeRemoved, {});
    std::vector<HTREEITEM> selected = std::exchange(m_ChangeSelected, {});
    if (GetSafeHwnd() == nullptr)
        return;
    if (!removed.empty()) {
        // A row selected before its removal in the same set is gone with it.
        const std::unordered_set<HTREEITEM> going(removed.begin(), removed.end());
        // A queued selection inside any removed branch is dropped, for example a result selected
        // and then its component removed within one set.
        std::erase_if(selected, [this, &going](HTREEITEM item) { return IsWithinAny(item, going); });
        DeleteItems(removed);
    }
    SelectItems(selected);
    RelayoutAndRepaint();
}

void CUI_TreePrPage::ClearPage()
{
    // Every structure holding item handles is emptied together with the items.
    m_ChangeRemoved.clear();
    m_ChangeSelected.clear();
    DeleteAllItems();
    m_ItemIndex.clear();
    m_PendingOwned.clear();
    // The project may be closing: an emptied page keeps nothing of it.
    m_pSystemManager = nullptr;
}

void CUI_TreePrPage::ClearSelectionStates()
{
    m_ChangeSelected.clear();
    DeselectAll();
}

// ---- Project, document and system manager ------------------------------------------------------

CDocument* CUI_TreePrPage::DocumentOf(ISystemManagerDocument* project)
{
    // Null for a project that is no CDocument, and for null.
    return dynamic_cast<CDocument*>(project);
}

CDS_SystemManager* CUI_TreePrPage::GetSystemManager() const
{
    // The model asks for a fill without naming a document when it means the active project; a
    // page that holds none shows what such a fill would.
    return m_pSystemManager != nullptr ? m_pSystemManager : GetActiveSystemManager();
}

ISystemManagerDocument* CUI_TreePrPage::GetProject() const
{
    CDS_SystemManager* systemManager = GetSystemManager();
    return systemManager != nullptr ? systemManager->GetDocument() : nullptr;
}

ISystemManagerDocument* CUI_TreePrPage::BeginRefill(CDocument* pDoc, CString& title)
{
    // A document that is no IProjectDocument binds no system manager, so the page later follows
    // the active one.
    CDS_SystemManager* systemManager = nullptr;
    // A fill without a document is the model's way of asking for the project now in front.
    if (pDoc == nullptr)
        systemManager = GetActiveSystemManager();
    else if (auto* document = dynamic_cast<IProjectDocument*>(pDoc))
        systemManager = document->GetSystemManager();
    ISystemManagerDocument* project =
        pDoc != nullptr ? dynamic_cast<ISystemManagerDocument*>(pDoc)
                        : (systemManager != nullptr ? systemManager->GetDocument() : nullptr);
    // With no project found the page keeps its old contents and null is returned; otherwise it is
    // emptied and bound to the system manager before the caller fills it.
    if (project == nullptr)
        return nullptr;
    ClearPage();
    m_pSystemManager = systemManager;
    // The title comes from the given document, or from the active project's document when none was
    // given.
    CDocument* document = pDoc != nullptr ? pDoc : DocumentOf(project);
    title = document != nullptr ? document->GetTitle() : CString();
    return project;
}

CDS_SystemManager* CUI_TreePrPage::NoticeProject(CDS_SystemManager* systemManager) const
{
    // A null manager in a notice means this page's own project; any other must be the one the page
    // serves, else null drops the notice.
    if (systemManager == nullptr)
        return GetSystemManager();
    return Serves(systemManager) ? systemManager : nullptr;
}

// ---- Items and the index ------------------------------------------------------------------------

HTREEITEM CUI_TreePrPage::InsertObjectItem(const CString& text, int image, DWORD data, HTREEITEM parent,
                                           bool callbackChildren)
{
    if (m_PendingOwned.contains(parent)) {
        // An item a notice adds comes after those its branch showed before, as in a branch made at
        // once: the branch is made now from the model, without the newcomer, which follows.
        m_LateItem = data;
        PrepareChildren(parent);
        m_LateItem = 0;
    } else if (data != 0 && data == m_LateItem) {
        return nullptr;
    }
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = static_cast<LPARAM>(data);
    // Callback children let the tree ask for the button state when it draws, instead of storing a
    // child count.
    if (callbackChildren) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = I_CHILDRENCALLBACK;
    }
    HTREEITEM item = InsertItem(&insert);
    // Only design version and component rows enter the index, and the root with data 0 never does;
    // a second item with the same identifier replaces the earlier entry.
    if (item != nullptr && data != 0 && IsIndexedKind(GetObjectKind(data)))
        m_ItemIndex[data] = item;
    return item;
}

HTREEITEM CUI_TreePrPage::InsertComponentItem(IExtObject* object, HTREEITEM parent, bool callbackChildren)
{
    // Callers pass only components, since the component's properties are read for the icon without
    // a check.
    IComponent* component = vell::browser::ComponentOf(object);
    const DWORD id = object->GetID();
    HTREEITEM item = InsertObjectItem(object->GetName(), GetIconIndex(component->GetComponentProperties()), id, parent,
                                      callbackChildren);
    // A failed insert, or a component that owns nothing, gets no branch.
    if (item == nullptr || !HasOwnedItems(object))
        return item;
    // Put off only where the identifier finds the object again when the items are wanted.
    CDS_SystemManager* systemManager = GetSystemManager();
    if (systemManager == nullptr || systemManager->GetObjectFromID(id) != object) {
        InsertOwnedItems(object, item, callbackChildren);
        return item;
    }
    // The deferred branch records whether its children take callback counts, and a child count of
    // 1 gives it an expand button before any child exists.
    m_PendingOwned.emplace(item, callbackChildren);
    TVITEM button{};
    button.mask = TVIF_CHILDREN;
    button.hItem = item;
    button.cChildren = 1;
    SetItem(&button);
    return item;
}

bool CUI_TreePrPage::HasOwnedItems(IExtObject*)
{
    return false;
}

void CUI_TreePrPage::PrepareChildren(HTREEITEM item)
{
    const auto pending = m_PendingOwned.find(item);
    // An item that is not pending is left as it is.
    if (pending == m_PendingOwned.end())
        return;
    const bool callbackChildren = pending->second;
    // Erased before inserting, so InsertObjectItem under this parent no longer sees it as pending
    // and does not recurse; the child count then goes back to callback or 0, as on an item made at
    // once.
    m_PendingOwned.erase(pending);
    TVITEM children{};
    children.mask = TVIF_CHILDREN;
    children.hItem = item;
    children.cChildren = callbackChildren ? I_CHILDRENCALLBACK : 0;
    SetItem(&children);
    CDS_SystemManager* systemManager = GetSystemManager();
    // The object is looked up again by the item's identifier; when it is gone the branch stays
    // empty.
    if (IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(item)))
                                                      : nullptr)
        InsertOwnedItems(object, item, callbackChildren);
}

void CUI_TreePrPage::OnDestroy()
{
    // Handles die with the window, so the queues, the batch, the index and the pending map are
    // emptied before the tree's own teardown.
    m_ChangeRemoved.clear();
    m_ChangeSelected.clear();
    m_pChangeInsertions.reset();
    m_ItemIndex.clear();
    m_PendingOwned.clear();
    CTreeCtrl::OnDestroy();
}

void CUI_TreePrPage::ForgetSubtree(HTREEITEM item)
{
    const auto data = static_cast<DWORD>(GetItemData(item));
    // An index entry is dropped only if it points at this item; a newer item with the same
    // identifier keeps its entry.
    if (const auto entry = m_ItemIndex.find(data); entry != m_ItemIndex.end() && entry->second == item)
        m_ItemIndex.erase(entry);
    // Deleting a branch does not make what it never showed.
    if (m_PendingOwned.erase(item) != 0)
        return;
    // Recurses through every child the branch has made.
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
        ForgetSubtree(child);
}

void CUI_TreePrPage::DeleteObjectItem(HTREEITEM item)
{
    if (item == nullptr)
        return;
    if (m_nChangeDepth > 0) {
        // Rows a change set still waits to select or delete may be inside.
        const std::unordered_set<HTREEITEM> going{item};
        std::erase_if(m_ChangeSelected, [this, &going](HTREEITEM row) { return IsWithinAny(row, going); });
        std::erase_if(m_ChangeRemoved, [this, &going](HTREEITEM row) { return IsWithinAny(row, going); });
    }
    // Index and pending entries go before DeleteItem frees the handles.
    ForgetSubtree(item);
    DeleteItem(item);
}

bool CUI_TreePrPage::IsWithinAny(HTREEITEM item, const std::unordered_set<HTREEITEM>& branches) const
{
    // Walks from the item up to the root, so an item counts as inside a branch it heads itself.
    for (HTREEITEM up = item; up != nullptr; up = GetParentItem(up)) {
        if (branches.contains(up))
            return true;
    }
    return false;
}

HTREEITEM CUI_TreePrPage::FindDesignVersionItem(DWORD id) const
{
    // The kind is checked first, so a component identifier never matches a design version entry.
    if (GetObjectKind(id) != OBJECT_KIND_DESIGN_VERSION)
        return nullptr;
    const auto entry = m_ItemIndex.find(id);
    return entry != m_ItemIndex.end() ? entry->second : nullptr;
}

HTREEITEM CUI_TreePrPage::FindChildItem(HTREEITEM parent, DWORD id) const
{
    // Under MadeItemsOnly a branch not yet made is not searched, so nothing inside it is found and
    // nothing is made by the lookup.
    if (parent == nullptr || (m_nMadeItemsOnly > 0 && ChildrenPending(parent)))
        return nullptr;
    for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child)) {
        if (static_cast<DWORD>(GetItemData(child)) == id)
            return child;
    }
    return nullptr;
}

HTREEITEM CUI_TreePrPage::FindComponentItem(DWORD id) const
{
    if (GetObjectKind(id) != OBJECT_KIND_COMPONENT)
        return nullptr;
    const auto entry = m_ItemIndex.find(id);
    if (entry == m_ItemIndex.end())
        return nullptr;
    // Only an item below its own design version's item counts, as the walk from the root would see.
    HTREEITEM top = entry->second;
    // Climbs one level at a time until top's parent is the root, so top ends as the design version
    // item; a component directly under it climbs once, one inside a subsystem twice.
    while (GetParentItem(top) != nullptr && GetParentItem(GetParentItem(top)) != nullptr)
        top = GetParentItem(top);
    const auto topData = static_cast<DWORD>(GetItemData(top));
    // The top item's design version bits must equal the component's, so an entry sitting under
    // another design version is not returned; an entry that is itself at the root fails too.
    if (GetParentItem(top) == nullptr || DesignVersionBits(topData) != DesignVersionBits(id))
        return nullptr;
    return entry->second;
}

HTREEITEM CUI_TreePrPage::FindSubsystemItem(IUnknown* subsystem) const
{
    auto* object = vell::QueryBorrowed<IExtObject>(subsystem, IID_IExtObject);
    // Both interfaces are required; the subsystem's item is a component entry in the index.
    if (object == nullptr || vell::QueryBorrowed<ISubsystem>(subsystem, IID_ISubsystem) == nullptr)
        return nullptr;
    return FindComponentItem(object->GetID());
}

int CUI_TreePrPage::GetIconIndex(IComponentProperties* properties)
{
    // One image per distinct properties pointer: the first request adds the icon and later ones
    // reuse its index; null properties add a null icon once and cache that result as well.
    if (const auto cached = m_IconCache.find(properties); cached != m_IconCache.end())
        return cached->second;
    const HICON icon = properties != nullptr ? properties->GetIcon() : nullptr;
    const int index = m_ImageList.Add(icon);
    m_IconCache.emplace(properties, index);
    return index;
}

void CUI_TreePrPage::MakeVisible(HTREEITEM item)
{
    // Starts from the parent: only the item's collapsed ancestors are expanded, enough to make it
    // visible.
    for (HTREEITEM up = item != nullptr ? GetParentItem(item) : nullptr; up != nullptr; up = GetParentItem(up)) {
        if ((GetItemState(up, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
            Expand(up, TVE_EXPAND);
    }
}

void CUI_TreePrPage::RelayoutAndRepaint()
{
    // Only invalidates, and only with a window.
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

// ---- Selection memory ---------------------------------------------------------------------------

void CUI_TreePrPage::RecordSelectionMemory()
{
    // Recorded at button-down, before the tree changes the selection, so the release can tell
    // whether the clicked item was already selected.
    m_SelectionMemory.clear();
    for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr; item = GetNextSelectedItem(item))
        m_SelectionMemory.push_back(static_cast<DWORD>(GetItemData(item)));
}

bool CUI_TreePrPage::IsInSelectionMemory(DWORD id) const
{
    return std::find(m_SelectionMemory.begin(), m_SelectionMemory.end(), id) != m_SelectionMemory.end();
}

void CUI_TreePrPage::OnRButtonDownRecord(UINT nFlags, CPoint point)
{
    // Records whatever the click setting, unlike OnRButtonDown.
    RecordSelectionMemory();
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

void CUI_TreePrPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Pages with ClickSync::None neither record nor carry clicks over.
    if (m_ClickSync != ClickSync::None)
        RecordSelectionMemory();
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CUI_TreePrPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_ClickSync != ClickSync::None)
        RecordSelectionMemory();
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

void CUI_TreePrPage::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Runs before the tree's own release handling.
    if (m_ClickSync != ClickSync::None)
        HandleSelectionRelease(nFlags, m_ClickSync == ClickSync::SelectionShowingSheet);
    CTreeCtrl::OnLButtonUp(nFlags, point);
}

void CUI_TreePrPage::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_ClickSync != ClickSync::None)
        HandleSelectionRelease(nFlags, m_ClickSync == ClickSync::SelectionShowingSheet);
    CTreeCtrl::OnRButtonUp(nFlags, point);
}

void CUI_TreePrPage::SelectOnly(HTREEITEM item)
{
    // Queued selections are cleared along with the visible ones.
    ClearSelectionStates();
    if (item != nullptr)
        SelectItem(item);
}

void CUI_TreePrPage::HandleSelectionRelease(UINT nFlags, bool showSheetOfDeselected)
{
    // Mouse buttons are masked out so only the keys decide: exactly Ctrl, exactly Shift, or
    // anything else, Ctrl with Shift included, which syncs normally.
    const UINT keys = nFlags & ~(MK_LBUTTON | MK_RBUTTON);
    IBrowserShell& shell = GetBrowserShell();
    if (keys == MK_CONTROL) {
        HTREEITEM focused = GetFocusedItem();
        const auto id = focused != nullptr ? static_cast<DWORD>(GetItemData(focused)) : 0;
        // A Ctrl-click on an item not selected before adds it with a normal sync; on one that was
        // selected it deselects, and only a component is then taken out of the layout view's
        // selection.
        if (focused == nullptr || !IsInSelectionMemory(id)) {
            SyncSelection();
            return;
        }
        CDS_SystemManager* systemManager = GetSystemManager();
        if (GetObjectKind(id) != OBJECT_KIND_COMPONENT || systemManager == nullptr)
            return;
        // With SelectionShowingSheet the component's sheet is brought up first, refreshing the
        // layout view.
        if (showSheetOfDeselected)
            vell::browser::SelectionSteps(*systemManager, vell::browser::SelectionSteps::Refresh::LayoutView).ShowSheetOf(id);
        if (shell.HasLayoutView())
            shell.RemoveFromSelection(systemManager->GetObjectFromID(id));
        shell.UpdateAllViews();
        return;
    }
    // Shift alone clears both the layout selection and this tree's.
    if (keys == MK_SHIFT) {
        if (shell.HasLayoutView())
            shell.ClearSelection();
        shell.UpdateAllViews();
        ClearSelectionStates();
        return;
    }
    SyncSelection();
}

void CUI_TreePrPage::SyncSelection()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    // Without a project document nothing is carried over.
    if (systemManager == nullptr || systemManager->GetDocument() == nullptr)
        return;
    // The layout is brought forward before anything is selected in it.
    BringLayoutForward();
    HTREEITEM focused = GetFocusedItem();
    if (focused == nullptr)
        return;
    const auto id = static_cast<DWORD>(GetItemData(focused));
    const int kind = GetParentItem(focused) == nullptr ? OBJECT_KIND_NONE : GetObjectKind(id);
    // One selected item takes SyncSingle, more take SyncMultiple.
    if (GetSelectedCount() == 1)
        SyncSingle(*systemManager, focused, id, kind);
    else
        SyncMultiple(*systemManager, focused, id, kind);
}

void CUI_TreePrPage::SyncSingle(CDS_SystemManager&, HTREEITEM, DWORD, int) {}

namespace {

// Targets of the selection notices: the layout's parts, and the sweep page.
constexpr LONG kLayoutTargets = 1;
constexpr LONG kSweepPage = 4;

} // namespace

// Restarts with the focused item alone: a design version other than the current one is activated
// and announced first; a component then becomes the only selection on its sheet and is reported to
// the layout, while a design version shows the main layout with nothing selected. Other kinds only
// refresh the views.
void CUI_TreePrPage::SyncNewKindAmongSeveral(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind)
{
    vell::browser::SelectionSteps sync(systemManager, vell::browser::SelectionSteps::Refresh::Overview);
    SelectOnly(focused);
    if (!sync.SameDesignVersion(id)) {
        sync.ActivateOf(id);
        sync.Announce();
    }
    if (kind == OBJECT_KIND_COMPONENT) {
        sync.ShowSheetOf(id);
        sync.Clear();
        systemManager.UpdateComponent(id, kActivated, kLayoutTargets);
        sync.Add(systemManager.GetObjectFromID(id));
    } else if (kind == OBJECT_KIND_DESIGN_VERSION) {
        sync.ShowMainLayout();
        sync.Clear();
    }
    sync.Views();
    SetCurrentKind(kind);
}

void CUI_TreePrPage::SyncComponentAmongSeveral(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id)
{
    vell::browser::SelectionSteps sync(systemManager, vell::browser::SelectionSteps::Refresh::Overview);
    IExtObject* object = systemManager.GetObjectFromID(id);
    SetCurrentKind(OBJECT_KIND_COMPONENT);
    // A component of another design version activates it, shows the component's sheet as its only
    // selection, updates the sweep page, views and layout, and reduces the tree selection to it;
    // on the current design version the sheet logic decides.
    if (!sync.SameDesignVersion(id)) {
        sync.ActivateOf(id);
        sync.ShowSheetOf(id);
        sync.Clear();
        sync.Add(object);
        sync.ActivateOf(id);
        systemManager.UpdateComponent(id, kActivated, kSweepPage);
        sync.Views();
        systemManager.UpdateComponent(id, kActivated, kLayoutTargets);
        sync.Announce();
        SelectOnly(focused);
        return;
    }
    SyncComponentOnSheet(sync, focused, id, true);
}

void CUI_TreePrPage::SyncComponentOnSheet(vell::browser::SelectionSteps& sync, HTREEITEM focused, DWORD id,
                                          bool announce)
{
    CDS_SystemManager& systemManager = sync.systemManager;
    IExtObject* object = systemManager.GetObjectFromID(id);
    // holder is the subsystem that contains the component, compared with the subsystem the view
    // has entered.
    ISubsystem* holder = systemManager.GetSubsystemFromID(id);
    ISubsystem* entered = sync.EnteredSubsystem();
    sync.ShowSheetOf(id);
    if (holder != entered) {
        // Another sheet: the selection starts again there.
        sync.Clear();
        sync.Add(object);
        sync.Views();
        if (announce)
            systemManager.UpdateComponent(id, kActivated, kLayoutTargets);
        SelectOnly(focused);
        return;
    }
    // On the same sheet the component is added only if a layout view exists and it is not yet
    // selected; the tree keeps its several selected items, and the old selection's bounds go to
    // Repaint.
    if (sync.shell.HasLayoutView() && !sync.shell.IsSelected(object)) {
        const CRect before = sync.SelectionRect();
        sync.Add(object);
        sync.Repaint(before);
        if (announce)
            systemManager.UpdateComponent(id, kActivated, kLayoutTargets);
    }
}

void CUI_TreePrPage::SyncMultiple(CDS_SystemManager&, HTREEITEM, DWORD, int) {}

void CUI_TreePrPage::BringLayoutForward()
{
    IBrowserShell& shell = GetBrowserShell();
    // Acts only with a child frame open whose layout tab is not active.
    if (shell.HasActiveChildFrame() && !shell.IsLayoutTabActive())
        shell.ShowMainLayout();
}

// ---- The layout walk ----------------------------------------------------------------------------

void CUI_TreePrPage::InsertOwnedItems(IExtObject*, HTREEITEM, bool) {}

void CUI_TreePrPage::InsertDesignVersionItems(CDS_DesignVersion&, HTREEITEM, bool) {}

void CUI_TreePrPage::InsertLayoutTree(CDS_Layout& layout, HTREEITEM parent, bool callback)
{
    // The layout's own list: a subsystem entered inside it shows its objects under its own item.
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout.GetNext(position);
        // A subsystem goes in with its own inner objects; other objects that are not components
        // are skipped.
        if (InsertSubsystemTree(object, parent))
            continue;
        if (vell::browser::ComponentOf(object) != nullptr)
            InsertComponentTree(object, parent, callback);
    }
}

void CUI_TreePrPage::InsertComponentTree(IExtObject* object, HTREEITEM parent, bool callback)
{
    // Each inserted component's ancestors are expanded so it is visible.
    MakeVisible(InsertComponentItem(object, parent, callback));
}

BOOL CUI_TreePrPage::InsertSubsystemTree(IUnknown* object, HTREEITEM parent)
{
    ISubsystem* subsystem = vell::browser::SubsystemOf(object);
    auto* extObject = vell::QueryBorrowed<IExtObject>(object, IID_IExtObject);
    // FALSE without touching the tree unless the object is a subsystem that also exposes
    // IExtObject.
    if (subsystem == nullptr || extObject == nullptr)
        return FALSE;
    // Subsystem items always use callback children and the component icon slot, whatever the
    // caller asked; owned items go in at once, before the inner layout's objects.
    HTREEITEM item = InsertObjectItem(extObject->GetName(), GetIconSlot(SlotComponent), extObject->GetID(), parent, true);
    MakeVisible(item);
    InsertOwnedItems(extObject, item, true);
    if (CDS_Layout* inner = subsystem->GetInnerLayout())
        InsertLayoutTree(*inner, item, true);
    return TRUE;
}

void CUI_TreePrPage::InsertDesignVersionTree(IExtObject& versionObject, HTREEITEM root, bool callback)
{
    // The object must be a CDS_DesignVersion; the static cast does not check.
    auto& designVersion = static_cast<CDS_DesignVersion&>(versionObject);
    HTREEITEM item =
        InsertObjectItem(versionObject.GetName(), GetIconSlot(SlotDesignVersion), versionObject.GetID(), root, callback);
    MakeVisible(item);
    InsertLayoutTree(designVersion, item, callback);
    // Layout objects come before the page's own design version items.
    InsertDesignVersionItems(designVersion, item, callback);
}

void CUI_TreePrPage::RefillDesignVersionTrees(CDocument* pDoc, const char* rootSuffix, bool callbackChildren)
{
    CString title;
    ISystemManagerDocument* project = BeginRefill(pDoc, title);
    if (project == nullptr)
        return;
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    // The index gets an entry per design version and component: room for them at once, rather than
    // grown and rehashed over and over in a large project.
    std::size_t indexed = static_cast<std::size_t>(designVersions.GetCount());
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;)
        indexed += static_cast<std::size_t>(designVersions.GetNext(position)->GetCount());
    m_ItemIndex.reserve(indexed);
    {
        // The whole tree joins the widget at once: a project's fill is told to the view once.
        InsertionBatch batch(*this);
        // The root carries data 0, so it is not indexed; its text is the document title plus the
        // page's suffix.
        HTREEITEM root = InsertObjectItem(title + rootSuffix, GetIconSlot(SlotRoot), 0, TVI_ROOT, callbackChildren);
        for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;)
            InsertDesignVersionTree(*designVersions.GetNext(position), root, callbackChildren);
    }
    // The repaint follows the end of the batch.
    RelayoutAndRepaint();
}

void CUI_TreePrPage::InsertAddedObject(DWORD id, CDS_SystemManager& systemManager)
{
    if (GetObjectKind(id) == OBJECT_KIND_DESIGN_VERSION) {
        IExtObject* designVersion = systemManager.GetDesignVersionFromID(id);
        // A new design version goes under the root only once the page has been filled; otherwise
        // it is dropped.
        if (designVersion != nullptr && GetRootItem() != nullptr)
            InsertDesignVersionTree(*designVersion, GetRootItem(), true);
        return;
    }
    IExtObject* object = systemManager.GetObjectFromID(id);
    HTREEITEM parent = nullptr;
    // A component inside a subsystem goes under the subsystem's item, any other under its design
    // version's item; an unknown object or a missing parent adds nothing.
    if (ISubsystem* holder = systemManager.GetSubsystemFromID(id))
        parent = FindSubsystemItem(holder);
    else
        parent = FindDesignVersionItem(DesignVersionBits(id));
    if (object == nullptr || parent == nullptr)
        return;
    if (!InsertSubsystemTree(object, parent) && vell::browser::ComponentOf(object) != nullptr)
        InsertComponentTree(object, parent, true);
}

// ---- Context menus ------------------------------------------------------------------------------

CUI_TreePrPage::MenuStates CUI_TreePrPage::ComponentsMenuStates(bool single, bool lookInside)
{
    MenuStates enabled;
    // Design version properties stay enabled in the components popup; the ordering commands and
    // component properties need a single component.
    enabled[ID_LOOK_INSIDE] = lookInside;
    enabled[ID_COMPONENT_PROPERTIES] = single;
    enabled[ID_DESIGN_VERSION_PROPERTIES] = true;
    for (const UINT order : {ID_BACK_ONE, ID_FORWARD_ONE, ID_TO_BACK, ID_TO_FRONT})
        enabled[order] = single;
    return enabled;
}

CUI_TreePrPage::MenuStates CUI_TreePrPage::DesignVersionMenuStates() const
{
    MenuStates enabled;
    ISystemManagerDocument* project = GetProject();
    for (const UINT command : {ID_DV_NEW, ID_DV_RENAME, ID_DV_DUPLICATE, ID_DV_SET_CURRENT_ITERATION,
                               ID_DV_SET_TOTAL_ITERATIONS, ID_DESIGN_VERSION_PROPERTIES})
        enabled[command] = true;
    // Paste needs layout objects on the clipboard; delete needs more than one design version, so
    // the last one is never offered for deletion.
    enabled[ID_DV_PASTE] = GetBrowserShell().ClipboardHasLayoutObjects() != FALSE;
    enabled[ID_DV_DELETE] = project != nullptr && project->GetDesignVersionMgr()->GetCount() > 1;
    return enabled;
}

void CUI_TreePrPage::ApplyMenuStates(CMenu& popup, const MenuStates& states)
{
    for (int position = 0; position < popup.GetMenuItemCount(); ++position) {
        const UINT command = popup.GetMenuItemID(position);
        // Separators (0) and submenus (-1) keep their state; any command missing from the states
        // is greyed.
        if (command == 0 || command == static_cast<UINT>(-1))
            continue;
        const auto state = states.find(command);
        const bool on = state != states.end() && state->second;
        popup.EnableMenuItem(position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    }
}

void CUI_TreePrPage::TrackContextPopup(UINT menuResource, int popupIndex, CPoint pos, const MenuStates& states)
{
    CMenu menu;
    if (!menu.LoadMenu(menuResource))
        return;
    CMenu* popup = menu.GetSubMenu(popupIndex);
    if (popup == nullptr)
        return;
    ApplyMenuStates(*popup, states);
    // The states set here hold: the menu runs without the update pass, and the choice comes back.
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, pos.x, pos.y, this));
    // 0 means the menu was dismissed; a choice is sent to this page, so its message map handles it
    // as if it came from the menu.
    if (chosen != 0)
        SendMessage(WM_COMMAND, chosen, 0);
}

// ---- Design-version commands --------------------------------------------------------------------

CString CUI_TreePrPage::ChooseDesignVersionName(ISystemManagerDocument& project)
{
    CDS_DesignVersionMgr& designVersions = *project.GetDesignVersionMgr();
    for (;;) {
        CString candidate;
        // Starts at the counter plus one and skips past taken names: with the counter at 2 and
        // "Version 3" taken once, the counter becomes 3 and "Version 4" is tried next.
        candidate.Format("%s %d", "Version", m_nNextDesignVersion + 1);
        int matches = 0;
        for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;) {
            if (static_cast<IExtObject*>(designVersions.GetNext(position))->GetName() == candidate)
                ++matches;
        }
        if (matches == 0)
            return candidate;
        m_nNextDesignVersion += matches;
    }
}

void CUI_TreePrPage::AnnounceNewDesignVersion(CDS_SystemManager& systemManager, DWORD id)
{
    // Added, then activated, for all targets; the counter then moves past the number just used.
    systemManager.UpdateDesignVersion(id, kAdded, kAllTargets);
    systemManager.UpdateDesignVersion(id, kActivated, kAllTargets);
    IBrowserShell& shell = GetBrowserShell();
    if (shell.HasLayoutView())
        shell.ClearSelection();
    shell.UpdateAllViews();
    ++m_nNextDesignVersion;
}

void CUI_TreePrPage::OnNewDesignVersion()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    ISystemManagerDocument* project = GetProject();
    if (systemManager == nullptr || project == nullptr)
        return;
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    // Every design version number is taken: a design version without one would be no object.
    if (designVersions.GetCount() >= designVersions.GetMaxNumber())
        return;
    BringLayoutForward();
    const CString name = ChooseDesignVersionName(*project);
    // The manager lists and adopts the new version before it gets its system manager and name, and
    // it becomes current before the notices go out.
    auto* designVersion = new CDS_DesignVersion;
    designVersions.AddTailObject(designVersion);
    designVersions.Adopt(designVersion);
    static_cast<IExtObject*>(designVersion)->SetSystemManager(systemManager);
    designVersion->SetName(name);
    systemManager->ActivateDesignVersionPtr(designVersion);
    AnnounceNewDesignVersion(*systemManager, static_cast<IExtObject*>(designVersion)->GetID());
}

void CUI_TreePrPage::OnDuplicateDesignVersion()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    ISystemManagerDocument* project = GetProject();
    if (systemManager == nullptr || project == nullptr)
        return;
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    if (designVersions.GetCount() >= designVersions.GetMaxNumber())
        return;
    BringLayoutForward();
    // The current design version is copied under the new name.
    CDS_DesignVersion* copy = designVersions.DuplicateCurrent(ChooseDesignVersionName(*project));
    AnnounceNewDesignVersion(*systemManager, static_cast<IExtObject*>(copy)->GetID());
}

void CUI_TreePrPage::OnDeleteDesignVersion()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    ISystemManagerDocument* project = GetProject();
    if (systemManager == nullptr || project == nullptr)
        return;
    // The question comes before the count check, so the user may confirm and only then learn that
    // the last version cannot go.
    if (AfxMessageBox("Do you want to delete the current design version?\n(This operation cannot be undone.)",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    BringLayoutForward();
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    if (designVersions.GetCount() <= 1) {
        AfxMessageBox("The Design Version cannot be removed");
        return;
    }
    // The removal is announced while the version still exists; DeleteCurrent returns the
    // identifier of the version now current, which is announced as activated.
    systemManager->UpdateDesignVersion(systemManager->GetCurrentDesignVersionID(), kRemoved, kAllTargets);
    const DWORD current = designVersions.DeleteCurrent();
    systemManager->UpdateDesignVersion(current, kActivated, kAllTargets);
    systemManager->UpdateReportTab();
    IBrowserShell& shell = GetBrowserShell();
    if (shell.HasLayoutView())
        shell.ClearSelection();
    shell.UpdateAllViews();
}

void CUI_TreePrPage::OnDesignVersionProperties()
{
    BringLayoutForward();
    CDS_SystemManager* systemManager = GetSystemManager();
    CDS_DesignVersion* designVersion = systemManager != nullptr ? systemManager->GetCurrentDesignVersion() : nullptr;
    // Nothing is announced when the properties dialog is declined.
    if (designVersion == nullptr || !static_cast<IExtObject*>(designVersion)->EditProperties())
        return;
    systemManager->UpdateDesignVersion(static_cast<IExtObject*>(designVersion)->GetID(), kChanged, kAllTargets);
    GetBrowserShell().UpdateAllViews();
}

void CUI_TreePrPage::OnSetCurrentIteration()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    CDS_DesignVersion* designVersion = systemManager != nullptr ? systemManager->GetCurrentDesignVersion() : nullptr;
    if (designVersion == nullptr)
        return;
    IExtObject& object = *designVersion;
    const int total = object.GetIterationCount();
    int chosen = 0;
    // The dialog counts from one: iteration 0 shows as 1. With a total of 5, choosing 5 sets
    // iteration 4, and a choice outside 1 to 5 is ignored.
    if (!vell::RunCurrentIterationDialog(object.GetCurrentIteration() + 1, total, chosen))
        return;
    if (chosen >= 1 && chosen <= total)
        systemManager->SetCurrentIteration(chosen - 1, nullptr);
}

void CUI_TreePrPage::OnSetTotalIterations()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    CDS_DesignVersion* designVersion = systemManager != nullptr ? systemManager->GetCurrentDesignVersion() : nullptr;
    if (designVersion == nullptr)
        return;
    IExtObject& object = *designVersion;
    int total = 0;
    // Only a confirmed dialog changes the total.
    if (vell::RunTotalIterationsDialog(object.GetCurrentIteration() + 1, object.GetIterationCount(), total))
        systemManager->SetIterationCount(total);
}

void CUI_TreePrPage::OnRenameDesignVersion()
{
    BringLayoutForward();
    // Label editing is allowed only for this command; OnEndLabelEdit turns the style off again.
    ModifyStyle(0, TVS_EDITLABELS);
    if (HTREEITEM focused = GetFocusedItem())
        EditLabel(focused);
}

void CUI_TreePrPage::OnEndLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(pNotifyStruct);
    *pResult = 0;
    HTREEITEM item = info->item.hItem;
    const auto id = static_cast<DWORD>(GetItemData(item));
    // The style goes off for every item, before the kind is checked.
    ModifyStyle(TVS_EDITLABELS, 0);
    if (GetObjectKind(id) != OBJECT_KIND_DESIGN_VERSION)
        return;
    CDS_SystemManager* systemManager = GetSystemManager();
    ISystemManagerDocument* project = GetProject();
    if (systemManager == nullptr || project == nullptr)
        return;
    const CString name = GetItemText(item);
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;) {
        if (static_cast<IExtObject*>(designVersions.GetNext(position))->GetName() == name)
            return;
    }
    CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(id);
    if (designVersion == nullptr)
        return;
    designVersion->SetName(name);
    // A result of 1 lets the tree keep the edited label; every earlier return leaves 0.
    systemManager->UpdateDesignVersion(id, kChanged, kAllTargets);
    *pResult = 1;
}

void CUI_TreePrPage::OnClick(NMHDR*, LRESULT* pResult)
{
    IBrowserShell& shell = GetBrowserShell();
    // Acts only once the layout's selection is complete and a child frame exists.
    if (!shell.IsLayoutSelectionComplete() || !shell.HasActiveChildFrame())
        return;
    CDS_SystemManager* systemManager = GetSystemManager();
    CDS_Layout* layout = systemManager != nullptr ? systemManager->GetActiveLayout() : nullptr;
    // When the layout selection holds a link, the links' area is repainted.
    if (shell.HasLayoutView() && shell.GetSelectionCount() > 0 && layout != nullptr && layout->HasSelectedLink()) {
        CRect links;
        layout->GetLinksRect(links, FALSE);
        shell.UpdateAllViewsRect(links);
    }
    *pResult = 0;
}

// Selection changes are carried over on button release, not here.
void CUI_TreePrPage::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CUI_TreePrPage::OnComponentProperties()
{
    // Passed on to the layout view under the same command identifier.
    GetBrowserShell().LayoutViewCommand(ID_COMPONENT_PROPERTIES);
}

void CUI_TreePrPage::OnBackOne()
{
    GetBrowserShell().LayoutViewCommand(ID_BACK_ONE);
}

void CUI_TreePrPage::OnForwardOne()
{
    GetBrowserShell().LayoutViewCommand(ID_FORWARD_ONE);
}

void CUI_TreePrPage::OnToBack()
{
    GetBrowserShell().LayoutViewCommand(ID_TO_BACK);
}

void CUI_TreePrPage::OnToFront()
{
    GetBrowserShell().LayoutViewCommand(ID_TO_FRONT);
}

void CUI_TreePrPage::OnLookInside()
{
    GetBrowserShell().LayoutViewCommand(ID_LOOK_INSIDE);
}

void CUI_TreePrPage::OnPaste()
{
    // The layout is brought forward before the paste.
    BringLayoutForward();
    GetBrowserShell().PasteFromClipboard();
}
