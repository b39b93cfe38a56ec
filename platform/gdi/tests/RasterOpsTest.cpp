/*
 * Checks the raster mixing functions against their truth tables: ApplyRop2 for the sixteen binary
 * pen modes, and ApplyRop3 with RopUsesSource and RopUsesPattern for named ternary operations. The
 * operands' bits list every combination, so the result bits read out each operation's table
 * directly.
 */
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RasterOps.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(RasterOpsTest, MixingModesFollowTheirTruthTables)
{
    // With pen bits 1100 and destination bits 1010 each mode's result spells its own number − 1.
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SCOPED_TRACE(mode);
        // For example, R2_MASKPEN is 9, and pen 1100 AND destination 1010 gives 1000, which is 8.
        EXPECT_EQ(ApplyRop2(mode, 0xC, 0xA) & 0xF, static_cast<DWORD>(mode - 1));
    }
    // Applying R2_NOTXORPEN twice with the same pen gives back the destination, since ~(p ^ ~(p ^
    // d)) is d.
    EXPECT_EQ(ApplyRop2(R2_NOTXORPEN, RGB(0, 100, 80), ApplyRop2(R2_NOTXORPEN, RGB(0, 100, 80), RGB(1, 2, 3))),
              RGB(1, 2, 3));
    // Mode 0 lies outside the range, and the destination comes back unchanged.
    EXPECT_EQ(ApplyRop2(0, 0xFFFFFF, 0x123456), 0x123456u);
}

TEST(RasterOpsTest, RasterOperationsFollowTheirTruthTables)
{
    // Pattern 11110000, source 11001100, destination 10101010 give the operation's table byte.
    struct Case {
        const char* name;
        DWORD rop;
        bool usesSource;
        bool usesPattern;
    };
    const Case rows[] = {
        {"SRCCOPY", SRCCOPY, true, false},       {"SRCPAINT", SRCPAINT, true, false},
        {"SRCAND", SRCAND, true, false},         {"SRCINVERT", SRCINVERT, true, false},
        {"SRCERASE", SRCERASE, true, false},     {"NOTSRCCOPY", NOTSRCCOPY, true, false},
        {"NOTSRCERASE", NOTSRCERASE, true, false}, {"MERGECOPY", MERGECOPY, true, true},
        {"MERGEPAINT", MERGEPAINT, true, false}, {"PATCOPY", PATCOPY, false, true},
        {"PATPAINT", PATPAINT, true, true},      {"PATINVERT", PATINVERT, false, true},
        {"DSTINVERT", DSTINVERT, false, false},  {"BLACKNESS", BLACKNESS, false, false},
        {"WHITENESS", WHITENESS, false, false},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        // Each bit position holds one of the eight pattern, source and destination combinations,
        // so the result byte equals bits 16 to 23 of the code. For SRCCOPY that byte is 0xCC, the
        // source itself.
        EXPECT_EQ(ApplyRop3(row.rop, 0xF0, 0xCC, 0xAA) & 0xFF, (row.rop >> 16) & 0xFF);
        EXPECT_EQ(RopUsesSource(row.rop), row.usesSource);
        EXPECT_EQ(RopUsesPattern(row.rop), row.usesPattern);
    }
}

} // namespace
} // namespace vell
