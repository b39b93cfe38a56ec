// Device-independent bitmaps in their packed form: an information header (40 bytes or one of the
// longer versions), then masks or a colour table, then rows of pixels padded to 4 bytes, bottom-up
// unless the height is negative. Bitmap files, StretchDIBits and metafile bitmaps all use it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace vell {

// Where the parts of a packed DIB lie and how large they are, as its header tells.
struct DibLayout {
    int width = 0;
    int height = 0; // always positive; topDown keeps the sign
    bool topDown = false;
    WORD bitCount = 0;
    DWORD compression = 0;
    std::size_t headerSize = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntries = 0;
    std::size_t infoSize = 0; // header plus masks and colour table: where the bits start
    std::size_t stride = 0;
    std::size_t bitsSize = 0; // stride times height
};

// The size to measure a DIB in memory with, whose caller vouches for what its header says.
constexpr std::size_t kTrustedDibSize = std::numeric_limits<std::size_t>::max() / 2;

// Checks a DIB header of `infoSize` readable bytes (masks and colour table included) and works out
// its layout. Only uncompressed and bit-field DIBs of 1, 4, 8, 16, 24 and 32 bits are accepted.
BOOL MeasureDib(const BYTE* info, std::size_t infoSize, DibLayout& layout, CString* error = nullptr);

// Decodes into a top-down image. FALSE, with the reason in `error`, when the header is not
// accepted or the bits are shorter than the header says.
BOOL DecodeDib(const BYTE* info, std::size_t infoSize, const BYTE* bits, std::size_t bitsSize, PixelBuffer& image,
               CString* error = nullptr);

// A 40-byte header without colour table followed by bottom-up rows of 24 or 32 bits (32 keeps the
// alpha byte). `infoSize` receives where the bits start. Empty for an empty image or another depth.
std::vector<BYTE> EncodeDib(const PixelBuffer& image, WORD bitCount, std::size_t* infoSize = nullptr);

} // namespace vell
