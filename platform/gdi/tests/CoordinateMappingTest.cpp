/*
 * Checks the mapping from logical to device coordinates and back. Each table row builds a
 * CoordinateMapping through its setters, maps one logical point with ToDevice and, where the scale
 * does not shrink, maps the result back with ToLogical. Further tests cover how mode changes set
 * or keep the extents, how results clamp at the LONG range, and how ScaleRounded rounds halves.
 */
#include "platform/gdi/CoordinateMapping.h"

#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

#include <limits>

namespace vell {
namespace {

// One mapping and the pair of points it must connect. In rows with fixed modes the setters refuse
// the extents, so those fields may stay empty.
struct MappingCase {
    const char* name;
    int mode;
    CPoint windowOrg;
    CSize windowExt;
    CPoint viewportOrg;
    CSize viewportExt;
    CPoint logical;
    CPoint device;
};

CoordinateMapping MakeMapping(const MappingCase& row)
{
    CoordinateMapping mapping;
    // The mode goes first because the extent setters depend on it: in MM_TEXT they return false
    // and leave the extents alone, as the next test shows.
    mapping.SetMapMode(row.mode);
    mapping.SetWindowExt(row.windowExt.cx, row.windowExt.cy);
    mapping.SetViewportExt(row.viewportExt.cx, row.viewportExt.cy);
    mapping.SetWindowOrg(row.windowOrg.x, row.windowOrg.y);
    mapping.SetViewportOrg(row.viewportOrg.x, row.viewportOrg.y);
    return mapping;
}

TEST(CoordinateMappingTest, MapsLogicalToDeviceAndBackInEveryMode)
{
    // Fixed modes ignore the extents given; 96 device pixels make one logical inch.
    const MappingCase rows[] = {
        {"text identity", MM_TEXT, {}, {5, 5}, {}, {9, 9}, {10, 20}, {10, 20}},
        {"text with origins", MM_TEXT, {5, 10}, {}, {100, 200}, {}, {10, 20}, {105, 210}},
        {"lometric inch", MM_LOMETRIC, {}, {}, {}, {}, {254, -254}, {96, 96}},
        {"lometric rounds", MM_LOMETRIC, {}, {}, {}, {}, {10, 10}, {4, -4}},
        {"himetric inch", MM_HIMETRIC, {}, {}, {}, {}, {2540, -2540}, {96, 96}},
        {"loenglish inch", MM_LOENGLISH, {}, {}, {}, {}, {100, -50}, {96, 48}},
        {"hienglish inch", MM_HIENGLISH, {}, {}, {}, {}, {1000, 0}, {96, 0}},
        {"twips inch with viewport origin", MM_TWIPS, {}, {}, {0, 500}, {}, {1440, -720}, {96, 548}},
        {"anisotropic stretch", MM_ANISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {400, -200}, {25, 50}, {100, -100}},
        {"anisotropic window origin", MM_ANISOTROPIC, {50, 50}, {100, 100}, {10, 10}, {200, 200}, {60, 40}, {30, -10}},
        {"isotropic shrinks wider axis", MM_ISOTROPIC, {}, {100, 100}, {}, {400, 200}, {50, 50}, {100, 100}},
        {"isotropic keeps direction", MM_ISOTROPIC, {}, {100, 100}, {}, {300, -600}, {10, 10}, {30, -30}},
    };
    for (const MappingCase& row : rows) {
        SCOPED_TRACE(row.name);
        const CoordinateMapping mapping = MakeMapping(row);
        // Worked rows: for "lometric rounds", 10 * 96 / 254 is about 3.78, which rounds to 4, and
        // y flips to -4. For "anisotropic window origin", x is (60 - 50) * 200 / 100 + 10 = 30 and
        // y is (40 - 50) * 200 / 100 + 10 = -10. For "isotropic keeps direction", the extents 300
        // and -600 shrink to 300 and -300, so 10 maps to 30 and -30.
        EXPECT_EQ(mapping.ToDevice(row.logical), row.device);
        // Rounding loses precision one way; the round trip holds where the scale is exact or grows.
        if (std::abs(mapping.ViewportExt().cx) >= std::abs(mapping.WindowExt().cx)) {
            EXPECT_EQ(mapping.ToLogical(row.device).x, row.logical.x);
        }
        if (std::abs(mapping.ViewportExt().cy) >= std::abs(mapping.WindowExt().cy)) {
            EXPECT_EQ(mapping.ToLogical(row.device).y, row.logical.y);
        }
    }
}

TEST(CoordinateMappingTest, FixedModesRefuseExtentsAndIsotropicStartsMetric)
{
    CoordinateMapping mapping;
    // A fresh mapping is in MM_TEXT, where the extents stay at (1, 1) and setting them returns
    // false.
    EXPECT_FALSE(mapping.SetWindowExt(10, 10));
    EXPECT_EQ(mapping.WindowExt(), CSize(1, 1));

    // SetMapMode returns the previous mode. Entering MM_ISOTROPIC from MM_TEXT loads metric
    // extents: 254 window units to 96 device pixels, with y pointing up.
    EXPECT_EQ(mapping.SetMapMode(MM_ISOTROPIC), MM_TEXT);
    EXPECT_EQ(mapping.WindowExt(), CSize(254, 254));
    EXPECT_EQ(mapping.ViewportExt(), CSize(96, -96));

    // Anisotropic keeps what it finds; zero extents are refused.
    mapping.SetMapMode(MM_ANISOTROPIC);
    EXPECT_EQ(mapping.WindowExt(), CSize(254, 254));
    EXPECT_FALSE(mapping.SetViewportExt(0, 10));
    EXPECT_EQ(mapping.ViewportExt(), CSize(96, -96));
    // An unknown mode returns 0 and leaves the current mode as it was.
    EXPECT_EQ(mapping.SetMapMode(99), 0);
    EXPECT_EQ(mapping.MapMode(), MM_ANISOTROPIC);
}

TEST(CoordinateMappingTest, ExtremeCoordinatesClampInsteadOfOverflowing)
{
    CoordinateMapping mapping;
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowExt(1, 1);
    mapping.SetViewportExt(1000, 1000);
    const LONG big = std::numeric_limits<LONG>::max();
    // The scale is 1000, so max * 1000 clamps to the largest LONG and -max * 1000 clamps to the
    // smallest LONG, which is one below -max.
    EXPECT_EQ(mapping.ToDevice(CPoint(big, -big)), CPoint(big, std::numeric_limits<LONG>::min()));
}

TEST(CoordinateMappingTest, RoundsHalvesAwayFromZero)
{
    // Each call divides the first argument times the second by the third. So 5 / 2 = 2.5 becomes
    // 3, -2.5 becomes -3, 7 / -2 = -3.5 becomes -4, and a zero divisor yields 0.
    EXPECT_EQ(ScaleRounded(5, 1, 2), 3);
    EXPECT_EQ(ScaleRounded(-5, 1, 2), -3);
    EXPECT_EQ(ScaleRounded(7, 1, -2), -4);
    EXPECT_EQ(ScaleRounded(7, 1, 0), 0);
}

} // namespace
} // namespace vell
