#include "platform/gdi/RasterOps.h"

#include "platform/gdi/GdiTypes.h"

namespace vell {

namespace {

constexpr DWORD kColorBits = 0x00FFFFFF;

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
    return result & kColorBits;
}

DWORD ApplyRop3(DWORD rop, DWORD pattern, DWORD source, DWORD destination)
{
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

} // namespace vell
