// Details of menu items that the command classes share with CMenu: how an item's state sits on its
// QAction, and how a table becomes a QMenu.
#pragma once

#include "platform/qt/Menu.h"

#include <functional>

namespace vell::menu_detail {

// An action that delivers its command itself (a frame's shared action): TrackPopupMenu does not
// post it again.
constexpr char kDeliversItsCommand[] = "vellDeliversItsCommand";
// The resource id a frame's menu was loaded from (the menu bar tells which menu shows by it).
constexpr char kLoadedMenuId[] = "vellLoadedMenuId";

void SetDisabledBits(QAction* action, UINT flags);
void SetChecked(QAction* action, bool checked);
void SetRadio(QAction* action, bool on);
void ApplyFlags(QAction* action, UINT flags);

// Makes the action of a command item for the menu that will hold it.
using CommandItemFactory = std::function<QAction*(QMenu* holder, const MenuItemTemplate& item)>;
// Fills the menu from the table; commands come from `makeCommand` (null: a new action per item).
void BuildMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items, const CommandItemFactory& makeCommand);

} // namespace vell::menu_detail
