#include "dialogs/Commands.h"

namespace {

constexpr vell::CommandRow kRows[] = {
    {.id = ID_PARAMETER_ASSIGN_MULTIPLE, .menu = "&Assign multiple...", .help = "parameter-group-assign"},
    {.id = ID_PARAMETER_SPREAD, .menu = "Sp&read...", .help = "parameter-group-spread"},
    {.id = ID_PARAMETER_LOAD_FROM_FILE, .menu = "&Load from file..."},
    {.id = ID_PARAMETER_COPY, .menu = "&Copy"},
    {.id = ID_PARAMETER_PASTE, .menu = "&Paste"},
    {.id = ID_PARAMETER_FILTER, .menu = "&Filter...", .help = "parameter-group-filter"},
    {.id = ID_SORT_LAYOUT_ORDER, .menu = "By &Layout Order"},
    {.id = ID_SORT_VALUE, .menu = "By &Value"},
    {.id = ID_SORT_COMPONENT_NAME, .menu = "By &Component Name"},
    {.id = ID_SORT_VERTICAL_POSITION, .menu = "By Vertical &Position"},
};

// What knows a command only by its id (the help for a highlighted menu item) finds these rows.
const vell::CommandTableRegistration kRegisteredRows(kRows);

} // namespace

std::span<const vell::CommandRow> DialogCommands()
{
    return kRows;
}
