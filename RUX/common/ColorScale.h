// Between surface values and palette colours, for both back ends: the palette entry a value takes
// and the value a colour stands for.
#pragma once

#include "RUX/IVellDraw.h"

namespace rux {

// The entry of a palette of count colours (count > 0) for value when minimum maps to the first
// entry and maximum to the last. Values outside the range take the nearest end; a range without
// width and a NaN take the first entry.
ULONG PaletteIndex(double value, double minimum, double maximum, ULONG count);

// The entry at a position on a palette of count colours (count > 0): the position's whole part, the
// first entry at or below 0 and for NaN, the last at or past count - 1. The 2D palette, the DirectX
// value grid and the OpenGL colour scale place a value on the palette differently (truncating,
// rounding, one and a half steps for the first colour) and share this.
ULONG EntryAt(double position, ULONG count);

// The value the first palette entry equal to color stands for, minimum for entry 0 and maximum for
// the last entry; kVellDrawNoValue without a palette or when no entry matches.
double ScaledZValueForColor(IVellDrawPalette* palette, ULONG color, double minimum, double maximum);

} // namespace rux
