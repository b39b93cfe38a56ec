/*
 * Holds the browser's command table: one row per command id with its menu text and, where given,
 * status-bar prompt, tool tip, help page and context. A static registration hands the rows over at
 * program start, so code that has only an id can find them. BrowserCommands answers the same
 * array. Where a row carries .shared, its text names another command that the same id also serves.
 */
#include "browser/Commands.h"

namespace {

// Fields omitted from a row keep their defaults; C++20 designated initializers must follow the
// struct's declaration order, so new fields go in that order. Rows are grouped as the header's id
// lists are, and menu texts such as "Delete" and "New" repeat because only the id tells them
// apart. The two ignored ids carry no text at all, and an ampersand marks a menu's access key.
constexpr vell::CommandRow kRows[] = {
    {.id = ID_GRAPH_QUICK_VIEW, .menu = "Quick View"},
    {.id = ID_GRAPH_ADD_TO_VIEW, .menu = "Add to View"},
    {.id = ID_GRAPH_REMOVE, .menu = "Remove",
     .shared = "also the frame's Parameter Groups (ID_VIEW_PARAMETER_GROUPS)"},
    {.id = ID_RESULT_ADD_TO_DISPLAY_TABLE, .menu = "Add to Display Table", .help = "results"},
    {.id = ID_RESULT_REMOVE_FROM_TABLE, .menu = "Remove From Table", .help = "results",
     .shared = "also the project window's ID_COMPONENT_LIBRARY"},
    {.id = ID_RESULT_DELETE, .menu = "Delete Result"},
    {.id = ID_OPTIMIZATION_ENABLE, .menu = "Enable",
     .shared = "also the layout view's Zoom 1:1 (ID_ZOOM_ONE_TO_ONE)"},
    {.id = ID_OPTIMIZATION_DISABLE, .menu = "Disable"},
    {.id = ID_OPTIMIZATION_MOVE_UP, .menu = "Move Up"},
    {.id = ID_OPTIMIZATION_MOVE_DOWN, .menu = "Move Down"},
    {.id = ID_OPTIMIZATION_DELETE, .menu = "Delete"},
    {.id = ID_OPTIMIZATION_PROPERTIES, .menu = "Properties", .help = "user-optimization"},
    {.id = ID_OPT_DV_DELETE, .menu = "Delete"},
    {.id = ID_OPT_DV_RENAME, .menu = "Rename"},
    {.id = ID_OPT_DV_DUPLICATE, .menu = "Duplicate"},
    {.id = ID_OPT_DV_NEW, .menu = "New"},
    {.id = ID_OPTIMIZATION_NEW, .menu = "New optimization...", .help = "user-optimization",
     .shared = "also the layout view's Duplicate (ID_EDIT_DUPLICATE)"},
    {.id = ID_DV_NEW, .menu = "New"},
    {.id = ID_DV_RENAME, .menu = "Rename",
     .shared = "also the frame's Project Overview (ID_VIEW_PROJECT_OVERVIEW)"},
    {.id = ID_DV_PASTE, .menu = "Paste"},
    {.id = ID_DV_DELETE, .menu = "Delete"},
    {.id = ID_DV_DUPLICATE, .menu = "Duplicate"},
    {.id = ID_DV_SET_CURRENT_ITERATION, .menu = "Set Current iteration...", .help = "current-sweep-iteration"},
    {.id = ID_DV_SET_TOTAL_ITERATIONS, .menu = "Set Total iterations...", .help = "total-sweep-iterations"},
    {.id = ID_DESIGN_VERSION_PROPERTIES, .menu = "Propertie&s...",
     .prompt = "Change the properties of the current design version", .tip = "Design Version Properties",
     .help = "design-version-properties", .context = "Design Version Properties"},
    {.id = ID_RENAME_VIEW, .menu = "Rename", .help = "views",
     .shared = "also the project window's Delete Design Version"},
    {.id = ID_DELETE_VIEW, .menu = "Delete ", .help = "views",
     .shared = "also the project window's Duplicate Design Version"},
    {.id = ID_ADD_TO_SPLITTER_1, .menu = "Add to Splitter 1", .help = "views",
     .shared = "also the project window's Calculate (ID_CALCULATE)"},
    {.id = ID_ADD_TO_SPLITTER_2, .menu = "Add to Splitter 2", .help = "views"},
    {.id = ID_ADD_TO_SPLITTER_3, .menu = "Add to Splitter 3", .help = "views"},
    {.id = ID_ADD_TO_SPLITTER_4, .menu = "Add to Splitter 4", .help = "views"},
    {.id = ID_REMOVE_VIEW_GRAPH, .menu = "Remove Graph", .help = "views"},
    {.id = ID_VIEWS_IGNORED_1},
    {.id = ID_VIEWS_IGNORED_2},
    {.id = ID_COMPONENT_PROPERTIES, .menu = "Component &Properties",
     .prompt = "Change the properties of the selected object", .tip = "Component Properties",
     .help = "component-properties"},
    {.id = ID_PORT_PROPERTIES, .menu = "Port Properties", .help = "port-properties"},
    {.id = ID_LOOK_INSIDE, .menu = "Look &inside", .prompt = "Show the layout inside the selected subsystem",
     .tip = "Look inside", .help = "layout"},
    {.id = ID_CLOSE_SUBSYSTEM, .menu = "&Close subsystem",
     .prompt = "Close the subsystem shown and return to its outer layout", .tip = "Close subsystem", .help = "layout"},
    {.id = ID_BACK_ONE, .menu = "B&ack One", .prompt = "Move the selected object one place toward the back",
     .tip = "Back One", .help = "layout"},
    {.id = ID_FORWARD_ONE, .menu = "F&orward One", .prompt = "Move the selected object one place toward the front",
     .tip = "Forward One", .help = "layout"},
    {.id = ID_TO_BACK, .menu = "To &Back", .prompt = "Move the selected object behind all others", .tip = "To Back",
     .help = "layout"},
    {.id = ID_TO_FRONT, .menu = "To &Front", .prompt = "Move the selected object in front of all others",
     .tip = "To Front", .help = "layout"},
    {.id = ID_SPREAD_LINEAR, .menu = "Linear", .prompt = "Linear parameter value spread", .tip = "Linear",
     .help = "parameter-sweeps"},
    {.id = ID_SPREAD_ONE_MINUS_LOG, .menu = "1 - log", .prompt = "1 - log Parameter Value spread", .tip = "1-log",
     .help = "parameter-sweeps"},
    {.id = ID_SPREAD_LOG, .menu = "log", .prompt = "log Parameter Value Spread", .tip = "log",
     .help = "parameter-sweeps"},
};

// What knows a command only by its id (the help for a highlighted menu item) finds these rows.
const vell::CommandTableRegistration kRegisteredRows(kRows);

} // namespace

std::span<const vell::CommandRow> BrowserCommands()
{
    // A span over the static array itself: it stays valid for the whole run and copies nothing.
    return kRows;
}
