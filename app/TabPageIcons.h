// The 16x16 pictures of the project window's outer tabs, made once and kept for the process's life.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// The tab icon of that resource id, or null when there is none.
HICON LoadTabPageIcon(UINT id);
