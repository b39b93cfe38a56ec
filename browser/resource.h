// Command ids of the program's menus that the project browser's pages and views route, shared with
// the frames above them. Ids that belong to one class alone live in that class's header.
#pragma once

#include "dialogs/resource.h"
#include "platform/base/WinTypes.h"

inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
