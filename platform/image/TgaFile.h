// Targa pictures, uncompressed or run-length coded: 8-bit colour-mapped, 8-bit grey and 15-,
// 16-, 24- and 32-bit colour, in any of the four corner orders. Alpha comes from the top bit of
// 16-bit and the fourth byte of 32-bit colours, whatever the header says of alpha bits, since
// writers disagree about declaring it; a picture in which no pixel has any alpha is opaque, as
// writers that ignore alpha leave it zero.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>

namespace vell {

// FALSE, with the reason in `error`, for other kinds and for anything malformed or cut short
// (a colour index outside the map, a run past the last pixel); the image is then left as it was.
BOOL ReadTga(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);

} // namespace vell
