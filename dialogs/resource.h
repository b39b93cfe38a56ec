// Resource ids of the program's module that the dialogs load, shared with the pages and frames that
// build on them. Ids that belong to one class alone live in that class's header.
#pragma once

#include "platform/base/WinTypes.h"

// The context menus of the layout, the project browser's pages and the parameter grid, one popup each.
inline constexpr UINT IDR_CONTEXT_MENUS = 250;
