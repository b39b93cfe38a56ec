// RuxGL's 2D side on a virtual window, drawing with OpenGL on Mesa's llvmpipe: the colour map with
// margins, zoom and pan, the view and export arithmetic of the engine, the primitives, curves and
// text, and a second context drawn in turn. Frames are read from the window image after Redraw and
// written as screenshots into the working directory.
#include "RUX/RuxGL/GD_OpenGLEngine.h"
#include "RUX/RuxGL/GD_OpenGLSurface.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/tests/PngFrames.h"
#include "RUX/tests/SideOnWindow.h"
#include "RUX/tests/StubEngine.h"

#include "platform/com/Com.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace vell::test::paths {
// The directory that golden images are read from.
const char* GoldenDir();
}

namespace {

// These colours are in COLORREF layout, as ColorAt returns them.
constexpr ULONG kWhite = 0x00FFFFFF;
constexpr ULONG kBlack = 0x00000000;

// Writes the frame as a screenshot and compares it with its golden image of the same name.
void ExpectGolden(const vell::PixelBuffer& frame, const std::string& name)
{
    // The screenshot is written under the bare name into the working directory, while the golden
    // image is read from GoldenDir.
    WritePng(frame, name);
    const vell::PixelBuffer golden = ReadPng(vell::test::paths::GoldenDir() + std::string("/") + name);
    // A missing golden image stops the check here, instead of counting every pixel as off.
    ASSERT_FALSE(golden.IsEmpty()) << name;
    // Mesa's two context back ends may end a line one pixel apart; anything more is a change.
    EXPECT_LE(PixelsOffGolden(frame, golden, 8), 4) << name;
}

// z is always 0 in these tests, and the colour defaults to white.
tagVertex At(double x, double y, ULONG color = kWhite)
{
    return {x, y, 0.0, color};
}

// Names the back end and gives creators that return a new RuxGL 2D side and a new RuxGL palette as
// raw interface pointers.
const BackEndOf<IVellDraw2D> kRuxGL{
    "RuxGL", [](vell::ServerModule& module) -> IVellDraw2D* { return new ruxgl::GD_VellDraw2D(module); },
    [](vell::ServerModule& module) -> IVellDrawPalette* { return new ruxgl::GD_OpenGLPalette(module); }};

// A 2D side initialised on a virtual window of its own, with the default palette.
class Side2D : public SideOnWindow<IVellDraw2D> {
public:
    // The palette gets its default ramp before the side is initialised, and it is handed to the
    // side afterwards. The result of Initialize is kept so that each test can assert on it.
    Side2D(int width, int height) : SideOnWindow(kRuxGL, width, height)
    {
        palette->CreatePalette();
        initialized = side->Initialize(vell::handles::HandleToLong(window));
        side->SetPalette(palette.get());
    }

    // Both accessors cast down to RuxGL's classes, so they hold only for a side made by kRuxGL.
    ruxgl::GD_VellDraw2D& Impl() const { return *static_cast<ruxgl::GD_VellDraw2D*>(side.get()); }
    ruxgl::GD_OpenGLEngine& Engine() const { return *static_cast<ruxgl::GD_OpenGLEngine*>(Impl().Engine()); }
    // Whole window as data (0, 0)-(width, height), no margins: data x, y is window pixel x, y up.
    // Clearing without a surface shows the data range, so that is set too.
    void MapPixels(int width, int height)
    {
        side->SetDataRange(At(0, 0), At(width, height));
        // A zero clipping rectangle leaves no margins, and Update follows the clipping change
        // before the view is set.
        side->SetClippingRect({0, 0, 0, 0});
        side->Update(0);
        // The view runs from the top-left corner (0, height) to the bottom-right corner (width,
        // 0).
        side->SetViewRect(At(0, height), At(width, 0));
    }

    HRESULT initialized = E_FAIL;
};

ULONG Ramp(ULONG index)
{
    return rux::VellDrawPalette::DefaultRampColor(index);
}

// 4 columns x 3 rows over (0, 0)-(3, 2), values 0..11 column by column (value = 3 * column + row)
// mapped onto 0..11, in a plot area with margins left 40, top 15, right 50, bottom 40, cleared.
HRESULT ShowColourMap4x3(IVellDraw2D& side, ULONG background)
{
    // After the clipping change comes an Update, the same order MapPixels and the other tests
    // keep.
    side.SetClippingRect({40, 15, 50, 40});
    side.Update(0);
    side.SetBackgroundColor(background);
    std::vector<double> matrix(12);
    for (int i = 0; i < 12; ++i)
        matrix[i] = i;
    side.SetDataRange(At(0, 0), At(3, 2));
    // The rectangle is given as top 2, bottom 0, left 0, right 3, matching the data range. The
    // values 0 and 11 are mapped to the ends of the palette. The row count 3 comes before the
    // column count 4.
    const HRESULT created = side.CreateSurface(matrix.data(), {2.0, 0.0, 0.0, 3.0}, 0.0, 11.0, 3, 4, nullptr, 0);
    side.ClearLayout();
    return created;
}

TEST(RuxGL2DTest, ColourMapFillsThePlotAreaInsideTheMarginsAndFollowsZoomAndPan)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    ASSERT_EQ(ShowColourMap4x3(side, kWhite), S_OK);
    vell::PixelBuffer frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_colour_map.png");

    // Every cell centre shows its value's ramp colour; the margins show the background.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            POINT p{};
            int inRange = 0;
            // Cells on the data range's edge are half cut: probe them a little inside.
            side.DataToScreen(&p, At(column + (column == 3 ? -0.1 : 0.1), row + (row == 2 ? -0.1 : 0.1)), &inRange);
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            const double value = 3 * column + row;
            // A value v takes palette index v / 11 * 1023, truncated. For example, cell (2, 1) has
            // value 7, which gives 7161 / 11 = 651.
            EXPECT_EQ(ColorAt(frame, p.x, p.y), Ramp(static_cast<ULONG>(value / 11.0 * 1023)));
        }
    }
    // One probe goes in each margin: left, top, right and bottom.
    EXPECT_EQ(ColorAt(frame, 20, 150), kWhite);
    EXPECT_EQ(ColorAt(frame, 200, 5), kWhite);
    EXPECT_EQ(ColorAt(frame, 380, 150), kWhite);
    EXPECT_EQ(ColorAt(frame, 200, 290), kWhite);

    // Zoomed onto column 2..3, rows 1..2, then panned beyond the right edge: kept inside the data.
    side.SetViewRect(At(2, 2), At(3, 1));
    side.ClearLayout();
    frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_colour_map_zoomed.png");
    EXPECT_EQ(ColorAt(frame, 41, 16), Ramp(static_cast<ULONG>(8.0 / 11 * 1023)));
    EXPECT_EQ(ColorAt(frame, 349, 259), Ramp(static_cast<ULONG>(10.0 / 11 * 1023)));
    // A view that reaches past x = 3 is moved back inside the data and keeps its width of 1,
    // giving (2, 1)-(3, 2).
    side.SetViewRect(At(2.5, 2), At(3.5, 1));
    tagVertex low{};
    tagVertex high{};
    side.GetVisibleRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.x, low.y, high.x, high.y), std::make_tuple(2.0, 1.0, 3.0, 2.0));
    // The screen range adds the margins in data units. The plot area is 400 - 40 - 50 = 310 pixels
    // for one unit of x, so the left edge lies 40/310 below 2. It is 300 - 15 - 40 = 245 pixels
    // high, so the top lies 15/245 above 2.
    side.GetScreenRange(&low, &high);
    EXPECT_NEAR(low.x, 2.0 - 40.0 / 310, 1e-12);
    EXPECT_NEAR(high.y, 2.0 + 15.0 / 245, 1e-12);
}

TEST(RuxGL2DTest, ViewIsKeptInsideTheDataRangeAndExportsFixTheLayout)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    tagVertex begin{};
    tagVertex end{};
    // Before any data range is set, the view is held to the unit square, so asking for (3, 4)-(5,
    // 6) gives (0, 1)-(1, 0).
    side.SetViewRect(At(3, 4), At(5, 6));
    side.GetViewRect(&begin, &end);
    EXPECT_EQ(std::make_tuple(begin.x, begin.y, end.x, end.y), std::make_tuple(0.0, 1.0, 1.0, 0.0));

    std::vector<double> matrix(64 * 32, 0.5);
    side.SetDataRange(At(0, 0), At(10, 10));
    // The surface sets the data range's z to its minimum and maximum, -5 and 7.
    ASSERT_EQ(side.CreateSurface(matrix.data(), {10, 0, 0, 10}, -5.0, 7.0, 32, 64, nullptr, 0), S_OK);
    tagVertex low{};
    tagVertex high{};
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(-5.0, 7.0));
    // A view 4 units wide past the top-right corner is shifted back to (6, 6)-(10, 10) at the same
    // size. A view larger than the data shrinks to the whole range.
    side.SetViewRect(At(8, 8), At(12, 12));
    side.GetViewRect(&begin, &end);
    EXPECT_EQ(std::make_tuple(begin.x, begin.y, end.x, end.y), std::make_tuple(6.0, 10.0, 10.0, 6.0));
    side.SetViewRect(At(-5, -5), At(20, 20));
    side.GetViewRect(&begin, &end);
    EXPECT_EQ(std::make_tuple(begin.x, begin.y, end.x, end.y), std::make_tuple(0.0, 10.0, 10.0, 0.0));

    const auto windowSize = [&] {
        const RECT r = view.Engine().WindowRect();
        return std::make_tuple(r.right - r.left, r.bottom - r.top);
    };
    // With flag 1 the engine's window takes a size for the export: for 150 by 600 it comes out at
    // the surface's 64 by 32, and for 300 by 600 it is 600 wide and 300 high. Flag -1 then hands
    // out the bitmap at that size and puts the window back to 400 by 300.
    LONG bitmap = 0;
    EXPECT_EQ(side.ExportBitmap(&bitmap, 1, 150, 600), S_OK);
    EXPECT_EQ(windowSize(), std::make_tuple(64, 32));
    EXPECT_EQ(side.ExportBitmap(&bitmap, 1, 300, 600), S_OK);
    EXPECT_EQ(windowSize(), std::make_tuple(600, 300));
    EXPECT_EQ(side.ExportBitmap(&bitmap, -1, 0, 0), S_OK);
    BITMAP header{};
    // GetObject answers 0 when the value names no bitmap.
    ASSERT_NE(GetObject(vell::handles::BitmapFromLong(bitmap), sizeof(header), &header), 0);
    EXPECT_EQ(std::make_tuple(header.bmWidth, header.bmHeight), std::make_tuple(600, 300));
    DeleteObject(vell::handles::BitmapFromLong(bitmap));
    EXPECT_EQ(windowSize(), std::make_tuple(400, 300));

    LONG metafile = 0;
    // A metafile export with flag 0 and no size hands out nothing, and the value stays 0.
    EXPECT_EQ(side.ExportEMF(&metafile, 0, 0, 0), S_OK);
    EXPECT_EQ(metafile, 0);

    // Destroying the surface puts z back to 0..1, while the surface pixel dimensions remain 64 by
    // 32.
    side.DestroySurface();
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(0.0, 1.0));
    ULONG xdim = 0;
    ULONG ydim = 0;
    side.GetSurfacePixelDimensions(&xdim, &ydim);
    EXPECT_EQ(std::make_tuple(xdim, ydim), std::make_tuple(64u, 32u));
}

TEST(RuxGL2DTest, SurfaceOfOneColumnOrAPlotAreaWithoutWidthDrawsNothing)
{
    Side2D view(100, 80);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    // On a black background, any pixel that is drawn shows up in CountNot.
    side.SetBackgroundColor(kBlack);
    std::vector<double> column(5, 1.0);
    // The data range has no width, and the surface is 5 rows of one column. Creation only has to
    // answer a success code, and the frame stays black.
    side.SetDataRange(At(0, 0), At(0, 4));
    EXPECT_TRUE(SUCCEEDED(side.CreateSurface(column.data(), {4, 0, 0, 0}, 0.0, 1.0, 5, 1, nullptr, 0)));
    side.ClearLayout();
    EXPECT_EQ(CountNot(view.Frame(), kBlack), 0);

    std::vector<double> grid(4, 1.0);
    side.DestroySurface();
    side.SetDataRange(At(0, 0), At(1, 1));
    // Margins of 60 on the left and 40 on the right use up the whole 100-pixel width, leaving a
    // plot area of no width.
    side.SetClippingRect({60, 0, 40, 0});
    side.Update(0);
    EXPECT_TRUE(SUCCEEDED(side.CreateSurface(grid.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0)));
    side.ClearLayout();
    EXPECT_EQ(CountNot(view.Frame(), kBlack), 0);
}

TEST(RuxGL2DTest, FilledRectanglesStepByTheirTransparency)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(400, 300);
    side.SetBackgroundColor(kBlack);
    // Data units equal pixels, so the rectangle spans 6 pixels each way, 36 in all. A transparency
    // of 3 takes every third pixel in each direction, 2 by 2 = 4, and a transparency of 0 counts
    // as 1.
    struct Row {
        const char* name;
        ULONG mode, transparency;
        int lit;
    } rows[] = {
        {"every pixel", 0, 1, 36},
        {"every third pixel", 0, 3, 4},
        {"a step of 0 takes every pixel", 0, 0, 36},
        {"mode 3 draws nothing", 3, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        side.ClearLayout();
        EXPECT_EQ(side.DrawFilledRect(At(10.5, 16.5), At(16.5, 10.5), row.mode, row.transparency, 0), S_OK);
        EXPECT_EQ(CountNot(view.Frame(), kBlack), row.lit);
    }
    // Mode 1 with a transparency of 0 only has to draw something.
    side.ClearLayout();
    EXPECT_EQ(side.DrawFilledRect(At(10.5, 16.5), At(16.5, 10.5), 1, 0, 0), S_OK);
    EXPECT_GT(CountNot(view.Frame(), kBlack), 0);
}

TEST(RuxGL2DTest, PolyLineIsCutAtThePlotAreaWhateverItsClipping)
{
    Side2D view(200, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    // Margins of 50 on each side leave pixels 50..149 for the data 0..100, while the line runs
    // from x = -50 to 150, past both edges.
    side.SetClippingRect({50, 0, 50, 0});
    side.Update(0);
    side.SetDataRange(At(0, 0), At(100, 100));
    side.SetBackgroundColor(kBlack);
    side.ClearLayout();
    tagVertex line[] = {At(-50, 50.5), At(150, 50.5)};
    // The last argument 0 asks for no clipping, yet the margins stay black. Data y 50.5 falls in
    // pixel row 49, because y counts up from the bottom of the 100-pixel window.
    side.PolyLine(line, 2, kWhite, 0);
    const vell::PixelBuffer frame = view.Frame();
    EXPECT_EQ(ColorAt(frame, 20, 49), kBlack);
    EXPECT_EQ(ColorAt(frame, 100, 49), kWhite);
    EXPECT_EQ(ColorAt(frame, 180, 49), kBlack);
}

TEST(RuxGL2DTest, UpdateOfAnEmptyWindowLeavesTheEngineAlone)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    const RECT before = view.Engine().WindowRect();
    // A window shrunk to nothing makes Update answer S_FALSE and leaves the engine's window
    // rectangle as it was.
    ASSERT_TRUE(vell::SetVirtualWindowSize(view.window, 0, 0));
    EXPECT_EQ(view.side->Update(0), S_FALSE);
    const RECT after = view.Engine().WindowRect();
    EXPECT_EQ(std::make_tuple(after.right, after.bottom), std::make_tuple(before.right, before.bottom));
}

TEST(RuxGL2DTest, CanvasMapsTheOriginToItsPixelAndBack)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    side.SetClippingRect({40, 15, 50, 40});
    side.Update(0);
    // The view maps one data unit to one pixel of the 310 by 245 plot area. The origin therefore
    // lands on the plot's bottom-left pixel: x = 40 from the left margin, and y = 300 - 40 = 260
    // from the bottom margin.
    side.SetViewRect(At(0, 245), At(310, 0));
    POINT p{};
    int inRange = 0;
    side.DataToScreen(&p, At(0, 0), &inRange);
    EXPECT_EQ(std::make_tuple(p.x, p.y, inRange), std::make_tuple(40, 260, 1));
    tagVertex v{};
    side.ScreenToData({40, 260}, &v, &inRange);
    // Mapping back gives the origin, and z, having no value to report, comes back as
    // kVellDrawNoValue.
    EXPECT_EQ(std::make_tuple(v.x, v.y, v.z), std::make_tuple(0.0, 0.0, kVellDrawNoValue));
}

TEST(RuxGL2DTest, OverlaysCurvesBitmapsAndTextDrawOverTheColourMap)
{
    Side2D view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    ASSERT_EQ(ShowColourMap4x3(side, 0x00303030), S_OK);

    // The overlays draw in their vertices' colours. The golden image holds the whole result, and
    // the probes below check only the bitmaps, a marker and the circle.
    side.DrawLine(At(-1, -1, 0x0000FFFF), At(4, 3, 0x0000FFFF), 1);
    side.DrawLine(At(-1, 3, 0x00FF00FF), At(4, -1, 0x00FF00FF), 0);
    side.DrawFilledRect(At(0.2, 1.8, kWhite), At(0.8, 1.2, kWhite), 1, 4, 1);
    side.DrawFilledRect(At(2.2, 0.8, kBlack), At(2.8, 0.2, kBlack), 0, 2, 1);
    side.DrawCircle(At(1.5, 1.0, kBlack), 20.0);

    // A red 32-bit bitmap is placed at one point with DrawBitmap2, and a blue 24-bit bitmap is
    // fitted between two corners with DrawBitmap.
    vell::PixelBuffer pixels32(16, 16, vell::ColorToPixel(RGB(255, 0, 0)));
    const HBITMAP bitmap32 = vell::CreateBitmapFromPixels(pixels32, 32);
    vell::PixelBuffer pixels24(16, 16, vell::ColorToPixel(RGB(0, 0, 255)));
    const HBITMAP bitmap24 = vell::CreateBitmapFromPixels(pixels24, 24);
    side.DrawBitmap2(At(0.05, 0.6), 0, vell::handles::HandleToLong(bitmap32), 1);
    side.DrawBitmap(At(2.6, 0.6), At(2.9, 0.3), 0, vell::handles::HandleToLong(bitmap24), 1);

    tagVertex curve[] = {At(0, 0.5, kWhite), At(1, 1.5, kWhite), At(2, 0.5, kWhite), At(3, 1.5, kWhite)};
    side.DrawCurve(curve, 4, kWhite, 2, 2, 1);
    tagVertex stars[] = {At(0.5, 0.2), At(1.5, 0.2)};
    side.DrawCurve(stars, 2, 0x0000FF00, 3, 6, 1);
    tagVertex triangles[] = {At(2.5, 1.9), At(2.9, 1.9)};
    side.DrawCurve(triangles, 2, kBlack, 1, 5, 1);
    side.DrawCurve(triangles, 2, kBlack, 0, 3, 1);

    const vell::Bstr text("Level 42");
    side.DrawString2(text, At(0.1, 2.0, kWhite), 0, 0);
    side.DrawString(text, At(1.0, 1.0, kWhite), At(2.0, 0.0), 0, 0);
    const vell::PixelBuffer frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_overlays.png");

    POINT p{};
    int inRange = 0;
    side.DataToScreen(&p, At(0.05, 0.6), &inRange);
    // The probe 8 pixels right and down from DrawBitmap2's point is expected inside the 16 by 16
    // red square, so that point is taken as the bitmap's top-left corner.
    EXPECT_EQ(ColorAt(frame, p.x + 8, p.y + 8), 0x000000FFu) << "32-bit bitmap";
    side.DataToScreen(&p, At(2.75, 0.45), &inRange);
    EXPECT_EQ(ColorAt(frame, p.x, p.y), 0x00FF0000u) << "24-bit bitmap";
    side.DataToScreen(&p, At(1, 1.5), &inRange);
    EXPECT_EQ(ColorAt(frame, p.x, p.y), kWhite) << "square marker";
    side.DataToScreen(&p, At(1.5, 1.1), &inRange);
    EXPECT_EQ(ColorAt(frame, p.x, p.y), kBlack) << "circle";

    // The exported bitmap holds the same picture.
    LONG exported = 0;
    // Flag 0 exports at the window's size, with no preparing call first.
    ASSERT_EQ(side.ExportBitmap(&exported, 0, 0, 0), S_OK);
    const auto data = vell::BitmapOf(vell::handles::BitmapFromLong(exported));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pixels, frame);
    DeleteObject(vell::handles::BitmapFromLong(exported));
}

TEST(RuxGL2DTest, SecondContextDrawnInTurnKeepsItsOwnPicture)
{
    Side2D view(120, 90);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;

    // A second window with its own double-buffered OpenGL context is cleared to green in each
    // round, in between the 2D side's calls.
    HWND other = vell::CreateVirtualWindow(120, 90);
    HDC otherDc = GetDC(other);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    ASSERT_TRUE(SetPixelFormat(otherDc, ChoosePixelFormat(otherDc, &descriptor), &descriptor));
    HGLRC otherContext = wglCreateContext(otherDc);
    ASSERT_NE(otherContext, nullptr);

    for (int round = 0; round < 2; ++round) {
        side.SetBackgroundColor(0x000000FF);
        side.ClearLayout();
        wglMakeCurrent(otherDc, otherContext);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The 2D side makes its own context current before drawing.
        side.DrawLine(At(0, 0.5), At(1, 0.5), 0);
        // The other context is made current again before its buffers are swapped, because the 2D
        // side's draw switched contexts.
        wglMakeCurrent(otherDc, otherContext);
        SwapBuffers(otherDc);
        // Two rounds check that going back and forth between the contexts keeps working.
        EXPECT_EQ(side.Redraw(), S_OK);
    }
    const vell::PixelBuffer mine = vell::VirtualWindowImage(view.window);
    const vell::PixelBuffer theirs = vell::VirtualWindowImage(other);
    // The 2D window keeps its red background with a line drawn on it. The other window is green
    // everywhere, so none of the side's drawing reached it.
    EXPECT_EQ(ColorAt(mine, 5, 5), 0x000000FFu);
    EXPECT_EQ(CountNot(theirs, 0x0000FF00), 0);
    EXPECT_GT(CountNot(mine, 0x000000FF), 0);

    // The other context stops being current before it, its DC and its window are released.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(otherContext);
    ReleaseDC(other, otherDc);
    DestroyWindow(other);
}

TEST(RuxGL2DTest, ValuesOutsideTheRangeTakeTheNearestEndOfThePalette)
{
    Side2D view(200, 200);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    // Column 0: 2.0 (row 0), -1.0 (row 1); column 1: NaN, 1.0.
    std::vector<double> matrix = {2.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0};
    side.SetDataRange(At(0, 0), At(1, 1));
    ASSERT_TRUE(SUCCEEDED(side.CreateSurface(matrix.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0)));
    side.ClearLayout();
    const vell::PixelBuffer frame = view.Frame();
    // Each cell is probed near its centre. Column 0 is at x 0.2 and column 1 at 0.8, while row 0
    // is at y 0.2 and row 1 at 0.8.
    const auto probe = [&](double x, double y) {
        POINT p{};
        int inRange = 0;
        side.DataToScreen(&p, At(x, y), &inRange);
        return ColorAt(frame, p.x, p.y);
    };
    // Values are clamped to the palette. The value 2.0, above the maximum 1.0, takes the last
    // entry, and -1.0 takes the first. NaN takes the first entry too.
    EXPECT_EQ(probe(0.2, 0.2), Ramp(1023)) << "above the maximum";
    EXPECT_EQ(probe(0.2, 0.8), Ramp(0)) << "below the minimum";
    EXPECT_EQ(probe(0.8, 0.2), Ramp(0)) << "NaN";
    EXPECT_EQ(probe(0.8, 0.8), Ramp(1023)) << "the maximum";

    // ShowSurface(0) hides the surface and leaves a black frame. A non-zero value, here 5, shows
    // the surface again exactly as before.
    side.ShowSurface(0);
    side.ClearLayout();
    EXPECT_EQ(CountNot(view.Frame(), kBlack), 0);
    side.ShowSurface(5);
    side.ClearLayout();
    EXPECT_EQ(view.Frame(), frame);
}

// This allocator always fails, so that surface creation meets an out-of-memory.
void* FailAllocation(std::size_t)
{
    return nullptr;
}

TEST(RuxGL2DTest, SurfaceImagesTakeNamesOfTheirOwnAndAFailedAllocationBuildsNothing)
{
    Side2D view(64, 64);
    ASSERT_EQ(view.initialized, S_OK);
    view.side->ClearLayout(); // makes the 2D context current
    // The stub engine counts the surfaces added to it, which shows whether a failed creation
    // registered anything.
    rux::test::StubEngine engine;
    std::vector<double> matrix(300 * 10, 0.5);
    const tagDoubleRect rect{1, 0, 0, 1};

    // With every allocation failing, creation answers E_OUTOFMEMORY and leaves no texture names,
    // no display list and nothing added to the engine.
    vell::ComPtr<ruxgl::GD_OpenGLSurface> failing(new ruxgl::GD_OpenGLSurface(view.module, &FailAllocation));
    EXPECT_EQ(
        failing->CreateSurface(&engine, matrix.data(), rect, 0, 1, 10, 300, view.palette.get(), nullptr, nullptr, 0),
        E_OUTOFMEMORY);
    EXPECT_TRUE(failing->TextureNames().empty());
    EXPECT_EQ(failing->DisplayList(), 0u);
    EXPECT_EQ(engine.surfacesAdded, 0);

    vell::ComPtr<ruxgl::GD_OpenGLSurface> first(new ruxgl::GD_OpenGLSurface(view.module));
    vell::ComPtr<ruxgl::GD_OpenGLSurface> second(new ruxgl::GD_OpenGLSurface(view.module));
    // Two surfaces of 10 rows by 300 columns are built on the same context.
    ASSERT_EQ(first->CreateSurface(&engine, matrix.data(), rect, 0, 1, 10, 300, nullptr, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(second->CreateSurface(&engine, matrix.data(), rect, 0, 1, 10, 300, nullptr, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(engine.surfacesAdded, 2);
    ULONG x = 0;
    ULONG y = 0;
    ULONG z = 1;
    // GetXYZdims reports 300 by 10 and overwrites z with 0.
    first->GetXYZdims(&x, &y, &z);
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(300u, 10u, 0u));
    // Each surface holds two texture names, and neither of them is used by the other surface. Both
    // display lists are non-zero, differ from each other and lie outside 2000..2255.
    ASSERT_EQ(first->TextureNames().size(), 2u);
    for (unsigned int name : first->TextureNames())
        EXPECT_EQ(std::count(second->TextureNames().begin(), second->TextureNames().end(), name), 0);
    for (unsigned int list : {first->DisplayList(), second->DisplayList()}) {
        EXPECT_NE(list, 0u);
        EXPECT_FALSE(list >= 2000 && list <= 2255) << list;
    }
    EXPECT_NE(first->DisplayList(), second->DisplayList());
    first->DestroySurface();
    second->DestroySurface();
}

TEST(RuxGL2DTest, SurfaceRebuiltWithoutDestroyShowsTheNewImage)
{
    Side2D view(100, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    side.SetDataRange(At(0, 0), At(1, 1));
    std::vector<double> low(4, 0.0);
    std::vector<double> high(4, 1.0);
    // The second CreateSurface, without a DestroySurface in between, replaces the first. Every
    // value is then 1.0, the maximum, so the centre shows the palette's last entry.
    side.CreateSurface(low.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0);
    side.CreateSurface(high.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0);
    side.ClearLayout();
    EXPECT_EQ(ColorAt(view.Frame(), 50, 50), Ramp(1023));
}

TEST(RuxGL2DTest, InvertedRectangleTurnsTheClearedPictureAround)
{
    Side2D view(100, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(100, 100);
    side.SetBackgroundColor(kWhite);
    side.ClearLayout();
    // This line at pixel row 9 is gone from the frame, because the inverting rectangle works on a
    // freshly cleared picture.
    side.DrawLine(At(0, 90.5, kBlack), At(100, 90.5, kBlack), 0);
    // Mode 2 inverts the pixels under the rectangle, so the white background turns black inside it
    // and stays white outside.
    EXPECT_EQ(side.DrawFilledRect(At(20, 80, kBlack), At(60, 40, kBlack), 2, 1, 0), S_OK);
    const vell::PixelBuffer frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_inverted_rect.png");
    EXPECT_EQ(ColorAt(frame, 40, 40), kBlack) << "white turns black";
    EXPECT_EQ(ColorAt(frame, 80, 40), kWhite) << "outside stays";
    EXPECT_EQ(ColorAt(frame, 50, 9), kWhite) << "the picture was cleared first";
}

TEST(RuxGL2DTest, BitmapsOfEveryDepthDrawInTheirColours)
{
    Side2D view(120, 60);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(120, 60);
    side.SetBackgroundColor(0x00808080);
    side.ClearLayout();
    struct Row {
        const char* name;
        WORD bits;
        COLORREF color;
        double x;
    } rows[] = {
        {"1 bit", 1, RGB(255, 255, 255), 10},
        {"24 bits", 24, RGB(0, 0, 255), 50},
        {"32 bits", 32, RGB(255, 0, 0), 90},
    };
    std::vector<HBITMAP> bitmaps;
    for (const Row& row : rows) {
        // Each bitmap is 20 by 20 in one colour, at a depth of 1, 24 or 32 bits, and the 1-bit
        // bitmap is white.
        const vell::PixelBuffer pixels(20, 20, vell::ColorToPixel(row.color));
        bitmaps.push_back(vell::CreateBitmapFromPixels(pixels, row.bits));
        side.DrawBitmap2(At(row.x, 40), 0, vell::handles::HandleToLong(bitmaps.back()), 0);
    }
    const vell::PixelBuffer frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_bitmaps.png");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Data y 40 is pixel row 20 in a 60-high window. The probe at row 30, 10 pixels to the
        // right, lies inside the bitmap only if its anchor is the top-left corner.
        EXPECT_EQ(ColorAt(frame, static_cast<int>(row.x) + 10, 30), row.color);
    }
    for (HBITMAP bitmap : bitmaps)
        DeleteObject(bitmap);
}

// Copies four bytes from any offset, so record fields need no alignment.
DWORD RecordWord(const std::vector<BYTE>& bytes, std::size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

TEST(RuxGL2DTest, ExportsHoldThePictureOfAnOddWidthWindow)
{
    // An odd width of 401 makes each 24-bit row 1203 bytes, which is padded to 1204.
    Side2D view(401, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    ASSERT_EQ(ShowColourMap4x3(side, kBlack), S_OK);
    tagVertex curve[] = {At(0, 0), At(3, 2)};
    side.DrawCurve(curve, 2, kWhite, 2, 4, 0);
    const vell::PixelBuffer frame = view.Frame();

    LONG exported = 0;
    ASSERT_EQ(side.ExportBitmap(&exported, 0, 0, 0), S_OK);
    const auto data = vell::BitmapOf(vell::handles::BitmapFromLong(exported));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pixels, frame);
    DeleteObject(vell::handles::BitmapFromLong(exported));

    // The metafile export renders at the size asked for and holds that picture as one bitmap of
    // 24-bit rows padded to 4 bytes.
    LONG metafile = 0;
    // As with ExportBitmap, flag 1 with height 300 and width 401 sets up the export, and flag -1
    // finishes it and hands out the metafile.
    ASSERT_EQ(side.ExportEMF(&metafile, 1, 300, 401), S_OK);
    side.ExportEMF(&metafile, -1, 0, 0);
    const HENHMETAFILE handle = vell::handles::MetafileFromLong(metafile);
    ASSERT_NE(handle, nullptr);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(handle, 0, nullptr));
    ASSERT_EQ(GetEnhMetaFileBits(handle, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    std::vector<DWORD> pictures;
    std::size_t bits = 0;
    // Walks the records by their type and size words. A zero size stops the walk, because the
    // offset would otherwise never advance.
    for (std::size_t offset = 0; offset + 8 <= bytes.size();) {
        const DWORD type = RecordWord(bytes, offset);
        const DWORD size = RecordWord(bytes, offset + 4);
        if (type == EMR_STRETCHDIBITS) {
            pictures.push_back(RecordWord(bytes, offset + 40)); // cxSrc
            pictures.push_back(RecordWord(bytes, offset + 44)); // cySrc
            pictures.push_back(RecordWord(bytes, offset + 60)); // cbBitsSrc
            bits = offset + RecordWord(bytes, offset + 56); // offBitsSrc
        }
        if (size == 0)
            break;
        offset += size;
    }
    // There is exactly one stretch record: 401 by 300 source pixels, 1204 bytes per row for 300
    // rows.
    ASSERT_EQ(pictures, (std::vector<DWORD>{401, 300, 1204 * 300}));
    // Bottom-up rows of blue, green, red: the frame's pixels.
    int differing = 0;
    // Row 0 of the bits is the bottom row, so it is compared with frame row 299 - row.
    for (int row = 0; row < 300; ++row) {
        for (int x = 0; x < 401; ++x) {
            const BYTE* bgr = bytes.data() + bits + static_cast<std::size_t>(row) * 1204 + 3 * x;
            differing += RGB(bgr[2], bgr[1], bgr[0]) != ColorAt(frame, x, 299 - row);
        }
    }
    EXPECT_EQ(differing, 0);
    DeleteEnhMetaFile(handle);
}

TEST(RuxGL2DTest, ServerCreatedByClassIdDrawsItsColourMapWithTheEntrysPalette)
{
    vell::ComPtr<IClassFactory> factory;
    // The route through the class factory. The side comes from the entry and draws with the
    // entry's palette, since the test sets none.
    ASSERT_EQ(ruxgl::GetClassObject(ruxgl::CLSID_GD_VellDraw, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf()),
              S_OK);
    vell::ComPtr<IVellDraw> entry;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IVellDraw, entry.ReleaseAndGetVoidAddressOf()), S_OK);
    ASSERT_EQ(entry->Initialize(), S_OK);
    vell::ComPtr<IVellDraw2D> side;
    ASSERT_EQ(entry->GetVellDraw2D(side.ReleaseAndGetAddressOf()), S_OK);

    const HWND window = vell::CreateVirtualWindow(400, 300);
    ASSERT_EQ(side->Initialize(vell::handles::HandleToLong(window)), S_OK);
    ASSERT_EQ(ShowColourMap4x3(*side, kWhite), S_OK);
    EXPECT_EQ(side->Redraw(), S_OK);
    const vell::PixelBuffer frame = vell::VirtualWindowImage(window);
    POINT p{};
    int inRange = 0;
    side->DataToScreen(&p, At(1, 1), &inRange);
    // Cell (1, 1) has value 4, which gives index 4 / 11 * 1023 = 372.
    EXPECT_EQ(ColorAt(frame, p.x, p.y), Ramp(static_cast<ULONG>(4.0 / 11 * 1023)));
    double value = 0.0;
    // Mapping the palette's last colour back gives the surface maximum, 11.
    side->GetScaledZValueForColor(Ramp(1023), &value);
    EXPECT_EQ(value, 11.0);

    // The entry is shut down and both references are released before the window goes.
    entry->Shutdown();
    side.Reset();
    entry.Reset();
    DestroyWindow(window);
}

TEST(RuxGL2DTest, CurvesInEveryPlotAndPointStyle)
{
    Side2D view(360, 240);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    side.SetClippingRect({20, 20, 20, 20});
    side.Update(0);
    side.SetDataRange(At(0, 0), At(7, 4));
    side.SetBackgroundColor(0x00202020);
    side.ClearLayout();
    // One row per plot style (0 at the top), one column per point style, a short zigzag each.
    const ULONG colors[] = {0x000000FF, 0x0000FF00, 0x00FFFF00, 0x00FF00FF};
    // Four plot styles by seven point styles. Each zigzag starts 0.2 into its column, and its
    // row's top is at 3.6 - plot, so the rows run down from y 3.6 to 0.6.
    for (ULONG plot = 0; plot < 4; ++plot) {
        for (ULONG point = 0; point < 7; ++point) {
            const double x = point + 0.2;
            const double y = 3.6 - plot;
            tagVertex vertices[] = {At(x, y, kWhite), At(x + 0.3, y - 0.4, kWhite), At(x + 0.6, y, kWhite)};
            EXPECT_EQ(side.DrawCurve(vertices, 3, colors[plot], plot, point, 1), S_OK);
        }
    }
    const vell::PixelBuffer frame = view.Frame();
    ExpectGolden(frame, "ruxgl2d_curves.png");
}

TEST(RuxGL2DTest, PointsOnTheVisibleRangesEdgeCountAsInside)
{
    Side2D view(100, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    // Margins of 10 on each side leave 80 by 80 pixels for the data 0..80, so one data unit is one
    // pixel.
    side.SetClippingRect({10, 10, 10, 10});
    side.Update(0);
    side.SetDataRange(At(0, 0), At(80, 80));
    side.SetBackgroundColor(kBlack);
    // A point exactly on the right edge, x = 80, counts as inside and lights one pixel, while
    // 80.01 with clipping 1 draws nothing. With clipping 0 even x = 85, in the right margin,
    // draws.
    struct Row {
        const char* name;
        double x;
        LONG clipping;
        int lit;
    } rows[] = {
        {"on the right edge", 80.0, 1, 1},
        {"just beyond it", 80.01, 1, 0},
        {"beyond it, unclipped", 85.0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        side.ClearLayout();
        EXPECT_EQ(side.DrawVertex(At(row.x, 40.5), row.clipping), S_OK);
        EXPECT_EQ(CountNot(view.Frame(), kBlack), row.lit);
    }

    // Neither of these draws.
    side.ClearLayout();
    const vell::Bstr text("never shown");
    EXPECT_EQ(side.DrawString(text, At(10, 70), At(70, 10), 0, 0), S_OK);
    ULONG old = 7;
    // Both calls answer S_OK. HardCoreSetSurfacePixel leaves the caller's old value untouched, and
    // the frame stays black.
    EXPECT_EQ(side.HardCoreSetSurfacePixel(40, 40, kWhite, &old), S_OK);
    EXPECT_EQ(old, 7u);
    EXPECT_EQ(CountNot(view.Frame(), kBlack), 0);
}

} // namespace
