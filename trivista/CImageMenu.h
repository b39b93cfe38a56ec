// The tool menu of the views: a popup of the tool commands with one checked item. Until its pictures
// come it is a plain popup of the toolbar's commands that keeps the checked and enabled states.
#pragma once

#include "platform/qt/Menu.h"

#include <vector>

class CImageMenu {
public:
    // Builds one item per command of the toolbar; the first comes out checked. FALSE for an unknown
    // toolbar, which leaves the menu empty.
    BOOL CreateFromToolBar(UINT toolBarId, HWND parent, int itemsPerColumn);
    void SetOwnerWnd(HWND owner) { m_owner = owner; }
    // Checks the item, enables it and enables the item checked before.
    void SetCheckedItem(UINT id);
    UINT GetCheckedItem() const { return m_checked; }
    void EnableItem(UINT id, BOOL enable);
    BOOL IsItemEnabled(UINT id) const;
    // The chosen command, 0 when dismissed or when the menu is empty.
    UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner);
    BOOL IsEmpty() const { return m_ids.empty(); }

    // The commands of toolbar 218, in the toolbar's order.
    static const std::vector<UINT>& ToolBarCommands();

private:
    CMenu m_menu;
    std::vector<UINT> m_ids;
    UINT m_checked = 0;
    HWND m_owner = nullptr;
};
