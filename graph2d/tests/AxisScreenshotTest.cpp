#include "graph2d/CGD_Axis.h"

#include "graph2d/AxisScale.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/tests/PixelImage.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/testing/Screenshot.h"


#include <gtest/gtest.h>

namespace graph2d {

namespace {

int CountColour(const vell::PixelBuffer& pixels, const RECT& area, COLORREF colour)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += pixels.At(x, y) == vell::ColorToPixel(colour);
    return count;
}

// Four scales around one plot, for a person to look at: an active linear bottom axis with major and
// minor grid, a logarithmic left axis, a Scientific top axis whose exponents stand raised, and a
// right axis in fixed divisions ending in an arrowhead.
TEST(AxisScreenshotTest, FourScalesAroundAPlot)
{
    CGD_PenManager::ViewReference pens;
    const CRect plot(60, 50, 440, 250);
    vell::BitmapDC dc(500, 300);
    const CRect whole(0, 0, 500, 300);
    dc.FillSolidRect(&whole, RGB(255, 255, 255));

    CGD_Axis bottom(CGD_Axis::Bottom);
    bottom.SetPlotRect(plot);
    bottom.SetRange(-2, 2);
    bottom.SetActive(TRUE);
    bottom.SetNumberColour(RGB(0, 0, 200));

    CGD_Axis left(CGD_Axis::Left);
    left.SetPlotRect(plot);
    left.SetRange(1, 1000);
    left.SetScaleType(CGD_Axis::kScaleLogarithmic);
    left.SetMinorCount(10);

    CGD_Axis top(CGD_Axis::Top);
    top.SetPlotRect(plot);
    top.SetRange(0, 4000);
    top.SetScaleFormat(kScaleFormatScientific);
    top.SetMajorCount(4);

    CGD_Axis right(CGD_Axis::Right);
    right.SetPlotRect(plot);
    right.SetRange(0, 10);
    right.SetAutoTicks(FALSE);
    right.SetAxisColour(RGB(200, 0, 0));

    for (CGD_Axis* axis : {&bottom, &left, &top, &right})
        axis->DrawScale(&dc, 0);
    const vell::PixelBuffer& pixels = dc.Pixels();

    // The bottom axis is active: grid lines at its ticks reach the top of the plot.
    const int zero = bottom.ValueToPixel(0);
    EXPECT_EQ(pixels.At(zero, plot.top + 20), vell::ColorToPixel(CGD_Axis::kDefaultMajorGridColour));
    EXPECT_EQ(pixels.At(bottom.ValueToPixel(0.4), plot.top + 20),
              vell::ColorToPixel(CGD_Axis::kDefaultMinorGridColour));
    EXPECT_EQ(pixels.At(zero + 100, plot.bottom), vell::ColorToPixel(RGB(0, 0, 0)));
    // Its numbers stand in the band from 6 pixels below the line.
    EXPECT_GT(CountColour(pixels, CRect(plot.left - 10, plot.bottom + 6, plot.right + 10, plot.bottom + 6 + 11),
                          RGB(0, 0, 200)),
              50);
    EXPECT_EQ(CountColour(pixels, CRect(plot.left, plot.bottom + 1, plot.right, plot.bottom + 6), RGB(0, 0, 200)), 0);
    // The right axis is drawn in its own colour, arrowhead included.
    EXPECT_EQ(pixels.At(plot.right, plot.top + 100), vell::ColorToPixel(RGB(200, 0, 0)));
    EXPECT_EQ(pixels.At(plot.right - 2, plot.top + 4), vell::ColorToPixel(RGB(200, 0, 0)));

    vell::test::SavePicture(ImageOfPixels(pixels), "graph2d-axes.png");
}

} // namespace

} // namespace graph2d
