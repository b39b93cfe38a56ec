/*
 * Draws four curves in four line, plot and marker styles into an offscreen bitmap, through one
 * curve manager on one display with fixed ranges, and saves the picture for a person to look at.
 * Each curve is built from the same x values, then restyled with SetAllProperties before it is
 * handed to the manager. The assertions are coarse: lower bounds on how many pixels match each
 * colour exactly, plus one pixel that must lie on the first green step.
 */
#include "graph2d/CDS_CurveMgr.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/tests/PixelImage.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/testing/Screenshot.h"


#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace graph2d {

namespace {

// Four curves in four plot and point styles, for a person to look at: a thick blue sine as a line
// with circles, a red dashed cosine with crosses, green steps with squares and black drop lines with stars.
TEST(CurveScreenshotTest, StylesDrawnIntoABitmap)
{
    CGD_PenManager::ViewReference pens;
    CGD_2DGraph plot;
    plot.SetPlotRect(20, 20, 380, 280);
    const int display = plot.AddNewDisplay();
    // Both ranges are fixed, so the pixel positions computed below for the step check match what
    // DrawAll used.
    plot.FindDisplayById(display)->GetXAxis()->SetRange(0.0, 6.3);
    plot.FindDisplayById(display)->GetYAxis()->SetRange(-1.2, 1.2);
    CDS_CurveMgr manager;
    manager.SetPlot(&plot);

    struct Style {
        const char* signature;
        double (*function)(double);
        UINT lineStyle;
        COLORREF colour;
        int plotStyle;
        int pointStyle;
    };
    const Style styles[] = {
        {"sine", [](double x) { return std::sin(x); }, PS_SOLID, RGB(0, 0, 255), CDS_CurveObject::PlotLine,
         CDS_CurveObject::MarkerCircle},
        {"cosine", [](double x) { return std::cos(x); }, PS_DASH, RGB(255, 0, 0), CDS_CurveObject::PlotLine,
         CDS_CurveObject::MarkerCross},
        {"steps", [](double x) { return 0.5 * std::sin(x / 2) - 0.4; }, PS_SOLID, RGB(0, 160, 0),
         CDS_CurveObject::PlotStepRight, CDS_CurveObject::MarkerSquare},
        {"drops", [](double x) { return 0.3 * std::cos(2 * x) + 0.7; }, PS_SOLID, RGB(0, 0, 0),
         CDS_CurveObject::PlotDropLine, CDS_CurveObject::MarkerStar},
    };
    for (const Style& style : styles) {
        std::vector<double> x, y;
        // The x values run 0.3, 0.9, … 5.7: ten points, since the next one, 6.3, is not below 6.2.
        for (double v = 0.3; v < 6.2; v += 0.6) {
            x.push_back(v);
            y.push_back(style.function(v));
        }
        auto* curve = new CDS_CurveObject(style.signature, x.data(), y.data(), static_cast<int>(x.size()), FALSE,
                                          display, static_cast<short>(style.lineStyle), style.colour);
        // The arguments are hidden, line style, colour, point style, plot style and thickness.
        // Only the blue curve is recognised by its colour and gets thickness 2.
        curve->SetAllProperties(FALSE, static_cast<short>(style.lineStyle), style.colour, style.pointStyle,
                                style.plotStyle, style.colour == RGB(0, 0, 255) ? 2 : 1);
        manager.AddCurve(curve);
    }

    vell::BitmapDC dc(400, 300);
    // FALSE selects normal mode rather than fast mode, so every point is drawn.
    manager.DrawAll(&dc, FALSE);
    const vell::PixelBuffer& pixels = dc.Pixels();

    // The first step runs level from the first "steps" point to the second one's x.
    const double first = 0.5 * std::sin(0.15) - 0.4;
    int x0 = 0, x1 = 0, y = 0, unused = 0;
    // x0 and x1 are the pixel columns of the first two step points; y is the row of the first
    // value. The second call's row is not needed.
    plot.FindDisplayById(display)->ValueToPixel(0.3, first, &x0, &y);
    plot.FindDisplayById(display)->ValueToPixel(0.9, first, &x1, &unused);
    int blue = 0, red = 0, green = 0;
    // Only exact colour matches are counted, so blended edge pixels add nothing. The thresholds
    // are minimums, not exact counts.
    for (vell::Pixel pixel : pixels.Pixels()) {
        blue += pixel == vell::ColorToPixel(RGB(0, 0, 255));
        red += pixel == vell::ColorToPixel(RGB(255, 0, 0));
        green += pixel == vell::ColorToPixel(RGB(0, 160, 0));
    }
    EXPECT_GT(blue, 300);
    EXPECT_GT(red, 150);
    EXPECT_GT(green, 300);
    // With PlotStepRight the line runs level from a point to the next point's x, so the midpoint
    // column on the first point's row must be green.
    EXPECT_EQ(pixels.At((x0 + x1) / 2, y), vell::ColorToPixel(RGB(0, 160, 0)));

    // Nothing is checked here; the PNG is written for inspection.
    vell::test::SavePicture(ImageOfPixels(pixels), "graph2d-curve-styles.png");
}

} // namespace

} // namespace graph2d
