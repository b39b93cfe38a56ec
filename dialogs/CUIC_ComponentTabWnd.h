// The tabbed area of the component and design-version parameter dialogs: one parameter grid per
// category, labelled with the category's name. The grids are made by the dialog with new and become
// the tab window's property when they are added; it deletes them when it is destroyed.
#pragma once

#include "platform/qt/SEC3DTabWnd.h"

class CUIC_ComponentTabWnd : public SEC3DTabWnd {
public:
    CUIC_ComponentTabWnd() = default;
    // A tab window deleted without being destroyed first still deletes its grids.
    ~CUIC_ComponentTabWnd() override;

    // Takes every tab away and deletes its window; a tab whose window is gone is only removed.
    void DeleteAllTabs();

    void OnDestroy() override;

protected:
    // The user selected a tab: show its grid. Answers 1.
    LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
