// The 16x16 pictures of the project window's outer tabs, made once and kept for the process's life.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// Icons of the outer tabs.
inline constexpr UINT IDI_TAB_LAYOUT = 157;
inline constexpr UINT IDI_TAB_PARAMETER_SWEEPS = 167;
inline constexpr UINT IDI_TAB_VIEWS = 160;
inline constexpr UINT IDI_TAB_RESULTS = 179;
inline constexpr UINT IDI_TAB_REPORT = 168;

// The tab icon of that resource id, or null when there is none.
HICON LoadTabPageIcon(UINT id);
