// The Optimizations page: every design version with its optimizations in the order the calculation
// runs them, enabled ones and disabled ones by their icon. From it the user creates, enables,
// disables, edits, deletes and reorders optimizations; a click makes the item's design version
// current.
#pragma once

#include "browser/Commands.h"
#include "browser/CUI_TreePrPage.h"

class CDS_Optimization;
class CDS_OptimizationMgr;

class CUI_OptimizationsPrPage : public CUI_TreePrPage {
public:
    // The page's own identifiers of the shared design-version commands.
    // The popups of menu 250 the page shows.
    static constexpr int kOptimizationsPopup = 6;
    static constexpr int kDesignVersionPopup = 7;

    CUI_OptimizationsPrPage();
    ~CUI_OptimizationsPrPage() override;

    void Refill(CDocument* pDoc) override;
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) override;

    // The popup of menu 250 the focused item shows, -1 for none, and its entries' states.
    int ContextPopupIndex();
    MenuStates ContextMenuStates(int popupIndex);

    void OnOptimizationsClick(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnEnable();
    void OnDisable();
    void OnMoveUp();
    void OnMoveDown();
    void OnOptimizationProperties();
    void OnDeleteOptimization();
    void OnNewOptimization();
    // The shared design-version commands under the page's own identifiers.
    void OnPageDeleteDesignVersion() { OnDeleteDesignVersion(); }
    void OnPageRenameDesignVersion() { OnRenameDesignVersion(); }
    void OnPageDuplicateDesignVersion() { OnDuplicateDesignVersion(); }
    void OnPageNewDesignVersion() { OnNewDesignVersion(); }

    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void InsertDesignVersion(IExtObject& designVersion, HTREEITEM root);
    int OptimizationIcon(CDS_Optimization& optimization);
    // The focused optimization, with the active document's system manager set; null for any other item.
    CDS_Optimization* FocusedOptimization();
    void SetFocusedEnabled(BOOL enabled);
    // Moves the focused optimization in its own design version's list, one place up or down.
    void MoveFocused(bool up);
    // The selection's design version made current; DV targets for a design version item.
    void HandleSelection(LONG designVersionTargets);
};
