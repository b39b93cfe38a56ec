/*
 * Shows each design version of the project under one root item, with its optimizations beneath it
 * in list order and an icon that tells enabled ones from disabled ones. Refill builds the tree
 * whole, and the add, remove and rename notices then patch it, matching items through the
 * design-version bits of their IDs. A single selected item makes its design version current
 * through HandleSelection, and left and right clicks both lead there. Menu commands work on the
 * focused optimization through FocusedOptimization, and most of them report their change to the
 * views with UpdateObjectInViews rather than editing the tree themselves.
 */
#include "browser/CUI_OptimizationsPrPage.h"

#include "browser/resource.h"
#include "browser/BrowserShell.h"
#include "browser/SelectionSteps_p.h"
#include "framework/IExtObject.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Optimization.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UserOptimization.h"
#include "platform/qt/Document.h"

namespace {

using vell::browser::kActivated;
using vell::browser::kAllButBrowser;

// These are the page's event codes for UpdateObjectInViews, and kAllTargets is the value it passes
// as the targets argument.
constexpr LONG kAdded = 1;
constexpr LONG kChanged = 2;
constexpr LONG kRemoved = 3;
constexpr LONG kAllTargets = 0;

// Masking both sides is how the notices and HandleSelection decide that an optimization belongs to
// a design version: the version item's data and the optimization's ID agree in these bits.
DWORD DesignVersionBits(DWORD id)
{
    return id & OBJECT_ID_DESIGN_VERSION_MASK;
}

} // namespace

BEGIN_MESSAGE_MAP(CUI_OptimizationsPrPage, CUI_TreePrPage)
    ON_NOTIFY_REFLECT(NM_CLICK, OnOptimizationsClick)
    ON_COMMAND(ID_OPTIMIZATION_ENABLE, OnEnable)
    ON_COMMAND(ID_OPTIMIZATION_DISABLE, OnDisable)
    ON_COMMAND(ID_OPTIMIZATION_MOVE_UP, OnMoveUp)
    ON_COMMAND(ID_OPTIMIZATION_MOVE_DOWN, OnMoveDown)
    ON_COMMAND(ID_OPTIMIZATION_PROPERTIES, OnOptimizationProperties)
    ON_COMMAND(ID_OPTIMIZATION_DELETE, OnDeleteOptimization)
    ON_COMMAND(ID_OPTIMIZATION_NEW, OnNewOptimization)
    ON_COMMAND(ID_OPT_DV_DELETE, OnPageDeleteDesignVersion)
    ON_COMMAND(ID_OPT_DV_RENAME, OnPageRenameDesignVersion)
    ON_COMMAND(ID_OPT_DV_DUPLICATE, OnPageDuplicateDesignVersion)
    ON_COMMAND(ID_OPT_DV_NEW, OnPageNewDesignVersion)
END_MESSAGE_MAP()

CUI_OptimizationsPrPage::CUI_OptimizationsPrPage() = default;

CUI_OptimizationsPrPage::~CUI_OptimizationsPrPage() = default;

// ---- The tree -----------------------------------------------------------------------------------

int CUI_OptimizationsPrPage::OptimizationIcon(CDS_Optimization& optimization)
{
    // The enabled state is read anew on every call, so OnObjectRenamed can use this to refresh an
    // existing item's icon.
    return GetIconSlot(optimization.IsEnabled() ? SlotOptimization : SlotOptimizationOff);
}

void CUI_OptimizationsPrPage::InsertDesignVersion(IExtObject& versionObject, HTREEITEM root)
{
    // The manager hands design versions out as IExtObject, and the cast takes every such object to
    // be a CDS_DesignVersion.
    auto& designVersion = static_cast<CDS_DesignVersion&>(versionObject);
    HTREEITEM item =
        InsertObjectItem(versionObject.GetName(), GetIconSlot(SlotDesignVersion), versionObject.GetID(), root, false);
    MakeVisible(item);
    // Optimizations are inserted in the manager's order, which is the order the page shows. An
    // entry that is not a CDS_Optimization is skipped and gets no item.
    CDS_OptimizationMgr& optimizations = *designVersion.GetOptimizationMgr();
    for (POSITION position = optimizations.GetHeadPosition(); position != nullptr;) {
        auto* optimization = dynamic_cast<CDS_Optimization*>(optimizations.GetNext(position));
        if (optimization == nullptr)
            continue;
        IExtObject& object = *optimization;
        MakeVisible(InsertObjectItem(object.GetName(), OptimizationIcon(*optimization), object.GetID(), item, false));
    }
}

void CUI_OptimizationsPrPage::Refill(CDocument* pDoc)
{
    CString title;
    // BeginRefill supplies both the project and the title. With no project the tree stays as
    // BeginRefill left it.
    ISystemManagerDocument* project = BeginRefill(pDoc, title);
    if (project == nullptr)
        return;
    // The root carries data 0. The notices never look at it, only at its children and
    // grandchildren.
    HTREEITEM root = InsertObjectItem(title + " Optimizations list", GetIconSlot(SlotRoot), 0, TVI_ROOT, false);
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;)
        InsertDesignVersion(*designVersions.GetNext(position), root);
    RelayoutAndRepaint();
}

// ---- Notifications ------------------------------------------------------------------------------

void CUI_OptimizationsPrPage::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    // The notice is ignored when NoticeProject gives no system manager or when the tree has no
    // root yet.
    systemManager = NoticeProject(systemManager);
    HTREEITEM root = GetRootItem();
    if (systemManager == nullptr || root == nullptr)
        return;
    const int kind = GetObjectKind(id);
    // A new design version is appended after the existing version items, together with all its
    // optimizations, whatever its place in the manager's list.
    if (kind == OBJECT_KIND_DESIGN_VERSION) {
        if (IExtObject* designVersion = systemManager->GetDesignVersionFromID(id))
            InsertDesignVersion(*designVersion, root);
    } else if (kind == OBJECT_KIND_OPTIMIZATION) {
        IExtObject* optimization = systemManager->GetObjectFromID(id);
        // The loop stops at once when the ID resolves to no object. Otherwise the optimization
        // goes at the end of each version item whose design-version bits match its own, with the
        // plain optimization icon.
        for (HTREEITEM item = GetChildItem(root); item != nullptr && optimization != nullptr;
             item = GetNextSiblingItem(item)) {
            if (DesignVersionBits(static_cast<DWORD>(GetItemData(item))) == DesignVersionBits(id))
                MakeVisible(InsertObjectItem(optimization->GetName(), GetIconSlot(SlotOptimization), id, item, false));
        }
    }
    RelayoutAndRepaint();
}

void CUI_OptimizationsPrPage::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    if (NoticeProject(systemManager) == nullptr)
        return;
    const int kind = GetObjectKind(id);
    // Each next sibling is read before the current item may be deleted, because a deleted item's
    // handle can no longer be used to walk the tree; the inner loop does the same.
    for (HTREEITEM item = GetChildItem(GetRootItem()); item != nullptr;) {
        HTREEITEM nextVersion = GetNextSiblingItem(item);
        const auto data = static_cast<DWORD>(GetItemData(item));
        // A design version item goes with all its children. An optimization is looked for only
        // under version items with matching design-version bits, and every child whose data equals
        // the ID is deleted.
        if (kind == OBJECT_KIND_DESIGN_VERSION && data == id) {
            DeleteObjectItem(item);
        } else if (kind == OBJECT_KIND_OPTIMIZATION && DesignVersionBits(data) == DesignVersionBits(id)) {
            for (HTREEITEM child = GetChildItem(item); child != nullptr;) {
                HTREEITEM next = GetNextSiblingItem(child);
                if (static_cast<DWORD>(GetItemData(child)) == id)
                    DeleteObjectItem(child);
                child = next;
            }
        }
        item = nextVersion;
    }
    RelayoutAndRepaint();
}

void CUI_OptimizationsPrPage::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
    systemManager = NoticeProject(systemManager);
    if (systemManager == nullptr)
        return;
    const int kind = GetObjectKind(id);
    for (HTREEITEM item = GetChildItem(GetRootItem()); item != nullptr; item = GetNextSiblingItem(item)) {
        const auto data = static_cast<DWORD>(GetItemData(item));
        if (kind == OBJECT_KIND_DESIGN_VERSION && data == id) {
            if (IExtObject* designVersion = systemManager->GetDesignVersionFromID(id))
                SetItemText(item, designVersion->GetName());
        } else if (kind == OBJECT_KIND_OPTIMIZATION && DesignVersionBits(data) == DesignVersionBits(id)) {
            // Every optimization of the design version: enabling and disabling come as changes.
            for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
                // A child whose data no longer resolves to a CDS_Optimization keeps its text and
                // icon; for the others, name and icon are both refreshed in the same pass.
                auto* optimization = dynamic_cast<CDS_Optimization*>(
                    systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(child))));
                if (optimization == nullptr)
                    continue;
                SetItemText(child, static_cast<IExtObject*>(optimization)->GetName());
                const int image = OptimizationIcon(*optimization);
                SetItemImage(child, image, image);
            }
        }
    }
}

// ---- Clicks -------------------------------------------------------------------------------------

void CUI_OptimizationsPrPage::HandleSelection(LONG designVersionTargets)
{
    // This acts only on a single selection with a focused item and a system manager; with several
    // items selected nothing changes.
    HTREEITEM focused = GetFocusedItem();
    CDS_SystemManager* systemManager = GetSystemManager();
    if (focused == nullptr || systemManager == nullptr || GetSelectedCount() != 1)
        return;
    const auto id = static_cast<DWORD>(GetItemData(focused));
    IBrowserShell& shell = GetBrowserShell();
    // The layout's selection is cleared only when a layout view exists. Below it always runs
    // before the design version changes, so the layout keeps no selection from the old version.
    auto clearLayout = [&shell] {
        if (shell.HasLayoutView())
            shell.ClearSelection();
    };
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION:
        // Selecting the current design version again changes nothing in the model; only the kind
        // is recorded.
        if (id != systemManager->GetCurrentDesignVersionID()) {
            clearLayout();
            systemManager->ActivateDesignVersion(id);
            // The caller chooses designVersionTargets: kAllButBrowser on a left click and
            // kAllTargets on a right click.
            systemManager->UpdateDesignVersion(id, kActivated, designVersionTargets);
            shell.UpdateAllViews();
        }
        SetCurrentKind(OBJECT_KIND_DESIGN_VERSION);
        break;
    case OBJECT_KIND_OPTIMIZATION:
        // The optimization's activation notice goes out first, with kAllTargets. Its design
        // version becomes current afterwards only when it differs from the current one, and that
        // notice uses kAllButBrowser whatever the caller passed.
        systemManager->UpdateObjectInViews(id, kActivated, kAllTargets);
        if (DesignVersionBits(id) != DesignVersionBits(systemManager->GetCurrentDesignVersionID())) {
            if (CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(id)) {
                clearLayout();
                systemManager->ActivateDesignVersionPtr(designVersion);
                systemManager->UpdateDesignVersion(static_cast<IExtObject*>(designVersion)->GetID(), kActivated,
                                                   kAllButBrowser);
                shell.UpdateAllViews();
            }
        }
        SetCurrentKind(OBJECT_KIND_OPTIMIZATION);
        break;
    default:
        break;
    }
}

void CUI_OptimizationsPrPage::OnOptimizationsClick(NMHDR*, LRESULT* pResult)
{
    IBrowserShell& shell = GetBrowserShell();
    // A click is ignored until the layout's selection is complete and a child frame is active.
    // When it is accepted, BringLayoutForward runs before the selection is handled.
    if (!shell.IsLayoutSelectionComplete() || !shell.HasActiveChildFrame())
        return;
    BringLayoutForward();
    HandleSelection(kAllButBrowser);
    *pResult = 0;
}

void CUI_OptimizationsPrPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    // While the layout's selection is incomplete, a right button press is not even recorded.
    if (!GetBrowserShell().IsLayoutSelectionComplete())
        return;
    OnRButtonDownRecord(nFlags, point);
}

void CUI_OptimizationsPrPage::OnRButtonUp(UINT nFlags, CPoint point)
{
    HTREEITEM focused = GetFocusedItem();
    // A right click on an item that is not in the selection memory first handles the selection as
    // a left click would, but with kAllTargets. With no project the method returns before the base
    // class sees the release.
    if (focused == nullptr || !IsInSelectionMemory(static_cast<DWORD>(GetItemData(focused)))) {
        if (GetProject() == nullptr)
            return;
        BringLayoutForward();
        HandleSelection(kAllTargets);
    }
    CUI_TreePrPage::OnRButtonUp(nFlags, point);
}

// ---- Menus --------------------------------------------------------------------------------------

int CUI_OptimizationsPrPage::ContextPopupIndex()
{
    HTREEITEM focused = GetFocusedItem();
    // With no focus, or with the root item focused (the only item without a parent), no popup is
    // shown.
    if (focused == nullptr || GetParentItem(focused) == nullptr)
        return -1;
    switch (GetObjectKind(static_cast<DWORD>(GetItemData(focused)))) {
    case OBJECT_KIND_DESIGN_VERSION:
        // The design version popup needs a single selection and a project. The optimization popup
        // is offered whenever the focused item is an optimization, however many items are
        // selected.
        return GetSelectedCount() == 1 && GetProject() != nullptr ? kDesignVersionPopup : -1;
    case OBJECT_KIND_OPTIMIZATION:
        return kOptimizationsPopup;
    default:
        return -1;
    }
}

CUI_TreePrPage::MenuStates CUI_OptimizationsPrPage::ContextMenuStates(int popupIndex)
{
    if (popupIndex == kDesignVersionPopup) {
        ISystemManagerDocument* project = GetProject();
        // Delete is enabled only while the project has more than one design version, so the last
        // one cannot be removed from here. With no project it is disabled.
        return MenuStates{{ID_OPT_DV_DELETE, project != nullptr && project->GetDesignVersionMgr()->GetCount() > 1},
                          {ID_OPT_DV_RENAME, true},
                          {ID_OPT_DV_DUPLICATE, true},
                          {ID_OPT_DV_NEW, true},
                          {ID_OPTIMIZATION_NEW, true}};
    }
    // Any popup index other than the design version one gets the optimization entries.
    MenuStates states{{ID_OPTIMIZATION_ENABLE, true},  {ID_OPTIMIZATION_DISABLE, true}, {ID_OPTIMIZATION_MOVE_UP, true}, {ID_OPTIMIZATION_MOVE_DOWN, true},
                      {ID_OPTIMIZATION_DELETE, true}, {ID_OPTIMIZATION_PROPERTIES, true}};
    HTREEITEM focused = GetFocusedItem();
    CDS_SystemManager* systemManager = GetSystemManager();
    auto* optimization = focused != nullptr && systemManager != nullptr
                             ? dynamic_cast<CDS_Optimization*>(
                                   systemManager->GetObjectFromID(static_cast<DWORD>(GetItemData(focused))))
                             : nullptr;
    // Exactly one of Enable and Disable is turned off, the one matching the current state: an
    // enabled optimization greys Enable and leaves Disable. When the focused item is no
    // optimization, both stay on.
    if (optimization != nullptr)
        states[optimization->IsEnabled() ? ID_OPTIMIZATION_ENABLE : ID_OPTIMIZATION_DISABLE] = false;
    return states;
}

void CUI_OptimizationsPrPage::OnContextMenu(CWnd*, CPoint pos)
{
    const int popupIndex = ContextPopupIndex();
    // A negative index means no popup. The states are worked out just before the menu is tracked,
    // so they follow the selection at that moment.
    if (popupIndex >= 0)
        TrackContextPopup(IDR_CONTEXT_MENUS, popupIndex, pos, ContextMenuStates(popupIndex));
}

// ---- Commands -----------------------------------------------------------------------------------

CDS_Optimization* CUI_OptimizationsPrPage::FocusedOptimization()
{
    HTREEITEM focused = GetFocusedItem();
    CDS_SystemManager* systemManager = GetSystemManager();
    const auto id = focused != nullptr ? static_cast<DWORD>(GetItemData(focused)) : 0;
    if (systemManager == nullptr || GetObjectKind(id) != OBJECT_KIND_OPTIMIZATION)
        return nullptr;
    auto* optimization = dynamic_cast<CDS_Optimization*>(systemManager->GetObjectFromID(id));
    // The object receives the page's system manager before any command touches it, so edits, moves
    // and deletes all run with it set.
    if (optimization != nullptr)
        static_cast<IExtObject*>(optimization)->SetSystemManager(systemManager);
    return optimization;
}

void CUI_OptimizationsPrPage::SetFocusedEnabled(BOOL enabled)
{
    CDS_Optimization* optimization = FocusedOptimization();
    if (optimization == nullptr)
        return;
    // The page changes no tree item here; the item is updated only when the change notice comes
    // back through the views.
    optimization->SetEnabled(enabled);
    GetSystemManager()->UpdateObjectInViews(static_cast<IExtObject*>(optimization)->GetID(), kChanged, kAllTargets);
}

void CUI_OptimizationsPrPage::OnEnable()
{
    SetFocusedEnabled(TRUE);
}

void CUI_OptimizationsPrPage::OnDisable()
{
    SetFocusedEnabled(FALSE);
}

void CUI_OptimizationsPrPage::OnOptimizationProperties()
{
    CDS_Optimization* optimization = FocusedOptimization();
    IExtObject* object = optimization;
    // A notice goes out only when EditProperties reports success, so a cancelled edit leaves the
    // views untouched.
    if (object != nullptr && object->EditProperties())
        GetSystemManager()->UpdateObjectInViews(object->GetID(), kChanged, kAllTargets);
}

void CUI_OptimizationsPrPage::OnDeleteOptimization()
{
    CDS_Optimization* optimization = FocusedOptimization();
    if (optimization == nullptr)
        return;
    CDS_SystemManager* systemManager = GetSystemManager();
    const DWORD id = static_cast<IExtObject*>(optimization)->GetID();
    BringLayoutForward();
    // The remove notice goes out while the optimization still exists, so the views handle it
    // before DeleteByMaskedNumber takes the entry out of its list.
    systemManager->UpdateObjectInViews(id, kRemoved, kAllTargets);
    // The design version is looked up from the optimization's own ID, not taken as the current
    // one, so the delete reaches the list the optimization is in.
    if (CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(id))
        designVersion->GetOptimizationMgr()->DeleteByMaskedNumber(id);
}

void CUI_OptimizationsPrPage::MoveFocused(bool up)
{
    CDS_Optimization* optimization = FocusedOptimization();
    if (optimization == nullptr)
        return;
    CDS_SystemManager* systemManager = GetSystemManager();
    IExtObject* object = optimization;
    // The optimization's own design version's list, whichever design version is current; the
    // calculation runs the list in this order, so a move is a change of the project.
    CDS_DesignVersion* designVersion = systemManager->GetDesignVersionFromID(object->GetID());
    CDS_OptimizationMgr* optimizations = designVersion != nullptr ? designVersion->GetOptimizationMgr() : nullptr;
    // MoveUp or MoveDown reports whether the item moved, and the document is marked modified only
    // when it did.
    const BOOL moved = optimizations != nullptr && (up ? optimizations->MoveUp(object) : optimizations->MoveDown(object));
    if (moved) {
        if (ISystemManagerDocument* project = systemManager->GetDocument())
            project->SetModifiedFlag(TRUE);
    }
    // The tree is rebuilt whole whether or not anything moved. No notice is sent for a move, so
    // this rebuild is what shows the new order.
    Refill(nullptr);
}

void CUI_OptimizationsPrPage::OnMoveUp()
{
    MoveFocused(true);
}

void CUI_OptimizationsPrPage::OnMoveDown()
{
    MoveFocused(false);
}

void CUI_OptimizationsPrPage::OnNewOptimization()
{
    CDS_SystemManager* systemManager = GetSystemManager();
    // The new optimization goes into the system manager's own optimization list, not into a design
    // version's list looked up by ID.
    CDS_OptimizationMgr* optimizations = systemManager != nullptr ? systemManager->GetOptimizationMgr() : nullptr;
    if (optimizations == nullptr)
        return;
    auto* optimization = new CDS_UserOptimization;
    IExtObject* object = optimization;
    object->SetSystemManager(systemManager);
    // The object is put at the list's tail before its properties are edited. Until InitChild
    // succeeds the page deletes it on every failure path; after that the list keeps it.
    optimizations->AddTailObject(optimization);
    if (!object->EditProperties()) {
        optimizations->Remove(object);
        delete optimization;
        return;
    }
    // InitChild gives the optimization its ID. The add notice carries that ID, so OnObjectAdded
    // places the item under the version item whose bits match it.
    const DWORD id = optimizations->InitChild(optimization);
    if (id == 0) {
        // Every number is taken: an optimization without one could not be named.
        optimizations->Remove(object);
        delete optimization;
        return;
    }
    systemManager->UpdateObjectInViews(id, kAdded, kAllTargets);
}
