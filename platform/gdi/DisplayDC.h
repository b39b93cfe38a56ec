// A DC for the display or a printer (Printer.h) by handle, for code written against the drawing
// interface's functions rather than CDC. A display DC draws like the screen
// (DeviceContext::CreateScreenCompatible); either lives until DeleteDC.
#pragma once

#include "platform/gdi/GdiTypes.h"

// The driver "DISPLAY" (any case) makes a display DC and ignores the other arguments; any other
// driver makes a DC of the printer `device` writing into `output` (Printer.h). initData is not used.
// Null for an unknown printer.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// Ends a DC made by CreateDC (a printer's document is closed); FALSE for any other handle.
BOOL DeleteDC(HDC dc);

// The system palette of an 8-bit display: the twenty static colours (the first ten and the last
// ten entries) and between them a 6 x 6 x 6 colour cube followed by twenty greys, flags 0. The
// displays here are not palettised; these are the colours a palettised one starts with, for code
// that builds its own palette from them. Copies the entries from `start` on (at most `count`, none
// past 256) and answers how many; with null entries answers 256. The DC is not used.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
