// A LOGFONT as a Qt font: the face (the desktop's sans-serif font where the named one is missing),
// weight, italic, underline and strike-out, at a pixel height. A negative LOGFONT height is the
// character height (the em), a positive one the cell height; the caller maps it to pixels first.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QFont>

namespace vell {

// pixelHeight: the LOGFONT height already in device pixels (its sign as in the LOGFONT).
QFont FontFromLogFont(const LOGFONT& logFont, int pixelHeight);

// The font of a font handle at the screen's scale (one logical unit a pixel); the application's
// font for a null or unknown handle.
QFont FontFromHandle(HFONT font);

} // namespace vell
