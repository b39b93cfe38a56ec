// The Results page: every result of the open project with its value at the current sweep iteration,
// under design versions, subsystems and components as the layouts hold them. Its commands put a
// result on the project window's results table or take it off; its clicks carry the selection over
// to the layout view. Dialogs embed it as a result picker, where it offers no menu.
#pragma once

#include "browser/Commands.h"
#include "browser/CUI_TreePrPage.h"

struct IExtObjectMgr;

class CUI_ResultsPrPage : public CUI_TreePrPage {
public:
    // The popups of menu 250 the page shows.
    static constexpr int kComponentsPopup = 1;
    static constexpr int kDesignVersionPopup = 2;
    static constexpr int kResultsPopup = 5;

    CUI_ResultsPrPage();
    ~CUI_ResultsPrPage() override;

    void Refill(CDocument* pDoc) override;
    void SelectObject(DWORD id) override;
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) override;

    // The item of a design version, component, subsystem or result; null for anything else.
    HTREEITEM FindItem(DWORD id) const override;
    // A subsystem item with its own results and, below them, the objects of its own inner layout;
    // FALSE when the object is no subsystem.
    BOOL InsertSubsystem(IUnknown* object, HTREEITEM parent);
    // "name = value" of a result at its current iteration; empty for anything else.
    static CString GetResultText(IUnknown* object);

    void OnAddToDisplayTable();
    void OnRemoveFromTable();

    // Whether the page sits in the project browser bar (a picker in a dialog does not).
    bool IsInProjectBrowser();
    // The popup the selection shows (kComponentsPopup, kDesignVersionPopup, kResultsPopup), -1 for
    // none.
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
    // Items that the notifications insert carry the callback children count, those of a refill not.
    void InsertResults(IExtObjectMgr* results, HTREEITEM parent, bool callback);
    bool HasOwnedItems(IExtObject* object) override;
    void InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callback) override;
    void InsertDesignVersionItems(CDS_DesignVersion& designVersion, HTREEITEM parent, bool callback) override;
    // Sets or clears the focused result's table flag, its icon and its column.
    void SetShownInTable(bool shown);
};
