/*
 * Gives each parameter category its own tab, each holding a grid window that the tab window
 * deletes itself. Removing the tabs in order deletes every grid, whether the window is destroyed
 * first or the tab window is simply deleted.
 */
#include "dialogs/CUIC_ComponentTabWnd.h"

BEGIN_MESSAGE_MAP(CUIC_ComponentTabWnd, SEC3DTabWnd)
    ON_MESSAGE(WM_TABWND_TABSELECTED, OnTabSelected)
END_MESSAGE_MAP()

CUIC_ComponentTabWnd::~CUIC_ComponentTabWnd()
{
    // Destroying the window runs OnDestroy, which deletes the grids.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CUIC_ComponentTabWnd::DeleteAllTabs()
{
    ClearSelection();
    while (TabExists(0)) {
        LPCTSTR label = nullptr;
        BOOL selected = FALSE;
        CWnd* window = nullptr;
        void* extra = nullptr;
        // The tab's window is read before the tab goes, so it can be deleted once the tab is
        // removed.
        GetTabInfo(0, label, selected, window, extra);
        RemoveTab(0);
        delete window;
    }
}

void CUIC_ComponentTabWnd::OnDestroy()
{
    DeleteAllTabs();
    SEC3DTabWnd::OnDestroy();
}

LRESULT CUIC_ComponentTabWnd::OnTabSelected(WPARAM, LPARAM)
{
    // When there is no active tab, nothing is shown, yet the answer is still 1.
    int index = 0;
    if (GetActiveTab(index))
        ActivateTab(index);
    return 1;
}
