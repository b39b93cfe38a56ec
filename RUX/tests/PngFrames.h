// Frames of the 2D tests: PNG screenshots written into the working directory, golden images read
// back for comparison, and the colours of single pixels.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <string>

void WritePng(const vell::PixelBuffer& image, const std::string& path);
// The picture of a PNG file; empty when it cannot be read.
vell::PixelBuffer ReadPng(const std::string& path);
// Pixels of frame further than tolerance in any channel from the golden picture.
int PixelsOffGolden(const vell::PixelBuffer& frame, const vell::PixelBuffer& golden, int tolerance);
// The colour (COLORREF) of a pixel of a frame, and how many pixels differ from background.
ULONG ColorAt(const vell::PixelBuffer& image, int x, int y);
int CountNot(const vell::PixelBuffer& image, ULONG background);
