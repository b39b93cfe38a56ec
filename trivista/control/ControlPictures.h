// The pictures of the control's legend and Navigator pads, drawn by the control itself: the legend's
// stand-in for a set without a thumbnail and the 27 pad bitmaps, each by its resource id.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

namespace trivista {

// Pad pictures are 48 x 48 with a background of one colour, the colour of their top-left pixel.
inline constexpr int kPadSize = 48;
// The legend's picture of a set without a thumbnail, 32 x 32.
inline constexpr UINT IDB_NO_THUMBNAIL = 262;

// A new bitmap of picture `id` (the caller deletes it); null for an id that is none of these.
HBITMAP LoadControlPicture(UINT id);

} // namespace trivista
