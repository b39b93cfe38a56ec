// The image DC's built-in font: glyphs of 3 x 5 dots in a cell of 4 x 6, scaled to whatever
// character cell the DC's text metrics give, so that drawn text covers exactly the extent the DC
// reports. Lower-case letters use the capitals; characters without a glyph draw a hollow box.
#pragma once

#include "platform/base/WinTypes.h"

namespace vell::font {

constexpr int GlyphColumns = 3;
constexpr int GlyphRows = 5;
constexpr int CellColumns = 4;
constexpr int CellRows = 6;

// Bit (GlyphColumns * row + column) counted from the top: row 0 is the top, column 0 the left.
WORD Glyph(char c);

inline bool IsDotSet(WORD glyph, int column, int row)
{
    if (column < 0 || row < 0 || column >= GlyphColumns || row >= GlyphRows)
        return false;
    const int bit = (GlyphRows - 1 - row) * GlyphColumns + (GlyphColumns - 1 - column);
    return (glyph >> bit) & 1;
}

} // namespace vell::font
