// The Layout page: the structure of the open project as a tree (design versions, their components
// and subsystems at any depth, every component's and subsystem's ports), kept in step with the model
// through the browser's notifications. A click carries the tree's selection over to the layout view,
// switching design version or subsystem sheet when needed.
#pragma once

#include "browser/CUI_TreePrPage.h"

class CMenu;
class CDS_Layout;
class CDS_SystemManager;

class CUI_LayoutPrPage : public CUI_TreePrPage {
public:
    // The "Components" and "Design Version" popups of menu 250.
    static constexpr int kComponentsPopup = 1;
    static constexpr int kDesignVersionPopup = 2;

    CUI_LayoutPrPage();
    ~CUI_LayoutPrPage() override;

    void Refill(CDocument* pDoc) override;
    void SelectObject(DWORD id) override;
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) override;

    // The item of a design version, component, subsystem or port; null for anything else.
    HTREEITEM FindItem(DWORD id) const override;
    // A subsystem item with its ports and, below them, the objects of its own inner layout; FALSE
    // when the object is no subsystem.
    BOOL InsertSubsystem(IUnknown* object, HTREEITEM parent);

    // The entries' states of a popup of menu 250 for the page's selection as it is now.
    MenuStates ContextMenuStates(int popupIndex);
    // Enables the entries of a popup of menu 250 for the page's selection as it is now.
    void SetContextMenuStates(CMenu& popup, int popupIndex);
    // The popup of menu 250 the selection shows (kComponentsPopup, kDesignVersionPopup), -1 for none.
    int ContextPopupIndex();

    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager) override;
    bool IsShownKind(int kind) const override;
    void InsertPorts(IExtObject* object, HTREEITEM parent);
    // A component's ports are its owned items.
    bool HasOwnedItems(IExtObject* object) override;
    void InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback) override;

    void SyncSingle(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;
    void SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;
    void SyncPort(CDS_SystemManager& systemManager, DWORD id, bool sameDesignVersion);
};
