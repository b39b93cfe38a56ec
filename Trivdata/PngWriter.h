// PNG files of the pictures this library writes, through libpng: 8-bit RGB, no interlace, and no
// chunks beyond the header, the image data and the end.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// The PNG file bytes of `pixels` (alpha dropped); empty for an empty buffer or when libpng fails.
std::vector<std::uint8_t> EncodePng(const PixelBuffer& pixels);

// Writes the PNG file beside `path` and renames it over, so a failed write leaves an older file alone.
bool WritePngFile(const PixelBuffer& pixels, const std::string& path);

} // namespace vell
