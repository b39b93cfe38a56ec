// A minimal PNG encoder for the pictures this library writes: 8-bit RGB, no interlace, one
// zlib-compressed data chunk.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// The PNG file bytes of `pixels` (alpha dropped); empty for an empty buffer or when compression fails.
std::vector<std::uint8_t> EncodePng(const PixelBuffer& pixels);

// Writes the PNG file beside `path` and renames it over, so a failed write leaves an older file alone.
bool WritePngFile(const PixelBuffer& pixels, const std::string& path);

} // namespace vell
