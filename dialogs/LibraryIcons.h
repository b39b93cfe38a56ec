// The library browsers' 32x32 icons, made once and kept for the process's life.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// A library (a plain folder) and a library that could not be loaded.
inline constexpr UINT IDI_LIBRARY = 253;
inline constexpr UINT IDI_LIBRARY_NOT_LOADED = 325;

// The icon of one of the ids above, or null for any other id.
HICON LoadLibraryIcon(UINT id);
