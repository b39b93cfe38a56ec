// TIFF pictures through libtiff: the first directory of any layout libtiff can turn into RGBA
// (strips or tiles, grey, palette, RGB, CMYK, YCbCr, with or without alpha). Colours come back
// straight, not multiplied by alpha, as the BMP reader gives them. Writing makes uncompressed
// 8-bit RGB files.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <vector>

namespace vell {

// FALSE, with libtiff's first complaint in `error`, for anything it cannot read completely; the
// image is then left as it was. libtiff's messages never reach stderr.
BOOL ReadTiff(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);

// The whole file image, one directory, rows written as scanlines; alpha is dropped. Empty for an
// empty image.
std::vector<BYTE> WriteTiff(const PixelBuffer& image);

} // namespace vell
