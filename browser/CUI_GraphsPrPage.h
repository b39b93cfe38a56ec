// The Graphs page: every graph of the open project, component graphs under their components (at any
// subsystem depth) and external graphs under their design version. It opens graphs in the quick view
// or, for a graph that holds a value matrix, in the matrix display; gathers graphs into a new view;
// deletes external graphs; and carries its clicks over to the layout view, where a graph selects its
// component.
#pragma once

#include "browser/Commands.h"
#include "browser/CUI_TreePrPage.h"

#include <vector>

struct IExtObjectMgr;

class CUI_GraphsPrPage : public CUI_TreePrPage {
public:
    // The popups of menu 250 the page shows.
    static constexpr int kGraphPopup = 0;
    static constexpr int kComponentsPopup = 1;
    static constexpr int kDesignVersionPopup = 2;

    CUI_GraphsPrPage();
    ~CUI_GraphsPrPage() override;

    void Refill(CDocument* pDoc) override;
    void SelectObject(DWORD id) override;
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) override;

    // The item of a design version, component, subsystem, component graph or external graph.
    HTREEITEM FindItem(DWORD id) const override;
    // A subsystem item with its own graphs and, below them, the objects of its own inner layout;
    // FALSE when the object is no subsystem.
    BOOL InsertSubsystem(IUnknown* object, HTREEITEM parent);

    void OnQuickView();
    void OnAddToView();
    void OnRemoveGraph();

    // The popup the selection shows (kGraphPopup, kComponentsPopup, kDesignVersionPopup), -1 for none.
    int ContextPopupIndex();
    MenuStates ContextMenuStates(int popupIndex);

    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

protected:
    void SyncSingle(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;
    void SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;

    DECLARE_MESSAGE_MAP()

private:
    void InsertAddedItem(DWORD id, int kind, CDS_SystemManager& systemManager) override;
    bool IsShownKind(int kind) const override;
    void InsertGraphs(IExtObjectMgr* graphs, HTREEITEM parent, bool callback);
    bool HasOwnedItems(IExtObject* object) override;
    void InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback) override;
    void InsertDesignVersionItems(CDS_DesignVersion& designVersion, HTREEITEM parent, bool callback) override;
    // The selected graphs in selection order with the caption they make; false (after the message)
    // when their axis titles disagree.
    bool CollectSelectedGraphs(CString& caption, std::vector<IExtObject*>& graphs);
};
