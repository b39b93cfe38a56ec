// The arithmetic of mixing modes and raster operations on 24-bit colour values (0x00RRGGBB or
// COLORREF alike: every bit is treated the same), and the pixel rules every DC that draws pixels
// shares, so that images, memory bitmaps and the toolkit's images come out alike.
#pragma once

#include "platform/base/WinTypes.h"

namespace vell {

// One of R2_BLACK ... R2_WHITE; unknown modes leave the destination.
DWORD ApplyRop2(int rop2, DWORD pen, DWORD destination);

// The ternary raster operation: bit i of the result is bit ((p << 2) | (s << 1) | d) of the
// operation's truth-table byte, with p, s and d bit i of pattern, source and destination.
DWORD ApplyRop3(DWORD rop, DWORD pattern, DWORD source, DWORD destination);

constexpr bool RopUsesSource(DWORD rop)
{
    const DWORD table = (rop >> 16) & 0xFF;
    return ((table >> 2) & 0x33) != (table & 0x33);
}

constexpr bool RopUsesPattern(DWORD rop)
{
    const DWORD table = (rop >> 16) & 0xFF;
    return ((table >> 4) & 0x0F) != (table & 0x0F);
}

// A 0x00RRGGBB colour on a monochrome bitmap: white (0x00FFFFFF) from a brightness of one half, else
// black.
DWORD MonochromeBits(DWORD colorBits);

// Whether the lines of a hatched brush (HS_HORIZONTAL ... HS_DIAGCROSS) pass through the device
// pixel (x, y): they repeat every 8 pixels from the device's origin. Unknown hatches are solid.
bool IsHatchDot(int hatch, LONG x, LONG y);
constexpr int kHatchPeriod = 8;

} // namespace vell
