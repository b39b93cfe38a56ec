// Icons of catalogue entries made from raw bits, so that a library needs nothing but the SDK's
// drawing layer. An icon is size x size pixels (the component list and the layout draw component
// icons at their own size; 32 is usual) with an AND mask: where a mask bit is set the icon is
// see-through and its pixel should be black, elsewhere its pixel is drawn.
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <vector>

namespace vell {

// A colour as a 32-bit pixel of the bitmap layout: blue, green, red, unused (0xXXRRGGBB).
std::uint32_t PixelOf(COLORREF color);

// An icon of size x size (a multiple of 8) from its pixels, row by row from the top, and its AND
// mask: 1-bit rows of size / 8 bytes, most significant bit first. Null when the icon cannot be
// made; the caller owns it (DestroyIcon).
HICON IconFromBits(int size, const std::vector<std::uint32_t>& pixels, const std::vector<BYTE>& mask);

} // namespace vell
