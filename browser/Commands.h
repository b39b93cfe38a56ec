// The commands the project browser owns: its pages' and views' own, and the layout's object commands
// that the pages offer for the layout's selection and forward to the layout view. Their rows (menu
// text, prompt, key, help page) are BrowserCommands(); the program's frames use the ids through this
// header.
#pragma once

#include "dialogs/Commands.h"
#include "platform/base/WinTypes.h"
#include "platform/qt/CommandTable.h"
#include "platform/qt/StandardCommands.h"

#include <span>

// The graphs page.
inline constexpr UINT ID_GRAPH_QUICK_VIEW = 32917;
inline constexpr UINT ID_GRAPH_ADD_TO_VIEW = 32902;
inline constexpr UINT ID_GRAPH_REMOVE = 32989;
// The results page.
inline constexpr UINT ID_RESULT_ADD_TO_DISPLAY_TABLE = 32836;
inline constexpr UINT ID_RESULT_REMOVE_FROM_TABLE = 32837;
inline constexpr UINT ID_RESULT_DELETE = 32851;
// The optimizations page, and its own design-version commands.
inline constexpr UINT ID_OPTIMIZATION_ENABLE = 32841;
inline constexpr UINT ID_OPTIMIZATION_DISABLE = 32842;
inline constexpr UINT ID_OPTIMIZATION_MOVE_UP = 32843;
inline constexpr UINT ID_OPTIMIZATION_MOVE_DOWN = 32844;
inline constexpr UINT ID_OPTIMIZATION_PROPERTIES = 32845;
inline constexpr UINT ID_OPTIMIZATION_DELETE = 32846;
inline constexpr UINT ID_OPTIMIZATION_NEW = 32838;
inline constexpr UINT ID_OPT_DV_DELETE = 32992;
inline constexpr UINT ID_OPT_DV_RENAME = 32993;
inline constexpr UINT ID_OPT_DV_DUPLICATE = 32994;
inline constexpr UINT ID_OPT_DV_NEW = 32995;
// The design-version commands of the tree pages; Properties is the DesignVersion menu's too.
inline constexpr UINT ID_DV_NEW = 32922;
inline constexpr UINT ID_DV_DUPLICATE = 32921;
inline constexpr UINT ID_DV_DELETE = 32919;
inline constexpr UINT ID_DV_RENAME = 32920;
inline constexpr UINT ID_DV_PASTE = 32864;
inline constexpr UINT ID_DV_SET_CURRENT_ITERATION = 32881;
inline constexpr UINT ID_DV_SET_TOTAL_ITERATIONS = 32882;
inline constexpr UINT ID_DESIGN_VERSION_PROPERTIES = 32923;
// The views page.
inline constexpr UINT ID_RENAME_VIEW = 32925;
inline constexpr UINT ID_DELETE_VIEW = 32926;
inline constexpr UINT ID_REMOVE_VIEW_GRAPH = 32928;
inline constexpr UINT ID_ADD_TO_SPLITTER_1 = 32821;
inline constexpr UINT ID_ADD_TO_SPLITTER_2 = 32822;
inline constexpr UINT ID_ADD_TO_SPLITTER_3 = 32823;
inline constexpr UINT ID_ADD_TO_SPLITTER_4 = 32824;
// Two commands no menu offers that the views page takes and ignores, so that they stop there.
inline constexpr UINT ID_VIEWS_IGNORED_1 = 32927;
inline constexpr UINT ID_VIEWS_IGNORED_2 = 32929;
// The layout's object commands.
inline constexpr UINT ID_COMPONENT_PROPERTIES = 32918;
inline constexpr UINT ID_PORT_PROPERTIES = 32948;
inline constexpr UINT ID_LOOK_INSIDE = 32942;
inline constexpr UINT ID_CLOSE_SUBSYSTEM = 32955;
inline constexpr UINT ID_BACK_ONE = 32976;
inline constexpr UINT ID_FORWARD_ONE = 32977;
inline constexpr UINT ID_TO_BACK = 32957;
inline constexpr UINT ID_TO_FRONT = 32958;
// The sweep grid's spreads of the swept parameter's values, also on the Tools menu.
inline constexpr UINT ID_SPREAD_LINEAR = 32870;
inline constexpr UINT ID_SPREAD_ONE_MINUS_LOG = 32871;
inline constexpr UINT ID_SPREAD_LOG = 32872;

std::span<const vell::CommandRow> BrowserCommands();
