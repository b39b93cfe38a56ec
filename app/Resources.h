// The program's own pictures that are asked for by handle: icons (the application's, the Subsystem
// type's) made once and kept for the process's life.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// The icon of that resource id, or null when the program has none.
HICON LoadProgramIcon(UINT id);
