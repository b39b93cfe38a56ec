// The base of every project browser page: a tree over the open project whose items name design
// objects by their identifiers (the item's data word; the root carries 0). It holds the browser's
// image list and the cache of component-type icons, the identifiers that were selected when a mouse
// button last went down, the kind of object the page last selected, the searches for component and
// subsystem items, and the design-version commands that several pages offer alike.
//
// Searches answer from an index of identifier to item that the page keeps with its tree: every
// design version, component and subsystem item is entered as it is inserted and leaves with its
// subtree, so a search costs the same in a project of ten components as in one of ten thousand.
//
// A component's own items (its ports, parameters, results or graphs) are made when its branch is
// first wanted: opened, walked, searched or added to. A project of tens of thousands of components
// then opens with one item per component on each page, the rows the user sees.
#pragma once

#include "browser/Commands.h"
#include "platform/base/CString.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/TreeCtrl.h"

#include <array>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vell::browser {
class SelectionSteps;
}

class CDocument;
class CDS_DesignVersion;
class CDS_Layout;
class CMenu;
class CDS_SystemManager;
class ISystemManagerDocument;
struct IComponentProperties;
struct IExtObject;
struct IUnknown;

class CUI_TreePrPage : public CTreeCtrl {
public:
    // Command identifiers of the design-version commands and of the layout view's commands that the
    // pages forward.

    // The tree styles a page shows with when a dialog embeds it as a picker.
    static constexpr DWORD kPickerStyle =
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;

    // The fifteen fixed icons, in the order of m_nIcons.
    enum IconSlot {
        SlotRoot, SlotDesignVersion, SlotComponent, SlotPort, SlotGraph, SlotOptimization, SlotOptimizationOff,
        SlotParameter, SlotSweptParameter, SlotUnused, SlotResult, SlotShownResult, SlotViewsRoot, SlotView,
        SlotMatrixGraph, SlotCount
    };
    // Bitmap resources of the slots, in slot order.
    static const std::array<UINT, SlotCount> kSlotBitmaps;

    // Builds the image list; the window is created by the owner.
    CUI_TreePrPage();
    ~CUI_TreePrPage() override;

    // Writes the identifier into the object identifier cell and answers its kind (0 for none).
    static int GetObjectKind(DWORD id);
    // Bits 27-16 of the identifier.
    static int GetComponentNumber(DWORD id);

    // Rebuilds the page for the document (null: the active one), whose project the page serves from
    // then on. Empty here.
    virtual void Refill(CDocument* pDoc);
    // Selects the object's item and records its kind. Empty here.
    virtual void SelectObject(DWORD id);
    // The browser bar's notifications, with the project the object belongs to (null: the page's
    // own). A notice of another project than the page shows leaves it alone; pages that show no
    // object ignore them all, as here.
    virtual void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager);
    virtual void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager);
    virtual void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager);
    // Deletes every item (and forgets them in the index) and the project they showed.
    virtual void ClearPage();
    // The item of an object of a kind the page shows; null here.
    virtual HTREEITEM FindItem(DWORD id) const;
    // The number of items the tree holds, counting the branches not made yet, which are made.
    UINT GetCount() const;

    // The project the page serves: the one it was last filled with. A page not filled since it was
    // made or emptied serves the active project, as a fill without a document would show.
    CDS_SystemManager* GetSystemManager() const;
    // That project's document; null while no project is open.
    ISystemManagerDocument* GetProject() const;
    // Whether notices of that project concern the page: the project it was filled with, or any
    // while it holds none.
    bool Serves(CDS_SystemManager* systemManager) const
    {
        return m_pSystemManager == nullptr || m_pSystemManager == systemManager;
    }
    // Deselects every selected item; unselected items are left alone.
    virtual void ClearSelectionStates();

    // The notices between the two belong to one edit of many objects. Meanwhile added rows wait to
    // join the tree together, removed rows wait to leave it together (out of the selection first),
    // and selected rows wait to be selected together; the end of the outermost set makes them, in
    // that order, and the tree is laid out once. The page then shows what the same notices one by
    // one would have left.
    void BeginChanges();
    void EndChanges();

    void SetCurrentKind(int kind) { m_nCurrentKind = kind; }
    int GetCurrentKind() const { return m_nCurrentKind; }
    int GetViewsCreated() const { return m_nViewsCreated; }
    int GetNextDesignVersionNumber() const { return m_nNextDesignVersion; }
    int GetIconSlot(IconSlot slot) const { return m_nIcons[slot]; }
    CImageList& GetPageImageList() { return m_ImageList; }

    // The image-list index of a component type's icon, appended on first use.
    int GetIconIndex(IComponentProperties* properties);
    // The item of a component or subsystem (two subsystems deep or more), only below the design
    // version the identifier names; null for anything else.
    HTREEITEM FindComponentItem(DWORD id) const;
    // The item of a subsystem; null for a plain component, even one that has an item.
    HTREEITEM FindSubsystemItem(IUnknown* subsystem) const;

    // Carries the tree's selection over to the layout view and the current design version: with an
    // active document, the Layout tab forward, then SyncSingle or SyncMultiple for the focused item
    // by the number of selected items (the root's kind counting as 0).
    void SyncSelection();

    // The identifiers that were selected when a mouse button last went down.
    const std::vector<DWORD>& GetSelectionMemory() const { return m_SelectionMemory; }

    // The buttons: on a page that carries its clicks over (SetClickSync), a press records the
    // selection and a release hands it on (HandleSelectionRelease); elsewhere the tree's own.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

    // ---- The design-version commands (on the current design version of the active document)
    void OnNewDesignVersion();
    void OnDuplicateDesignVersion();
    void OnDeleteDesignVersion();
    void OnDesignVersionProperties();
    void OnSetCurrentIteration();
    void OnSetTotalIterations();
    void OnRenameDesignVersion();
    // The end of an in-place edit: only a design version takes a name no design version has.
    void OnEndLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult);
    // The click: repaints the links' area when the layout has a selected link.
    void OnClick(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnSelChanged(NMHDR* pNotifyStruct, LRESULT* pResult);
    // The layout view's commands, carried out by the view.
    void OnComponentProperties();
    void OnBackOne();
    void OnForwardOne();
    void OnToBack();
    void OnToFront();
    void OnLookInside();
    void OnPaste();

    // Entries of a popup by command: enabled or grey.
    using MenuStates = std::map<UINT, bool>;
    // The "Components" popup of menu 250 as the pages offer it: Look inside for a subsystem, the
    // object commands for a single selection, the design version's properties always.
    static MenuStates ComponentsMenuStates(bool single, bool lookInside);
    // The "Design Version" popup of menu 250: Paste with layout objects on the clipboard, Delete
    // with more than one design version in the page's project.
    MenuStates DesignVersionMenuStates() const;
    // Sets every command entry of the popup by the states; entries they do not name turn grey (the
    // pages map no command of them).
    static void ApplyMenuStates(CMenu& popup, const MenuStates& states);

    static CDocument* DocumentOf(ISystemManagerDocument* project);

protected:
    // The start of every refill: the document's project (null: the active one's), the page emptied
    // and serving it; null, with the page left as it is, when there is no project.
    ISystemManagerDocument* BeginRefill(CDocument* pDoc, CString& title);
    // The project a notice names (null: the page's own); null when it is another project than the
    // page's, whose objects the page does not show.
    CDS_SystemManager* NoticeProject(CDS_SystemManager* systemManager) const;

    // Whether the page's clicks carry its selection over to the layout view, and whether a Ctrl
    // click that deselects a component first shows its sheet.
    enum class ClickSync { None, Selection, SelectionShowingSheet };
    void SetClickSync(ClickSync clickSync) { m_ClickSync = clickSync; }

    // Inserts an item as last child, its selected image equal to its image; a callback children
    // count when asked. Design version and component items enter the index.
    HTREEITEM InsertObjectItem(const CString& text, int image, DWORD data, HTREEITEM parent, bool callbackChildren);
    // A component's item (icon by its type) whose owned items (InsertOwnedItems) are made when its
    // children are first wanted: expanded, walked, one of them looked for or added. Until then it
    // shows an expand button when it owns any.
    HTREEITEM InsertComponentItem(IExtObject* object, HTREEITEM parent, bool callbackChildren);
    // Whether the page shows items below the object that InsertOwnedItems would insert.
    virtual bool HasOwnedItems(IExtObject* object);
    void PrepareChildren(HTREEITEM item) override;
    // The items go with the window, which may be made again: nothing stays known by their handles.
    void OnDestroy() override;
    // Whether the item's owned items are still to be made.
    bool ChildrenPending(HTREEITEM item) const { return m_PendingOwned.contains(item); }
    // While it lives, searches for owned items look only among those made: a new name changes
    // nothing in a branch not made yet, which takes its texts from the model when it is made. (A
    // removal does make the branch: the notice may come while the model still lists the object.)
    class MadeItemsOnly {
    public:
        explicit MadeItemsOnly(const CUI_TreePrPage& page) : m_page(page) { ++m_page.m_nMadeItemsOnly; }
        ~MadeItemsOnly() { --m_page.m_nMadeItemsOnly; }
        MadeItemsOnly(const MadeItemsOnly&) = delete;
        MadeItemsOnly& operator=(const MadeItemsOnly&) = delete;

    private:
        const CUI_TreePrPage& m_page;
    };
    // Deletes the item with its subtree and takes them out of the index.
    void DeleteObjectItem(HTREEITEM item);
    // Whether the item is one of the branches or lies below one.
    bool IsWithinAny(HTREEITEM item, const std::unordered_set<HTREEITEM>& branches) const;
    // The kinds of object the page shows below its root; none here.
    virtual bool IsShownKind(int kind) const;
    // A removal notice on the pages that show design objects: the item of a shown object deleted
    // with its subtree (its branch made first), then the tree repainted.
    void RemoveShownItem(DWORD id, CDS_SystemManager* systemManager);
    // Selects the item of a shown object and records its kind, also when it has no item.
    void SelectShownItem(DWORD id);
    // An addition notice on those pages: a design version, component or subsystem where the walk
    // would have put it, any other object as InsertAddedItem says; then the tree repainted.
    void AddShownItem(DWORD id, CDS_SystemManager* systemManager);
    // The item of an added object that is no design version or component, after its owner's last
    // child; nothing here.
    virtual void InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager);
    // The root's child of that design version.
    HTREEITEM FindDesignVersionItem(DWORD id) const;
    // The child of the item that carries the identifier.
    HTREEITEM FindChildItem(HTREEITEM parent, DWORD id) const;
    // Expands the item's ancestors that are not expanded yet. The scrolling that goes
    // with the tree's EnsureVisible waits for the re-layout at the end of a refill.
    void MakeVisible(HTREEITEM item);
    // The tree's re-layout and a full repaint with erase.
    void RelayoutAndRepaint();
    // Empties the selection memory and records the data word of every selected item.
    void RecordSelectionMemory();
    bool IsInSelectionMemory(DWORD id) const;
    // When the active child frame does not show its Layout tab, it shows the main layout.
    static void BringLayoutForward();

    void OnRButtonDownRecord(UINT nFlags, CPoint point);
    void CountViewCreated() { ++m_nViewsCreated; }

    // The walk of the layouts that the Results and Graphs pages share: a design version with its
    // objects in list order and then its own items; a subsystem with its own items and then the
    // objects of its own inner layout (whatever sheet the user has entered); a component with its
    // items. The page says what hangs below each (InsertOwnedItems, InsertDesignVersionItems).
    void InsertDesignVersionTree(IExtObject& designVersion, HTREEITEM root, bool callback);
    BOOL InsertSubsystemTree(IUnknown* object, HTREEITEM parent);
    void InsertComponentTree(IExtObject* object, HTREEITEM parent, bool callback);
    void InsertLayoutTree(CDS_Layout& layout, HTREEITEM parent, bool callback);
    // Rebuilds the page as the walk sees the document (null: the active one) under a root of the
    // document's title and the suffix; nothing without a document. The root and the design versions
    // carry the callback children count when asked.
    void RefillDesignVersionTrees(CDocument* pDoc, const char* rootSuffix, bool callbackChildren = false);
    // An added design version, component or subsystem where the walk would have put it.
    void InsertAddedObject(DWORD id, CDS_SystemManager& systemManager);
    virtual void InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback);
    virtual void InsertDesignVersionItems(CDS_DesignVersion& designVersion, HTREEITEM parent, bool callback);
    // Loads the menu resource, sets the popup's entries and tracks it with the right button at the
    // screen point, the page as owner; the chosen command comes to the page.
    void TrackContextPopup(UINT menuResource, int popupIndex, CPoint pos, const MenuStates& states);

    // Deselects every item and selects this one alone.
    void SelectOnly(HTREEITEM item);
    // A button release's own logic on the pages that carry their selection over to the layout view:
    // a Ctrl click on an item selected at the press takes a component out of the layout selection
    // (showing its sheet first when asked), a Shift click clears both selections, and any other click
    // synchronises.
    void HandleSelectionRelease(UINT nFlags, bool showSheetOfDeselected);
    // Steps of a selection of several items that the Results and Graphs pages share: an item of
    // another kind than those selected before stays alone (and makes its design version current),
    // and a component joins the layout selection when it lies on the sheet the user works on.
    void SyncNewKindAmongSeveral(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind);
    void SyncComponentAmongSeveral(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id);
    // A component of the current design version added to a selection of several: on another sheet
    // than the one the user works on, the selection starts again there with it alone; on that sheet
    // it joins the layout's selection. `announce` tells the layout's parts of each selection.
    void SyncComponentOnSheet(vell::browser::SelectionSteps& sync, HTREEITEM focused, DWORD id, bool announce);
    virtual void SyncSingle(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind);
    virtual void SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind);

    DECLARE_MESSAGE_MAP()

private:
    void CreateImageList();
    void ForgetSubtree(HTREEITEM item);
    // "Version n" from the page's counter, past every name in use.
    CString ChooseDesignVersionName(ISystemManagerDocument& project);
    void AnnounceNewDesignVersion(CDS_SystemManager& systemManager, DWORD id);

    std::vector<DWORD> m_SelectionMemory;
    ClickSync m_ClickSync = ClickSync::None;
    std::unordered_map<IComponentProperties*, int> m_IconCache;
    int m_nCurrentKind = 0;
    int m_nViewsCreated = 0;
    int m_nNextDesignVersion = 1;
    CImageList m_ImageList;
    std::array<int, SlotCount> m_nIcons{};
    // The two maps below gain an entry per component as a project opens and lose them all as it
    // closes: their entries come from a pool the page keeps, not one allocation each.
    std::pmr::unsynchronized_pool_resource m_ItemEntries;
    std::pmr::unordered_map<DWORD, HTREEITEM> m_ItemIndex{&m_ItemEntries};
    // Component items whose owned items are not made yet, with whether their insertion asked for
    // the callback children count.
    std::pmr::unordered_map<HTREEITEM, bool> m_PendingOwned{&m_ItemEntries};
    mutable int m_nMadeItemsOnly = 0;
    // The object a notice is adding while its branch is made first.
    DWORD m_LateItem = 0;
    // A change set in progress: its depth, the insertions it holds back, the rows it is to delete
    // (already out of the index) and the rows it is to select, in the order the notices came.
    int m_nChangeDepth = 0;
    std::unique_ptr<InsertionBatch> m_pChangeInsertions;
    std::vector<HTREEITEM> m_ChangeRemoved;
    std::vector<HTREEITEM> m_ChangeSelected;
    CDS_SystemManager* m_pSystemManager = nullptr;
};
