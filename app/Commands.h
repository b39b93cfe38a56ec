// The commands the program's frames, project window and layout view own. Their rows (menu text,
// prompt, tool tip, key, help page) are AppCommands(), together with the rows of the class library's
// commands that the program's menus show; the browser's and the dialogs' commands come from their
// folders' headers. Menus, strings and key tables are built from the rows (Resources.cpp).
#pragma once

#include "browser/Commands.h"
#include "dialogs/Commands.h"
#include "platform/base/WinTypes.h"
#include "platform/qt/CommandTable.h"
#include "platform/qt/StandardCommands.h"

#include <span>

// The main frame's own: tool bars, docking windows, library browsers, customizing.
inline constexpr UINT ID_VIEW_STANDARD_BAR = 32859;
inline constexpr UINT ID_VIEW_TOOLS_BAR = 32865;
inline constexpr UINT ID_VIEW_LAYOUT_TOOLS_BAR = 32978;
inline constexpr UINT ID_VIEW_DOCKERS_BAR = 32979;
inline constexpr UINT ID_VIEW_DESIGN_VERSION_BAR = 32980;
inline constexpr UINT ID_VIEW_COMPONENT_LIBRARY = 32911;
inline constexpr UINT ID_VIEW_PROJECT_BROWSER = 32899;
inline constexpr UINT ID_VIEW_OUTPUT_WINDOW = 118;
inline constexpr UINT ID_VIEW_PROJECT_OVERVIEW = 32920;
inline constexpr UINT ID_VIEW_PARAMETER_GROUPS = 32989;
inline constexpr UINT ID_VIEW_CUSTOMIZE = 32863;
inline constexpr UINT ID_VIEW_OPTIONS = 32861;
inline constexpr UINT ID_SIGNAL_LIBRARY_BROWSER = 32888;
inline constexpr UINT ID_COMPONENT_LIBRARY_BROWSER = 32889;

// The project window's, handled by the document or deciding their state there.
inline constexpr UINT ID_GRAPH_BUILDER = 114;
inline constexpr UINT ID_ZOOM_IN = 32772;
inline constexpr UINT ID_ZOOM_OUT = 32773;
inline constexpr UINT ID_CALCULATE = 32821;
inline constexpr UINT ID_ZOOM_PERCENT = 32827;
inline constexpr UINT ID_LAYOUT_TOOL = 32828;
inline constexpr UINT ID_DRAW_TOOL = 32829;
inline constexpr UINT ID_ZOOM_TOOL = 32831;
inline constexpr UINT ID_COMPONENT_LIBRARY = 32837;
inline constexpr UINT ID_ZOOM_TO_WINDOW = 32840;
inline constexpr UINT ID_SET_CURRENT_SWEEP_ITERATION = 32868;
inline constexpr UINT ID_SET_TOTAL_SWEEP_ITERATIONS = 32869;
inline constexpr UINT ID_MONITOR_TOOL = 32912;
inline constexpr UINT ID_ADD_DESIGN_VERSION = 32924;
inline constexpr UINT ID_DELETE_DESIGN_VERSION = 32925;
inline constexpr UINT ID_DUPLICATE_DESIGN_VERSION = 32926;
inline constexpr UINT ID_PREVIOUS_SWEEP_ITERATION = 32937;
inline constexpr UINT ID_NEXT_SWEEP_ITERATION = 32938;
inline constexpr UINT ID_CREATE_SUBSYSTEM = 32941;
inline constexpr UINT ID_DRAW_INPUT_PORT = 32946;
inline constexpr UINT ID_DRAW_OUTPUT_PORT = 32947;
inline constexpr UINT ID_DRAW_RECTANGLE = 32949;
inline constexpr UINT ID_DRAW_CIRCLE = 32950;
inline constexpr UINT ID_DRAW_LINE = 32952;
inline constexpr UINT ID_DRAW_TEXT_LABEL = 32953;
inline constexpr UINT ID_DRAW_BITMAP = 32954;
inline constexpr UINT ID_REFRESH_LAYOUT = 32965;
inline constexpr UINT ID_DESIGN_VERSION_PARAMETERS = 32985;
// No handler: the DesignVersion menu shows it grayed.
inline constexpr UINT ID_DESIGN_VERSION_NEW_OPTIMIZATION = 32988;
// The design-version bar's combo buttons; the sweep-iteration combo is the Set Current Sweep
// Iteration command's button.
inline constexpr UINT ID_DESIGN_VERSION_COMBO = 32983;
inline constexpr UINT ID_SWEEP_ITERATION_COMBO = ID_SET_CURRENT_SWEEP_ITERATION;

// The layout view's.
inline constexpr UINT ID_PAN_DELAY = 32809;
inline constexpr UINT ID_PAN_INSTANT = 32811;
inline constexpr UINT ID_OVERVIEW_WINDOW = 32813;
inline constexpr UINT ID_UNDO_ACTIVE_SHEET = 32833;
inline constexpr UINT ID_EDIT_DUPLICATE = 32838;
inline constexpr UINT ID_ZOOM_ONE_TO_ONE = 32841;
inline constexpr UINT ID_LAYOUT_FLIP = 32860;
inline constexpr UINT ID_LOAD_COMPONENT = 32960;
inline constexpr UINT ID_SAVE_COMPONENT_AS = 32961;
inline constexpr UINT ID_LAYOUT_SIZE = 32984;
// The layout's context menu; Delete is the Edit menu's too.
inline constexpr UINT ID_LAYOUT_CUT = 32903;
inline constexpr UINT ID_LAYOUT_COPY = 32904;
inline constexpr UINT ID_LAYOUT_PASTE = 32905;
inline constexpr UINT ID_LAYOUT_DELETE = 32906;
inline constexpr UINT ID_LAYOUT_DUPLICATE = 32907;

// The zoom percentages of the View menu and of the overview's "%" button.
inline constexpr UINT ID_ZOOM_10 = 32782;
inline constexpr UINT ID_ZOOM_50 = 32784;
inline constexpr UINT ID_ZOOM_75 = 32808;
inline constexpr UINT ID_ZOOM_100 = 32810;
inline constexpr UINT ID_ZOOM_150 = 32812;
inline constexpr UINT ID_ZOOM_200 = 32814;
inline constexpr UINT ID_ZOOM_400 = 32816;
inline constexpr UINT ID_ZOOM_800 = 32820;

// The component library's context menu.
inline constexpr UINT ID_LIBRARY_ADD_BAR = 32890;
inline constexpr UINT ID_LIBRARY_DELETE_CURRENT_BAR = 32891;
inline constexpr UINT ID_LIBRARY_BROWSE = 32892;
inline constexpr UINT ID_LIBRARY_ADD_FOLDER = 32893;
inline constexpr UINT ID_LIBRARY_LARGE_ICONS = 32895;
inline constexpr UINT ID_LIBRARY_SMALL_ICONS = 32896;
inline constexpr UINT ID_LIBRARY_DELETE_COMPONENT = 32939;
inline constexpr UINT ID_LIBRARY_DELETE_CURRENT_FOLDER = 32940;

std::span<const vell::CommandRow> AppCommands();
