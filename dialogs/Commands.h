// The commands the dialogs own: the parameter group grid's right-click menu. Their rows (menu text,
// prompt, key, help page) are DialogCommands(); the folders above use the ids through this header.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/qt/CommandTable.h"

#include <span>

inline constexpr UINT ID_PARAMETER_LOAD_FROM_FILE = 32966;
inline constexpr UINT ID_PARAMETER_ASSIGN_MULTIPLE = 32967;
inline constexpr UINT ID_PARAMETER_FILTER = 32968;
inline constexpr UINT ID_PARAMETER_SPREAD = 32972;
inline constexpr UINT ID_PARAMETER_COPY = 32973;
inline constexpr UINT ID_PARAMETER_PASTE = 32974;
// The sort orders, one command each in order of CUIC_ParameterGrid::SortOrder.
inline constexpr UINT ID_SORT_LAYOUT_ORDER = 126;
inline constexpr UINT ID_SORT_VALUE = 127;
inline constexpr UINT ID_SORT_COMPONENT_NAME = 128;
inline constexpr UINT ID_SORT_VERTICAL_POSITION = 129;

std::span<const vell::CommandRow> DialogCommands();
