// Steps that several devices take the same way when they draw.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <string_view>

namespace vell {

// Draws the buffer's pixels into the destination box through the device's StretchDIBits, as a
// top-down 32-bit DIB.
inline BOOL StretchPixels(DeviceContext& device, int x, int y, int width, int height, const PixelBuffer& pixels,
                          DWORD rop)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.Width();
    info.bmiHeader.biHeight = -pixels.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return device.StretchDIBits(x, y, width, height, 0, 0, pixels.Width(), pixels.Height(), pixels.Pixels().data(),
                                &info, DIB_RGB_COLORS, rop) != 0;
}

// How far the character of `length` bytes at `start` advances the text, in logical units: the sum
// of the caller's advances for its bytes when there are any, its extent otherwise.
inline long long CharacterAdvance(const DeviceContext& device, std::string_view text, std::size_t start,
                                  std::size_t length, const int* dx)
{
    if (!dx)
        return device.GetTextExtent(text.substr(start, length)).cx;
    long long advance = 0;
    for (std::size_t k = start; k < start + length; ++k)
        advance += dx[k];
    return advance;
}

} // namespace vell
