// A solid thin curve with many points per pixel column is drawn through each column's first, lowest,
// highest and last point: the pixels must be those of a line through every point.
#include "graph2d/AxisPixelMapping.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/ToolkitDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace graph2d {

namespace {

// The curve and the reference line share this colour, so any pixel difference comes from which
// pixels are drawn, never from the colour.
constexpr COLORREF kInk = RGB(0, 0, 200);

// One drawing case: count points whose y comes from a generator given the point index and a shared
// random engine, on a Y axis of the given scale and range, at x positions from a placement
// function.
struct Series {
    const char* name;
    int count;
    // Stateful generators, such as the random walk, depend on being called once per index in
    // ascending order, which the filling loop does.
    std::function<double(int, std::mt19937&)> y;
    // The Y axis: linear [-1.2, 1.2] unless given.
    int scaleType = CGD_Axis::kScaleLinear;
    double minimum = -1.2;
    double maximum = 1.2;
    // Where point i of count lies along the X axis [0, 1]: evenly spaced forwards unless given.
    double (*x)(int i, int count) = [](int i, int count) {
        // Guards count == 1 against a division by zero and centres the single point. Example:
        // count 5, i 2 gives 2 / 4 = 0.5.
        return count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
    };
};

// Maps each (x[i], y[i]) through the display's own value-to-pixel conversion. y must have at least
// as many entries as x.
std::vector<POINT> PixelsOf(const CGD_2DGraphDisplay& display, const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<POINT> points(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        display.ValueToPixel(x[i], y[i], &points[i].x, &points[i].y);
    return points;
}

// The reference: one LineTo per point, as the curve draws when it keeps every point.
void DrawEveryPoint(CDC& dc, const std::vector<POINT>& points)
{
    // A one-pixel solid pen in the curve's style and colour, so the reference differs from the
    // curve only in which points are visited.
    CPen pen(PS_SOLID, 1, kInk);
    // The previous pen is selected back after drawing, leaving the DC as it was found.
    CPen* previous = dc.SelectObject(&pen);
    // Needs at least one point; the caller asserts that the list is not empty first.
    dc.MoveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        dc.LineTo(points[i]);
    dc.SelectObject(previous);
}

TEST(CurveColumnTest, ReducedColumnsDrawThePixelsOfEveryPoint)
{
    // The plot is 400 pixels wide, so 100000 noise points give 250 per column. The step case
    // alternates between 40, far above the 1.2 maximum, and -0.5 every 500 points. The sparse and
    // one-point cases have fewer points than columns.
    const std::vector<Series> series = {
        {"noise, 250 points per column", 100000, [](int, std::mt19937& random) {
             return std::uniform_real_distribution<double>(-1.0, 1.0)(random);
         }},
        {"random walk", 50000,
         [walk = 0.0](int, std::mt19937& random) mutable {
             walk += std::normal_distribution<double>(0.0, 0.02)(random);
             return walk;
         }},
        {"sine, slow", 20000, [](int i, std::mt19937&) { return std::sin(i / 3000.0); }},
        {"steps leaving the plot", 8000, [](int i, std::mt19937&) { return (i / 500) % 3 == 0 ? 40.0 : -0.5; }},
        {"sparse", 50, [](int i, std::mt19937&) { return std::cos(i / 4.0); }},
        {"one point", 1, [](int, std::mt19937&) { return 0.3; }},
        {"values that are not numbers or endless", 20000,
         [](int i, std::mt19937& random) {
             // Index 0 is NaN. Every 89th index is infinite, with its sign set by parity: i 89
             // gives +inf and i 178 gives -inf.
             if (i % 97 == 0)
                 return std::numeric_limits<double>::quiet_NaN();
             if (i % 89 == 0)
                 return i % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
             return std::uniform_real_distribution<double>(-1.0, 1.0)(random);
         }},
        {"reversed range", 30000,
         [](int, std::mt19937& random) { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); },
         CGD_Axis::kScaleLinear, 1.2, -1.2},
        {"logarithmic, with non-positive and missing values", 30000,
         [](int i, std::mt19937& random) {
             // NaN every 53rd point and -1 every 41st, neither of which a logarithmic axis can
             // place. The other values, 10^u for u in [-3, 3], span 0.001 to 1000 and so pass both
             // ends of the [0.01, 100] range.
             if (i % 53 == 0)
                 return std::numeric_limits<double>::quiet_NaN();
             if (i % 41 == 0)
                 return -1.0;
             return std::pow(10.0, std::uniform_real_distribution<double>(-3.0, 3.0)(random));
         },
         CGD_Axis::kScaleLogarithmic, 0.01, 100.0},
        // Backwards, so that no column is found from the x values.
        {"unsorted x", 30000,
         [](int, std::mt19937& random) { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); },
         CGD_Axis::kScaleLinear, -1.2, 1.2, [](int i, int count) { return 1.0 - static_cast<double>(i) / (count - 1); }},
        // Forwards, but with a gap that keeps the columns from being found by search.
        {"ascending x with a missing value", 30000,
         [](int, std::mt19937& random) { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); },
         CGD_Axis::kScaleLinear, -1.2, 1.2,
         [](int i, int count) {
             // Only x at index count / 3 (10000) is NaN. All other x values stay evenly spaced.
             return i == count / 3 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(i) / (count - 1);
         }},
        {"ascending x in repeated values", 30000,
         [](int, std::mt19937& random) { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); },
         CGD_Axis::kScaleLinear, -1.2, 1.2, [](int i, int count) { return static_cast<double>(i / 7) / (count / 7); }},
    };
    CGD_PenManager::ViewReference pens;
    for (const Series& s : series) {
        SCOPED_TRACE(s.name);
        // Each series is reseeded, so its values do not depend on the series before it.
        std::mt19937 random(1234);
        std::vector<double> x, y;
        for (int i = 0; i < s.count; ++i) {
            x.push_back(s.x(i, s.count));
            y.push_back(s.y(i, random));
        }
        CGD_2DGraph plot;
        // The plot spans pixels 10 to 410 by 10 to 310, inside the 420 by 320 images below.
        plot.SetPlotRect(10, 10, 410, 310);
        const int id = plot.AddNewDisplay();
        plot.FindDisplayById(id)->GetXAxis()->SetRange(0.0, 1.0);
        // Auto-ranging is switched off so that the range set next stays as given instead of
        // following the data.
        plot.FindDisplayById(id)->GetYAxis()->SetAutoRangeFlag(FALSE);
        plot.FindDisplayById(id)->GetYAxis()->SetScaleType(s.scaleType);
        plot.FindDisplayById(id)->GetYAxis()->SetRange(s.minimum, s.maximum);
        CDS_CurveMgr curves;
        curves.SetPlot(&plot);
        curves.AddCurve(new CDS_CurveObject("c", x.data(), y.data(), s.count, FALSE, id, PS_SOLID, kInk));
        const CDS_CurveObject& curve = *curves.GetAt(0);
        std::vector<double> shownX, shownY;
        // These are the points the curve displays after its scale handling, which may be fewer
        // than s.count when values are dropped.
        for (int i = 0; i < curve.GetCount(); ++i) {
            shownX.push_back(curve.PointX(i));
            shownY.push_back(curve.PointY(i));
        }
        const std::vector<POINT> points = PixelsOf(*plot.FindDisplayById(id), shownX, shownY);
        ASSERT_FALSE(points.empty());

        QImage drawn(420, 320, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        // A copy of the filled image, so both drawings start from identical white pixels.
        QImage expected = drawn.copy();
        {
            // Each DC lives in its own block, so it is gone before the images are compared.
            vell::ToolkitImageDC dc(drawn);
            curves.DrawAll(&dc, FALSE);
        }
        {
            vell::ToolkitImageDC dc(expected);
            DrawEveryPoint(dc, points);
        }
        // QImage equality compares every pixel, so one stray pixel fails the case.
        EXPECT_EQ(drawn, expected) << "toolkit DC";

        // The same comparison on the second DC implementation, which has its own line rasterising.
        vell::BitmapDC drawnBitmap(420, 320);
        vell::BitmapDC expectedBitmap(420, 320);
        curves.DrawAll(&drawnBitmap, FALSE);
        DrawEveryPoint(expectedBitmap, points);
        EXPECT_TRUE(drawnBitmap.Pixels().Pixels() == expectedBitmap.Pixels().Pixels()) << "image DC";
    }
}

TEST(CurveColumnTest, MappingTakenOnceMapsAsTheAxis)
{
    // One axis setup: side, scale type, range and plot rectangle. The cases include an empty
    // range, a zero-height plot, a range too fine for most doubles to separate, and a span whose
    // width overflows to infinity.
    struct Case {
        const char* name;
        CGD_Axis::Position position;
        int scaleType;
        double minimum;
        double maximum;
        CRect plot;
    };
    const Case cases[] = {
        {"bottom, linear", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, -2.0, 2.0, CRect(30, 20, 431, 300)},
        {"left, linear", CGD_Axis::Left, CGD_Axis::kScaleLinear, -7.5, 1e9, CRect(30, 20, 431, 300)},
        {"left, reversed", CGD_Axis::Left, CGD_Axis::kScaleLinear, 3.0, -3.0, CRect(30, 20, 431, 300)},
        {"top, decibels", CGD_Axis::Top, CGD_Axis::kScaleDecibel, -90.0, 10.0, CRect(0, 0, 777, 5)},
        {"right, logarithmic", CGD_Axis::Right, CGD_Axis::kScaleLogarithmic, 1e-3, 1e5, CRect(10, 10, 500, 333)},
        {"logarithmic from zero", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, 0.0, 10.0, CRect(10, 10, 500, 333)},
        {"empty range", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, 1.0, 1.0, CRect(10, 10, 500, 333)},
        {"flat plot", CGD_Axis::Left, CGD_Axis::kScaleLinear, 0.0, 1.0, CRect(10, 40, 500, 40)},
        {"deep zoom", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, 1.9e14, 1.9e14 + 3000.0, CRect(0, 0, 800, 600)},
        {"span past the largest double", CGD_Axis::Left, CGD_Axis::kScaleLinear, -1e308, 1e308,
         CRect(30, 20, 431, 300)},
    };
    // These eight come first in the value list, which is why the column check starts at index 8.
    const double special[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e300, -1e300,
                              std::numeric_limits<double>::denorm_min()};
    std::mt19937 random(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGD_Axis axis(c.position);
        axis.SetScaleType(c.scaleType);
        axis.SetRange(c.minimum, c.maximum);
        axis.SetPlotRect(c.plot);
        const AxisPixelMapping mapping(axis);
        std::vector<double> values(std::begin(special), std::end(special));
        // The smaller end, whichever way the range runs.
        const double low = std::min(c.minimum, c.maximum);
        // Drawn within what a double holds.
        const double span = std::clamp(std::fabs(c.maximum - c.minimum), 1.0, 5e307);
        // Random values from one span below the range to two spans above it. Example: range [-2,
        // 2] gives low -2, span 4, and draws from [-6, 6].
        for (int i = 0; i < 2000; ++i)
            values.push_back(std::uniform_real_distribution<double>(low - span, low + 2 * span)(random));
        for (const double value : values)
            ASSERT_EQ(mapping(value), axis.ValueToPixel(value)) << value;

        // Every x value from a column's first up to its column end lands in that column.
        for (int i = 0; i < 200; ++i) {
            // The first 200 random values; the special values are skipped.
            const double value = values[static_cast<size_t>(8 + i)];
            const int column = mapping(value);
            // The end is exclusive: values from value up to, but not including, end must stay in
            // this column.
            const double end = mapping.ColumnEnd(column);
            // Numbers so large that the margin spans whole columns give no column end past them.
            if (std::isnan(end) || end <= value)
                continue;
            // Points a quarter, half and almost all of the way to the column end.
            for (const double t : {0.25, 0.5, 0.999999})
                ASSERT_EQ(mapping(value + (end - value) * t), column) << value;
            // The largest double below end, the last value the column must still hold.
            ASSERT_EQ(mapping(std::nextafter(end, -std::numeric_limits<double>::infinity())), column) << value;
        }
    }
}

} // namespace

} // namespace graph2d
