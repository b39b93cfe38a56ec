// A DC for the display by handle, for code written against the drawing interface's functions rather
// than CDC. It draws like the screen (DeviceContext::CreateScreenCompatible) and lives until DeleteDC.
#pragma once

#include "platform/gdi/GdiTypes.h"

// Only the driver "DISPLAY" (any case) is known; the other arguments are not used. Null otherwise.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// Ends a DC made by CreateDC; FALSE for any other handle.
BOOL DeleteDC(HDC dc);
