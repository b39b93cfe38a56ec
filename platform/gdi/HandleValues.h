// Handles cross the engine contract as LONG: the 32-bit values the handle tables of platform/base
// (windows) and platform/gdi (bitmaps, fonts, metafiles) hand out. Each conversion from a LONG checks
// that the value names a live object of its kind and answers null otherwise, so a stale or made-up
// value is refused, never followed.
#pragma once

#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"

namespace vell::handles {

LONG HandleToLong(HWND window);
LONG HandleToLong(HBITMAP bitmap);
LONG HandleToLong(HFONT font);
LONG HandleToLong(HENHMETAFILE metafile);

HWND WindowFromLong(LONG value);
HBITMAP BitmapFromLong(LONG value);
HFONT FontFromLong(LONG value);
HENHMETAFILE MetafileFromLong(LONG value);

} // namespace vell::handles
