// PCX pictures: run-length coded, 8-bit with the 256-colour palette at the end of the file,
// 24-bit as three 8-bit planes, and 1-bit black and white.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>

namespace vell {

// FALSE, with the reason in `error`, for other depths and for anything malformed or cut short;
// the image is then left as it was.
BOOL ReadPcx(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);

} // namespace vell
