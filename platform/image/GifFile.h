// GIF pictures: the first image of the file, decoded by giflib, with its own colour table or else
// the global one, interlaced or not. The picture is the logical screen, grown when the image
// reaches past it. Pixels of the transparent colour index keep their palette colour with alpha 0,
// so a blit that ignores alpha shows the colour the file's author chose for them; screen pixels the
// image does not cover get the background colour, also with alpha 0.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>

namespace vell {

// FALSE, with the reason in `error`, for anything malformed or cut short before the first image
// is complete (LZW data giflib cannot decode, a colour index outside the table, no colour table at
// all); the image is then left as it was. giflib decodes an LZW code the table does not hold yet
// from the string before it, as a damaged file's best guess, unless the data starts with one. What
// follows the first image is not read.
BOOL ReadGif(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);

} // namespace vell
