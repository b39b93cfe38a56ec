// The project browser's own pictures: the 16 x 16 bitmaps of its tree icons (white is the
// transparent colour) and the icons of its tabs.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

namespace vell {

// A new bitmap the caller owns; null for an id the browser has no picture of.
HBITMAP LoadBrowserBitmap(UINT id);
// The tab icon, made once and kept; null for an unknown id.
HICON LoadBrowserTabIcon(UINT id);

} // namespace vell
