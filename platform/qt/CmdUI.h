// The state of one command's user interface (a menu item here; tool-bar buttons and status panes
// derive their own) as the update handlers set it: enabled, checked, radio-marked, text. Before a
// menu shows, DoUpdate asks the route's update handlers for every item; an item whose command nobody
// handles is greyed.
#pragma once

#include "platform/base/WinTypes.h"

class CCmdTarget;
class CMenu;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked; 2 (indeterminate) shows as checked on a menu.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // Called by an update handler that leaves the decision to the targets after it on the route.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the update of m_nID through pTarget's route; without an update handler that set the
    // enabled state, and when bDisableIfNoHndler, the item is greyed unless some target handles the
    // command. TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr; // the menu that holds the item at m_nIndex, or null
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
