// The sample files under data/corpus (data/make-samples.sh made them) and the 24 x 16 patterns
// they show, so tests can compare every pixel.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vell::test {

using Pattern = Pixel (*)(int x, int y);
using ImageReader = BOOL (*)(const BYTE*, std::size_t, PixelBuffer&, CString*);

constexpr int kPatternWidth = 24;
constexpr int kPatternHeight = 16;

// Three 8-pixel columns by four 4-row bands of twelve colours.
Pixel Bands(int x, int y);
// Bands turned grey by Rec. 709 luma, as ImageMagick does it.
Pixel GreyBands(int x, int y);
// Bands with white made transparent: alpha 0 and the colour of its palette entry, black.
Pixel BandsWithoutWhite(int x, int y);
// Black where band and column numbers add up to an odd number, white elsewhere.
Pixel Mono(int x, int y);
// Three columns by two 8-row halves, so every JPEG block is of one colour.
Pixel Blocks(int x, int y);
// Blocks turned grey by Rec. 601 luma, as libjpeg does it.
Pixel GreyBlocks(int x, int y);
// 2 x 2: red at half alpha, opaque blue at the bottom right.
Pixel TranslucentRed(int x, int y);

// A file of the sample folder by its relative name, "jpeg/rgb.jpg"; empty when missing.
std::vector<BYTE> LoadSample(const std::string& name);
// The reader for a sample by its folder, "jpeg/..." → ReadJpeg.
ImageReader ReaderFor(const std::string& name);
// Empty when every channel of every pixel is within `tolerance` of the pattern, else the first
// few differences.
std::string Mismatches(const PixelBuffer& image, Pattern expected, int tolerance);

} // namespace vell::test
