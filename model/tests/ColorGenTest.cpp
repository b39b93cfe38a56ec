/*
 * Checks CDS_ColorGen's colour modes against exact channel values. One mode is a hue wheel through
 * the six corner colours, and one is a linear ramp from the start colour to the end colour. It
 * also covers unknown modes, a zero count and indices far outside 0..count. Each test builds a
 * generator through Generator and reads colours back through GetColor, one at a time or as a run
 * from Colors.
 */
#include "model/CDS_ColorGen.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Collects GetColor(n) for each n from first to last inclusive, so a run of 0..7 gives eight
// colours.
std::vector<COLORREF> Colors(const CDS_ColorGen& generator, int first, int last)
{
    std::vector<COLORREF> colors;
    for (int n = first; n <= last; ++n)
        colors.push_back(generator.GetColor(n));
    return colors;
}

// Sets black and grey-200 endpoints and sets the mode after the count; the hue-wheel tests show
// these endpoints play no part in that mode.
CDS_ColorGen Generator(int mode, int count)
{
    CDS_ColorGen generator;
    generator.SetStartColor(RGB(0, 0, 0));
    generator.SetEndColor(RGB(200, 200, 200));
    generator.SetCount(count);
    generator.SetMode(mode);
    return generator;
}

} // namespace

TEST(ColorGenTest, HueWheelOfSevenGoesRoundFromRedToViolet)
{
    // With count 7, index n lies n*5/7 of the way through the five sectors. For n = 1 that is 5/7
    // of the red-to-yellow sector, so green is 255*5/7 ≈ 182.1, truncated to 182.
    const std::vector<COLORREF> expected{RGB(255, 0, 0), RGB(255, 182, 0), RGB(145, 255, 0), RGB(0, 255, 36),
                                         RGB(0, 255, 218), RGB(0, 109, 255), RGB(72, 0, 255), RGB(255, 0, 255)};
    EXPECT_EQ(Colors(Generator(CDS_ColorGen::ModeHueWheel, 7), 0, 7), expected);
}

TEST(ColorGenTest, HueWheelStartsEachSectorAtItsCornerIgnoringStartAndEnd)
{
    CDS_ColorGen generator = Generator(CDS_ColorGen::ModeHueWheel, 5);
    generator.SetStartColor(RGB(1, 2, 3));
    generator.SetEndColor(RGB(4, 5, 6));
    const std::vector<COLORREF> expected{RGB(255, 0, 0),   RGB(255, 255, 0), RGB(0, 255, 0),
                                         RGB(0, 255, 255), RGB(0, 0, 255),   RGB(255, 0, 255)};
    EXPECT_EQ(Colors(generator, 0, 5), expected);
    // Beyond the five sectors, the grey of the sector number's low byte.
    EXPECT_EQ(Colors(generator, 6, 7), (std::vector<COLORREF>{RGB(6, 6, 6), RGB(7, 7, 7)}));
}

TEST(ColorGenTest, RampRunsFromStartToEndTruncatingEachChannel)
{
    const CDS_ColorGen generator = Generator(CDS_ColorGen::ModeRamp, 7);
    EXPECT_EQ(generator.GetColor(0), RGB(0, 0, 0));
    // 200 * 1 / 7 ≈ 28.6 is truncated, not rounded, to 28.
    EXPECT_EQ(generator.GetColor(1), RGB(28, 28, 28));
    EXPECT_EQ(generator.GetColor(7), RGB(200, 200, 200));
}

TEST(ColorGenTest, RampRunsDownwardsPerChannel)
{
    CDS_ColorGen generator;
    generator.SetStartColor(RGB(255, 0, 100));
    generator.SetEndColor(RGB(0, 255, 100));
    generator.SetCount(3);
    generator.SetMode(CDS_ColorGen::ModeRamp);
    // Red falls and green rises by 255/3 = 85 per step, while blue, equal at both ends, stays at
    // 100.
    const std::vector<COLORREF> expected{RGB(255, 0, 100), RGB(170, 85, 100), RGB(85, 170, 100), RGB(0, 255, 100)};
    EXPECT_EQ(Colors(generator, 0, 3), expected);
}

TEST(ColorGenTest, OtherModesGiveBlack)
{
    // Mode values that match neither named constant, whether negative or large, give black.
    for (const int mode : {-1, 2, 100})
        EXPECT_EQ(Generator(mode, 7).GetColor(3), RGB(0, 0, 0)) << "mode " << mode;
}

TEST(ColorGenTest, ZeroCountGivesFirstColourInsteadOfDividingByZero)
{
    CDS_ColorGen ramp = Generator(CDS_ColorGen::ModeRamp, 0);
    ramp.SetStartColor(RGB(10, 20, 30));
    EXPECT_EQ(ramp.GetColor(0), RGB(10, 20, 30));
    EXPECT_EQ(ramp.GetColor(4), RGB(10, 20, 30));
    // With no steps to divide by, the ramp gives its start colour and the wheel its first corner,
    // red, whatever the index.
    EXPECT_EQ(Generator(CDS_ColorGen::ModeHueWheel, 0).GetColor(4), RGB(255, 0, 0));
}

TEST(ColorGenTest, FarOutsideTheSequenceStaysDefined)
{
    // Extrapolated channels keep their low byte; beyond the wheel, the sector number's low byte.
    const CDS_ColorGen ramp = Generator(CDS_ColorGen::ModeRamp, 1);
    // Count 1 puts index 2 at twice the 0-to-200 span, 400 per channel, whose low byte is 144.
    EXPECT_EQ(ramp.GetColor(2), RGB(400 & 0xFF, 400 & 0xFF, 400 & 0xFF));
    ramp.GetColor(std::numeric_limits<int>::max());
    ramp.GetColor(std::numeric_limits<int>::min());
    EXPECT_EQ(Generator(CDS_ColorGen::ModeHueWheel, 1).GetColor(std::numeric_limits<int>::max()), RGB(0xFB, 0xFB, 0xFB));
    EXPECT_EQ(Generator(CDS_ColorGen::ModeHueWheel, 7).GetColor(-20), RGB(0xF2, 0xF2, 0xF2));
}
