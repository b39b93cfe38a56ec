// The Views page: the project's views, each with the graphs it holds. A click brings a view's window
// forward; the menus rename and delete views, take a graph out of a view (a view left empty goes)
// and put a view into a pane of the splitter page. The page keeps no multiple selection.
#pragma once

#include "browser/Commands.h"
#include "browser/CUI_TreePrPage.h"

class CDS_View;

class CUI_ViewPrPage : public CUI_TreePrPage {
public:
    // The page's menus and their popups.
    static constexpr UINT IDR_VIEW_MENUS = 256;
    static constexpr int kViewPopup = 0;
    static constexpr int kGraphPopup = 1;

    CUI_ViewPrPage();
    ~CUI_ViewPrPage() override;

    void Refill(CDocument* pDoc) override;
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;

    // The popup of menu 256 the first selected item shows, -1 for none.
    int ContextPopupIndex();

    void OnViewClick(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnViewEndLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnRenameView();
    void OnDeleteView();
    void OnRemoveGraph();
    void OnAddToSplitter(UINT nID);
    void OnIgnoredCommand() {}

    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The view's item and an item for each of its graphs that the system manager resolves.
    void InsertView(CDS_View& view, CDS_SystemManager* systemManager);
    CDS_View* ViewOf(DWORD id);
    // Announces the view removed and lets the view manager delete it.
    void DeleteView(DWORD viewId);
    // After a click: a single selected view (or a graph, through its view) is announced as activated;
    // of several selected items only the clicked one stays when it is a view or a graph, or of a kind
    // other than the rest.
    void HandleSelection();
};
