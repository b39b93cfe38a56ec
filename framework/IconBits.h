// Icons of the sample libraries' catalogue entries, made from raw bits so that the libraries need
// nothing but the SDK's drawing layer.
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <vector>

namespace samples {

// A colour as a 32-bit pixel of the bitmap layout: blue, green, red, unused.
std::uint32_t PixelOf(COLORREF color);

// An icon of size x size from its pixels and its AND mask (1-bit rows of size / 8 bytes, most
// significant bit first; a set bit is see-through). Null when the icon cannot be made; the caller
// owns it (DestroyIcon).
HICON IconFromBits(int size, const std::vector<std::uint32_t>& pixels, const std::vector<BYTE>& mask);

} // namespace samples
