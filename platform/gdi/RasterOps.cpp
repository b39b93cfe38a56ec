/*
 * Bitwise colour arithmetic shared by the pixel-drawing DCs: ApplyRop2 and ApplyRop3 mix pen,
 * pattern, source and destination colours bit by bit, MonochromeBits maps a colour to black or
 * white by weighted brightness, and IsHatchDot decides which device pixels a hatch brush paints.
 * The colour results are masked to the low 24 bits.
 */
#include "platform/gdi/RasterOps.h"

#include "platform/gdi/GdiTypes.h"

namespace vell {

namespace {

constexpr DWORD kColorBits = 0x00FFFFFF;
// The mask works as modulo 8 even for negative coordinates: -1 & 7 is 7.
constexpr int kHatchMask = kHatchPeriod - 1;
// Brightness from which a colour is white on a monochrome bitmap, out of 255.
constexpr int kMonochromeThreshold = 128;

} // namespace

DWORD ApplyRop2(int rop2, DWORD pen, DWORD destination)
{
    const DWORD p = pen & kColorBits;
    const DWORD d = destination & kColorBits;
    DWORD result = d;
    switch (rop2) {
    case R2_BLACK: result = 0; break;
    case R2_NOTMERGEPEN: result = ~(p | d); break;
    case R2_MASKNOTPEN: result = ~p & d; break;
    case R2_NOTCOPYPEN: result = ~p; break;
    case R2_MASKPENNOT: result = p & ~d; break;
    case R2_NOT: result = ~d; break;
    case R2_XORPEN: result = p ^ d; break;
    case R2_NOTMASKPEN: result = ~(p & d); break;
    case R2_MASKPEN: result = p & d; break;
    case R2_NOTXORPEN: result = ~(p ^ d); break;
    case R2_NOP: result = d; break;
    case R2_MERGENOTPEN: result = ~p | d; break;
    case R2_COPYPEN: result = p; break;
    case R2_MERGEPENNOT: result = p | ~d; break;
    case R2_MERGEPEN: result = p | d; break;
    case R2_WHITE: result = kColorBits; break;
    }
    // The ~ operator sets the top byte. For example, R2_NOT on 0x000000FF gives 0xFFFFFF00, which
    // the mask turns into 0x00FFFF00.
    return result & kColorBits;
}

DWORD ApplyRop3(DWORD rop, DWORD pattern, DWORD source, DWORD destination)
{
    // The truth-table byte sits in bits 16 to 23. A table of 0xCC sets only indices 2, 3, 6 and 7,
    // and all of them have the source bit set, so the union of their terms is the source itself.
    const DWORD table = (rop >> 16) & 0xFF;
    DWORD result = 0;
    // Each truth-table entry selects the bits where pattern, source and destination take its values.
    for (DWORD index = 0; index < 8; ++index) {
        if (((table >> index) & 1) == 0)
            continue;
        const DWORD p = (index & 4) ? pattern : ~pattern;
        const DWORD s = (index & 2) ? source : ~source;
        const DWORD d = (index & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    return result & kColorBits;
}

DWORD MonochromeBits(DWORD colorBits)
{
    // 0x00808080 gives a brightness of 128 and becomes white, while 0x007F7F7F gives 127 and
    // becomes black.
    const int brightness = (static_cast<int>((colorBits >> 16) & 0xFF) * 30 + static_cast<int>((colorBits >> 8) & 0xFF) * 59
                            + static_cast<int>(colorBits & 0xFF) * 11)
                         / 100;
    return brightness >= kMonochromeThreshold ? kColorBits : 0;
}

bool IsHatchDot(int hatch, LONG x, LONG y)
{
    const bool horizontal = (y & kHatchMask) == 0;
    const bool vertical = (x & kHatchMask) == 0;
    const bool forward = ((x - y) & kHatchMask) == 0;
    const bool backward = ((x + y) & kHatchMask) == 0;
    switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal || vertical;
    case HS_DIAGCROSS: return forward || backward;
    default: return true;
    }
}

} // namespace vell
