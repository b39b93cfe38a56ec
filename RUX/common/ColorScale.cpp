/*
 * Maps values to palette entries by linear position, and colours back to the values they stand
 * for.
 */
#include "RUX/common/ColorScale.h"

#include <cmath>

namespace rux {

ULONG PaletteIndex(double value, double minimum, double maximum, ULONG count)
{
    if (maximum == minimum)
        return 0;
    // The entry is truncated: minimum 0, maximum 10 and 5 colours put value 5 at 2.0, entry 2, and
    // value 9.9 at 3.96, entry 3.
    const double position = (value - minimum) / (maximum - minimum) * (count - 1);
    // NaN fails both comparisons below as well as this one.
    if (!(position > 0.0))
        return 0;
    if (position >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<ULONG>(position);
}

double ScaledZValueForColor(IVellDrawPalette* palette, ULONG color, double minimum, double maximum)
{
    if (!palette)
        return kVellDrawNoValue;
    ULONG* colors = nullptr;
    ULONG count = 0;
    palette->GetPalette(&colors, &count);
    for (ULONG i = 0; colors && i < count; ++i) {
        if (colors[i] != color)
            continue;
        if (count == 1)
            return minimum;
        return minimum + static_cast<double>(i) / (count - 1) * (maximum - minimum);
    }
    return kVellDrawNoValue;
}

} // namespace rux
