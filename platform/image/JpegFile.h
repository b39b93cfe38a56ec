// JPEG pictures through libjpeg. Grey, colour (YCbCr or RGB) and four-channel (CMYK or YCCK)
// files read as opaque pixels; writing makes colour files.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <vector>

namespace vell {

// FALSE, with the reason in `error`, for anything libjpeg refuses and for files whose coded data
// is cut short or damaged (libjpeg itself would fill such holes with grey); the image is then
// left as it was.
BOOL ReadJpeg(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);
BOOL ReadJpegFile(LPCTSTR path, PixelBuffer& image, CString* error = nullptr);

// The whole file image at libjpeg's `quality` (1 to 100, outside values clamped), colour not
// subsampled; alpha is dropped. Empty for an empty image or one wider or taller than JPEG allows.
std::vector<BYTE> WriteJpeg(const PixelBuffer& image, int quality = 90);

} // namespace vell
