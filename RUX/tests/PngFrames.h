// Frames of the 2D tests as PNG files: screenshots written into the working directory and golden
// images read back for comparison.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <string>

void WritePng(const vell::PixelBuffer& image, const std::string& path);
// The picture of a PNG file; empty when it cannot be read.
vell::PixelBuffer ReadPng(const std::string& path);
// Pixels of frame further than tolerance in any channel from the golden picture.
int PixelsOffGolden(const vell::PixelBuffer& frame, const vell::PixelBuffer& golden, int tolerance);
