// A solid thin curve with many points per pixel column is drawn through each column's first, lowest,
// highest and last point: the pixels must be those of a line through every point.
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/ToolkitDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 200);

struct Series {
    const char* name;
    int count;
    std::function<double(int, std::mt19937&)> y;
};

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
    CPen pen(PS_SOLID, 1, kInk);
    CPen* previous = dc.SelectObject(&pen);
    dc.MoveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        dc.LineTo(points[i]);
    dc.SelectObject(previous);
}

TEST(CurveColumnTest, ReducedColumnsDrawThePixelsOfEveryPoint)
{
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
    };
    CGD_PenManager::ViewReference pens;
    for (const Series& s : series) {
        SCOPED_TRACE(s.name);
        std::mt19937 random(1234);
        std::vector<double> x, y;
        for (int i = 0; i < s.count; ++i) {
            x.push_back(s.count == 1 ? 0.5 : static_cast<double>(i) / (s.count - 1));
            y.push_back(s.y(i, random));
        }
        CGD_2DGraph plot;
        plot.SetPlotRect(10, 10, 410, 310);
        const int id = plot.AddNewDisplay();
        plot.FindDisplayById(id)->GetXAxis()->SetRange(0.0, 1.0);
        plot.FindDisplayById(id)->GetYAxis()->SetRange(-1.2, 1.2);
        CDS_CurveMgr curves;
        curves.SetPlot(&plot);
        curves.AddCurve(new CDS_CurveObject("c", x.data(), y.data(), s.count, FALSE, id, PS_SOLID, kInk));
        const std::vector<POINT> points = PixelsOf(*plot.FindDisplayById(id), x, y);

        QImage drawn(420, 320, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QImage expected = drawn.copy();
        {
            vell::ToolkitImageDC dc(drawn);
            curves.DrawAll(&dc, FALSE);
        }
        {
            vell::ToolkitImageDC dc(expected);
            DrawEveryPoint(dc, points);
        }
        EXPECT_EQ(drawn, expected) << "toolkit DC";

        vell::BitmapDC drawnBitmap(420, 320);
        vell::BitmapDC expectedBitmap(420, 320);
        curves.DrawAll(&drawnBitmap, FALSE);
        DrawEveryPoint(expectedBitmap, points);
        EXPECT_TRUE(drawnBitmap.Pixels().Pixels() == expectedBitmap.Pixels().Pixels()) << "image DC";
    }
}

} // namespace
