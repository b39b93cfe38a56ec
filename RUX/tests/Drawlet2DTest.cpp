// Drawlet's 2D side on a virtual window: the DirectDraw engine's view and blit arithmetic, the
// canvas's mapping, primitives, text and curves on the drawing surface and in a recorded metafile,
// and the colour-map surface. Everything is software, so pixels are exact; frames are read from the
// window image after Redraw and written as screenshots into the working directory.
#include "RUX/Drawlet/DrawletServer.h"
#include "RUX/Drawlet/GD_DirectDrawCanvas.h"
#include "RUX/Drawlet/GD_DirectDrawEngine.h"
#include "RUX/Drawlet/GD_DirectDrawSurface.h"
#include "RUX/common/ColorScale.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/tests/PngFrames.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr ULONG kWhite = 0x00FFFFFF;
constexpr ULONG kBlack = 0x00000000;
constexpr ULONG kRed = 0x000000FF;
constexpr ULONG kGreen = 0x0000FF00;
constexpr ULONG kBlue = 0x00FF0000;

tagVertex At(double x, double y, ULONG color = kWhite)
{
    return {x, y, 0.0, color};
}

ULONG Ramp(ULONG index)
{
    return rux::VellDrawPalette::DefaultRampColor(index);
}

// A Drawlet 2D side initialised on a virtual window of its own, with the default palette.
class DrawletView {
public:
    DrawletView(int width, int height)
    {
        window = vell::CreateVirtualWindow(width, height);
        side = vell::ComPtr<IVellDraw2D>(new drawlet::GD_VellDraw2D(module));
        palette = vell::ComPtr<IVellDrawPalette>(new drawlet::GD_DirectDrawPalette(module));
        palette->CreatePalette();
        side->SetPalette(palette.get());
        initialized = side->Initialize(vell::handles::HandleToLong(window));
    }
    ~DrawletView()
    {
        side->Shutdown();
        side.Reset();
        DestroyWindow(window);
    }
    DrawletView(const DrawletView&) = delete;
    DrawletView& operator=(const DrawletView&) = delete;

    drawlet::GD_VellDraw2D& Impl() const { return *static_cast<drawlet::GD_VellDraw2D*>(side.get()); }
    drawlet::CGD_DirectDraw& Engine() const { return *static_cast<drawlet::CGD_DirectDraw*>(Impl().Engine()); }
    drawlet::GD_DirectDrawCanvas& Canvas() const
    {
        return *static_cast<drawlet::GD_DirectDrawCanvas*>(Impl().Canvas());
    }
    vell::PixelBuffer Frame() const
    {
        side->Redraw();
        return vell::VirtualWindowImage(window);
    }
    // Data x, y is window pixel x, height - y, with the given margins around the plot area.
    void MapPixels(int width, int height, RECT margins = {0, 0, 0, 0})
    {
        side->SetDataRange(At(0, 0), At(width, height));
        side->SetClippingRect(margins);
        side->Update(0);
        side->SetViewRect(At(margins.left, height - margins.top), At(width - margins.right, margins.bottom));
        side->SetBackgroundColor(kBlack);
        side->ClearLayout();
    }

    vell::ServerModule module;
    HWND window = nullptr;
    vell::ComPtr<IVellDraw2D> side;
    vell::ComPtr<IVellDrawPalette> palette;
    HRESULT initialized = E_FAIL;
};

TEST(DrawletCanvasMathTest, BackgroundPixelsAndTextBoxes)
{
    EXPECT_EQ(drawlet::BackgroundPixel(0x000000FF, 32), 0x00FF0000u);
    EXPECT_EQ(drawlet::BackgroundPixel(0x000000FF, 16), 0xF800u);
    EXPECT_EQ(drawlet::BackgroundPixel(0x00FF0000, 16), 0x001Fu);
    EXPECT_EQ(drawlet::BackgroundPixel(0x0000FF00, 16), 0x07E0u);
    EXPECT_EQ(drawlet::BackgroundPixel(0x000000FF, 24), std::nullopt);

    struct Row {
        LONG escapement;
        LONG width, height, drop;
    };
    const Row rows[] = {{0, 100, 20, 0}, {900, 20, 100, 100}, {450, 84, 84, 70}, {-900, 20, 100, 100},
                        {3600, 100, 20, 0}};
    for (const Row& row : rows) {
        const drawlet::TextBox box = drawlet::TextBoxOf(row.escapement, 100, 20);
        EXPECT_EQ(std::make_tuple(box.width, box.height, box.drop), std::make_tuple(row.width, row.height, row.drop))
            << row.escapement;
    }
}

TEST(DrawletEngineMathTest, EdgeCellsFillTheStripsBesideTheWholeCells)
{
    // 10 columns over 0..9 (one data unit per cell), visible from 2.5: at 3 pixels per cell c0 = 3,
    // ex = -0.5 and the whole cells start 3 pixels in.
    const tagDoubleRect g{9.0, 0.0, 0.0, 9.0};
    const tagDoubleRect s{9.0, 0.0, 2.5, 9.0};
    const RECT cells{3, 0, 9, 9};
    const RECT screen{0, 0, 20, 27}; // 6.5 cells at 3 pixels wide, 9 at 3 pixels high
    const std::vector<drawlet::MapBlit> blits = drawlet::ColourMapBlits(s, g, 10, 10, cells, screen);
    ASSERT_GE(blits.size(), 3u);
    EXPECT_EQ(blits[0].cells.left, 4);
    EXPECT_EQ(blits[0].pixels.left, 3);
    EXPECT_EQ(blits[1].cells.left, 3);
    EXPECT_EQ(blits[1].cells.right, 4);
    EXPECT_EQ(blits[1].pixels.left, 0);
    EXPECT_EQ(blits[1].pixels.right, 3);

    // One pixel per cell or less: a single blit of the cell rectangle onto the screen rectangle.
    const RECT small{0, 0, 5, 5};
    const std::vector<drawlet::MapBlit> one = drawlet::ColourMapBlits(g, g, 10, 10, RECT{0, 0, 10, 10}, small);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].cells.right, 10);
    EXPECT_EQ(one[0].pixels.right, 5);
}

TEST(Drawlet2DTest, PartlyVisibleCellsAtTheEdgeAreBlittedInPart)
{
    // 10 columns over x 0..9, column c holding c; 6 cells shown on 18 pixels from x = 2.5: cell 3
    // fills pixels 0..2, cell 4 starts the whole cells at pixel 3.
    DrawletView view(18, 30);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    std::vector<double> matrix(20);
    for (int i = 0; i < 20; ++i)
        matrix[i] = i / 2;
    side.SetDataRange(At(0, 0), At(9, 1));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {1, 0, 0, 9}, 0.0, 9.0, 2, 10, nullptr, 0), S_OK);
    side.SetViewRect(At(2.5, 1), At(8.5, 0));
    side.ClearLayout();
    const vell::PixelBuffer frame = view.Frame();
    auto cell = [](int column) { return Ramp(rux::PaletteIndex(column, 0.0, 9.0, 1024)); };
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(ColorAt(frame, x, 15), cell(3 + x / 3)) << x;
    ASSERT_FALSE(view.Engine().LastBlits().empty());
    EXPECT_EQ(view.Engine().LastBlits()[0].cells.left, 4);
    EXPECT_EQ(view.Engine().LastBlits()[0].pixels.left, 3);
}

TEST(Drawlet2DTest, InitializeWithoutWindowFailsAndAsksNoCanvas)
{
    vell::ServerModule module;
    vell::ComPtr<IVellDraw2D> side(new drawlet::GD_VellDraw2D(module));
    EXPECT_EQ(side->Initialize(0), E_FAIL);
    EXPECT_EQ(static_cast<drawlet::GD_VellDraw2D*>(side.get())->Canvas(), nullptr);
    EXPECT_EQ(side->DrawLine(At(0, 0), At(1, 1), 0), E_UNEXPECTED);
    side->Shutdown();
}

TEST(Drawlet2DTest, WithoutDrawingSurfacePrimitivesFailAndANullPaletteLeavesTheDefault)
{
    DrawletView view(100, 80);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;

    // A null palette holds none: the next map colours itself from a default ramp of its own.
    EXPECT_EQ(side.SetPalette(nullptr), S_OK);
    EXPECT_EQ(view.Impl().HeldPalette(), nullptr);
    std::vector<double> matrix{0.0, 1.0, 0.0, 1.0};
    side.SetDataRange(At(0, 0), At(1, 1));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0), S_OK);
    tagVertex top{0.0, 1.0, 1.0, 0};
    side.HardCoreSetSurfacePixel2(&top, 0);
    EXPECT_EQ(top.color, Ramp(1023));
    double value = 0;
    side.GetScaledZValueForColor(Ramp(0), &value);
    EXPECT_EQ(value, kVellDrawNoValue);

    // After the engine has shut down the canvas has no drawing surface: nothing is drawn.
    side.Shutdown();
    EXPECT_EQ(side.DrawLine(At(0, 0, kRed), At(1, 1), 0), E_FAIL);
    EXPECT_EQ(side.DrawFilledRect(At(0, 0, kRed), At(1, 1), 0, 1, 0), E_FAIL);
    EXPECT_EQ(side.DrawVertex(At(0.5, 0.5, kRed), 0), E_FAIL);
    EXPECT_EQ(side.DrawString2(vell::Bstr("x"), At(0.5, 0.5), 0, 0), E_FAIL);
}

TEST(Drawlet2DTest, CanvasSizeMappingAndQueries)
{
    DrawletView wide(3000, 50);
    ASSERT_EQ(wide.initialized, S_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(DDSURFACEDESC);
    ASSERT_NE(wide.Canvas().DrawingSurface(), nullptr);
    wide.Canvas().DrawingSurface()->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.dwWidth, 2048u);
    EXPECT_EQ(desc.dwHeight, 50u);

    DrawletView view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    POINT p{};
    int in = -1;
    EXPECT_EQ(side.DataToScreen(&p, At(0.5, 0.5), &in), S_OK);
    EXPECT_EQ(std::make_tuple(p.x, p.y, in), std::make_tuple(200L, 150L, 1));
    // -0.7 + 0.5 cuts toward zero: pixel 0, not -1.
    side.DataToScreen(&p, At(-0.7 / 400, 0.5), &in);
    EXPECT_EQ(std::make_tuple(p.x, in), std::make_tuple(0L, 0));
    EXPECT_EQ(side.DataToScreen(nullptr, At(0, 0), &in), E_INVALIDARG);
    // A null in-range pointer is not written through.
    EXPECT_EQ(side.DataToScreen(&p, At(0.5, 0.5), nullptr), S_OK);

    // An empty update keeps the surface.
    IDirectDrawSurface* before = view.Canvas().DrawingSurface();
    EXPECT_EQ(view.Canvas().UpdateCanvas({0, 0, 0, 0}), S_OK);
    EXPECT_EQ(view.Canvas().DrawingSurface(), before);

    vell::ComPtr<IUnknown> object;
    EXPECT_EQ(view.Engine().QueryEngine(object.ReleaseAndGetAddressOf(), 0), S_OK);
    vell::ComPtr<IDirectDraw> directDraw;
    EXPECT_EQ(object->QueryInterface(IID_IDirectDraw, directDraw.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_EQ(view.Engine().QueryEngine(object.ReleaseAndGetAddressOf(), 1), S_OK);
    vell::ComPtr<IVellDrawCanvas> canvas;
    EXPECT_EQ(object->QueryInterface(IID_IVellDrawCanvas, canvas.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_EQ(canvas.get(), view.Impl().Canvas());
    IUnknown* untouched = nullptr;
    EXPECT_EQ(view.Engine().QueryEngine(&untouched, 2), S_FALSE);
    EXPECT_EQ(untouched, nullptr);

    // The background starts black and takes the screen's pixel format.
    EXPECT_EQ(view.Canvas().BackgroundValue(), 0u);
    side.SetBackgroundColor(kRed);
    EXPECT_EQ(view.Canvas().BackgroundValue(), 0x00FF0000u);
    EXPECT_EQ(ColorAt(view.Frame(), 10, 10), kRed);
}

TEST(Drawlet2DTest, MarginsExportsAndTheZRange)
{
    DrawletView view(400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;

    side.SetClippingRect({-5, 10, 0, 20});
    EXPECT_EQ(view.Impl().ClippingRect().left, 0);
    RECT offsets{};
    view.Engine().GetScreenOffset(&offsets);
    EXPECT_EQ(std::make_tuple(offsets.left, offsets.top, offsets.right, offsets.bottom),
              std::make_tuple(0L, 10L, 0L, 20L));

    // New margins remap at once, without an update.
    side.SetClippingRect({0, 0, 0, 0});
    tagVertex low{};
    tagVertex high{};
    side.GetScreenRange(&low, &high);
    const double wholeLeft = low.x;
    side.SetClippingRect({40, 0, 0, 0});
    side.GetScreenRange(&low, &high);
    EXPECT_LT(low.x, wholeLeft);

    std::vector<double> matrix(64 * 32, 0.5);
    side.SetDataRange(At(0, 0), At(10, 10));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {10, 0, 0, 10}, -5.0, 7.0, 32, 64, nullptr, 0), S_OK);
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(-5.0, 7.0));

    LONG none = 0;
    EXPECT_EQ(side.ExportBitmap(&none, 1, 150, 150), S_OK);
    RECT fixed = view.Engine().WindowRect();
    EXPECT_EQ(std::make_tuple(fixed.right, fixed.bottom), std::make_tuple(64L, 32L));
    EXPECT_EQ(side.ExportBitmap(&none, 1, 300, 400), S_OK);
    fixed = view.Engine().WindowRect();
    EXPECT_EQ(std::make_tuple(fixed.right, fixed.bottom), std::make_tuple(400L, 300L));
    LONG bitmap = 0;
    EXPECT_EQ(side.ExportBitmap(&bitmap, -1, 0, 0), S_OK);
    BITMAP info{};
    ASSERT_TRUE(GetObject(vell::handles::BitmapFromLong(bitmap), sizeof(BITMAP), &info));
    EXPECT_EQ(std::make_tuple(info.bmWidth, info.bmHeight), std::make_tuple(400L, 300L));
    DeleteObject(vell::handles::BitmapFromLong(bitmap));

    side.DestroySurface();
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(0.0, 1.0));
    EXPECT_EQ(side.ExportEMF(&none, 0, 0, 0), S_OK);
}

TEST(Drawlet2DTest, ClippedLinesPolylinesAndFillsStopAtTheirEdges)
{
    constexpr int W = 200;
    constexpr int H = 100;
    DrawletView view(W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(W, H, {10, 10, 20, 10});

    // Row 50: DrawLine reaches column W - r, PolyLine and the fill stop before it.
    side.DrawLine(At(0, H - 30, kRed), At(W, H - 30), 1);
    tagVertex line[] = {At(0, H - 40), At(W, H - 40)};
    side.PolyLine(line, 2, kGreen, 1);
    side.DrawFilledRect(At(0, H - 48, kBlue), At(W, H - 52), 0, 1, 1);
    const vell::PixelBuffer frame = view.Frame();
    WritePng(frame, "drawlet2d_clipped_edges.png");
    EXPECT_EQ(ColorAt(frame, 9, 30), kBlack);
    EXPECT_EQ(ColorAt(frame, 10, 30), kRed);
    EXPECT_EQ(ColorAt(frame, W - 20, 30), kRed);
    EXPECT_EQ(ColorAt(frame, W - 19, 30), kBlack);
    EXPECT_EQ(ColorAt(frame, 10, 40), kGreen);
    EXPECT_EQ(ColorAt(frame, W - 21, 40), kGreen);
    EXPECT_EQ(ColorAt(frame, W - 20, 40), kBlack);
    EXPECT_EQ(ColorAt(frame, 10, 50), kBlue);
    EXPECT_EQ(ColorAt(frame, W - 21, 50), kBlue);
    EXPECT_EQ(ColorAt(frame, W - 20, 50), kBlack);
}

TEST(Drawlet2DTest, GridPatternCircleAndMarkerPixels)
{
    constexpr int W = 300;
    constexpr int H = 200;
    DrawletView view(W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(W, H);

    // Mode 1 on pixels (10, 10, 20, 20) with spacing 5.
    side.DrawFilledRect(At(10, H - 10, kGreen), At(20, H - 20), 1, 5, 0);
    // Transparency 0 steps by one instead of never advancing.
    EXPECT_EQ(side.DrawFilledRect(At(30, H - 10, kRed), At(34, H - 14), 0, 0, 0), S_OK);
    // Mode 3 on 100 x 50 pixels from (100, 20): tiles 47, 47, 6 wide and 45, 5 high.
    side.DrawFilledRect(At(100, H - 20, kRed), At(200, H - 70), 3, 1, 0);
    side.DrawCircle(At(50, H - 150, kRed), 6.0);
    tagVertex marker[] = {At(250, H - 150, kGreen)};
    side.DrawCurve(marker, 1, kBlue, 0, 3, 0);
    const vell::PixelBuffer frame = view.Frame();
    WritePng(frame, "drawlet2d_fills_and_markers.png");

    for (int x : {10, 15, 20})
        EXPECT_EQ(ColorAt(frame, x, 12), kGreen) << x;
    for (int x : {11, 14, 19})
        EXPECT_EQ(ColorAt(frame, x, 12), kBlack) << x;
    for (int y : {10, 15, 20})
        EXPECT_EQ(ColorAt(frame, 12, y), kGreen) << y;
    EXPECT_EQ(ColorAt(frame, 12, 11), kBlack);

    for (int x = 30; x < 34; ++x)
        for (int y = 10; y < 14; ++y)
            EXPECT_EQ(ColorAt(frame, x, y), kRed);

    // The tile's black checkerboard half lets the background through.
    int background = 0;
    for (int x = 100; x < 200; ++x)
        for (int y = 20; y < 70; ++y)
            background += ColorAt(frame, x, y) == kBlack;
    // Half of each tile; tiles of odd width restart the checkerboard a pixel over.
    EXPECT_NEAR(background, 100 * 50 / 2, 5);
    EXPECT_EQ(ColorAt(frame, 100, 20), kBlack);
    EXPECT_NE(ColorAt(frame, 101, 20), kBlack);
    EXPECT_EQ(ColorAt(frame, 101, 20), ColorAt(frame, 148, 20));
    EXPECT_EQ(ColorAt(frame, 200, 21), kBlack);
    EXPECT_EQ(ColorAt(frame, 101, 70), kBlack);

    // The circle's box is p +- 3, filled white.
    EXPECT_EQ(ColorAt(frame, 50, 150), kWhite);
    EXPECT_EQ(ColorAt(frame, 47, 150), kRed);
    EXPECT_EQ(ColorAt(frame, 46, 150), kBlack);
    EXPECT_EQ(ColorAt(frame, 54, 150), kBlack);

    // Point style 3 at (250, 150): x 246..254 on its row, y 146..154 on its column.
    for (int d = -4; d <= 4; ++d) {
        EXPECT_NE(ColorAt(frame, 250 + d, 150), kBlack) << d;
        EXPECT_NE(ColorAt(frame, 250, 150 + d), kBlack) << d;
    }
    EXPECT_EQ(ColorAt(frame, 245, 150), kBlack);
    EXPECT_EQ(ColorAt(frame, 255, 150), kBlack);
    EXPECT_EQ(ColorAt(frame, 250, 145), kBlack);
    EXPECT_EQ(ColorAt(frame, 250, 155), kBlack);
}

// A 4 x 2 bitmap of eight colours, top row first.
constexpr ULONG kBitmapColours[8] = {kRed, kGreen, kBlue, kWhite, 0x00FFFF00, 0x0000FFFF, 0x00FF00FF, 0x00808080};

HBITMAP EightColourBitmap()
{
    vell::PixelBuffer pixels(4, 2);
    for (int i = 0; i < 8; ++i)
        pixels.At(i % 4, i / 4) = vell::ColorToPixel(kBitmapColours[i]);
    return vell::CreateBitmapFromPixels(pixels, 24);
}

int CountRecords(HENHMETAFILE metafile, DWORD type)
{
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    int count = 0;
    for (std::size_t offset = 0; offset + 8 <= bytes->size();) {
        DWORD recordType = 0;
        DWORD size = 0;
        std::memcpy(&recordType, bytes->data() + offset, 4);
        std::memcpy(&size, bytes->data() + offset + 4, 4);
        count += recordType == type;
        if (size < 8)
            break;
        offset += size;
    }
    return count;
}

struct Played {
    vell::PixelBuffer pixels;
    RECT bounds;
};

// The metafile played onto a black width x height picture over its own bounds (inclusive in the
// header), so that nothing is rescaled.
Played PlayOverItsBounds(HENHMETAFILE metafile, int width, int height)
{
    const HBITMAP target = vell::CreateBitmapFromPixels(vell::PixelBuffer(width, height));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), target);
    ENHMETAHEADER header{};
    EXPECT_GT(GetEnhMetaFileHeader(metafile, sizeof(header), &header), 0u);
    Played played{{}, RECT{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                           header.rclBounds.bottom + 1}};
    EXPECT_TRUE(PlayEnhMetaFile(memory.GetSafeHdc(), metafile, &played.bounds));
    ::SelectObject(memory.GetSafeHdc(), previous);
    played.pixels = vell::BitmapOf(target)->pixels;
    DeleteObject(target);
    return played;
}

TEST(Drawlet2DTest, BitmapsAreStretchedIntoTheirRectangleAndSqueezedIntoTheClip)
{
    constexpr int W = 200;
    constexpr int H = 100;
    DrawletView view(W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(W, H, {10, 10, 10, 10});
    const HBITMAP bitmap = EightColourBitmap();
    const LONG handle = vell::handles::HandleToLong(bitmap);

    // Pixels (20, 20)-(60, 60): each bitmap pixel becomes a 10 x 20 block.
    EXPECT_EQ(side.DrawBitmap(At(20, H - 20), At(60, H - 60), 0, handle, 0), S_OK);
    // Pixels (150, 20)-(230, 60) reach past the plot area's right edge (190): clipped, the whole
    // bitmap is squeezed into the 40 visible columns instead of being cut.
    EXPECT_EQ(side.DrawBitmap(At(150, H - 20), At(230, H - 60), 0, handle, 1), S_OK);
    // At its own size with its top-left corner at (100, 70).
    EXPECT_EQ(side.DrawBitmap2(At(100, H - 70), 0, handle, 1), S_OK);
    const vell::PixelBuffer frame = view.Frame();
    WritePng(frame, "drawlet2d_bitmaps.png");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int column = i % 4;
        const int row = i / 4;
        EXPECT_EQ(ColorAt(frame, 25 + 10 * column, 30 + 20 * row), kBitmapColours[i]);
        EXPECT_EQ(ColorAt(frame, 155 + 10 * column, 30 + 20 * row), kBitmapColours[i]);
        EXPECT_EQ(ColorAt(frame, 100 + column, 70 + row), kBitmapColours[i]);
    }
    EXPECT_EQ(ColorAt(frame, 19, 30), kBlack);
    EXPECT_EQ(ColorAt(frame, 60, 30), kBlack);
    EXPECT_EQ(ColorAt(frame, 195, 30), kBlack);
    EXPECT_EQ(ColorAt(frame, 104, 70), kBlack);

    // Recorded, the bitmap goes into the metafile as DIB bits, stretched to the same rectangle.
    LONG emf = 0;
    ASSERT_EQ(side.ExportEMF(&emf, 1, H, W), S_OK);
    EXPECT_EQ(side.DrawBitmap(At(20, H - 20), At(60, H - 60), 0, handle, 0), S_OK);
    ASSERT_EQ(side.ExportEMF(&emf, -1, 0, 0), S_OK);
    const HENHMETAFILE metafile = vell::handles::MetafileFromLong(emf);
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(CountRecords(metafile, EMR_STRETCHDIBITS), 1);
    EXPECT_EQ(CountRecords(metafile, EMR_STRETCHBLT), 0);
    const Played played = PlayOverItsBounds(metafile, W, H);
    WritePng(played.pixels, "drawlet2d_bitmap_metafile.png");
    EXPECT_EQ(ColorAt(played.pixels, 25 - played.bounds.left, 30 - played.bounds.top), kRed);
    EXPECT_EQ(ColorAt(played.pixels, 55 - played.bounds.left, 50 - played.bounds.top), kBitmapColours[7]);
    DeleteEnhMetaFile(metafile);
    DeleteObject(bitmap);
}

TEST(Drawlet2DTest, TextInAnyColourClippedLabelsAndTheDefaultFont)
{
    constexpr int W = 300;
    constexpr int H = 100;
    DrawletView view(W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(W, H, {100, 0, 0, 0});
    side.SetBackgroundColor(kWhite);
    side.ClearLayout();

    const vell::Bstr text("Label");
    tagSIZE extent{};
    EXPECT_EQ(side.GetTextExtent(text, 0, &extent), S_OK);
    EXPECT_GT(extent.cx, 10);
    EXPECT_GT(extent.cy, 5);
    // Black text in a box shows: its temporary surface is keyed on a colour the text does not use.
    EXPECT_EQ(side.DrawString(text, At(120, 90, kBlack), At(120 + extent.cx, 90 - extent.cy), 0, 0), S_OK);
    vell::PixelBuffer frame = view.Frame();
    int inBox = 0;
    for (int x = 120; x < 120 + extent.cx; ++x)
        for (int y = 10; y < 10 + extent.cy; ++y)
            inBox += ColorAt(frame, x, y) == kBlack;
    EXPECT_GT(inBox, 10);
    EXPECT_EQ(CountNot(frame, kWhite), inBox);

    // A label starting left of the plot area keeps its first characters at the area's edge.
    side.ClearLayout();
    const vell::Bstr wide("Wide label");
    side.DrawString2(wide, At(100 - 4, 50, kBlack), 0, 1);
    frame = view.Frame();
    int left = 0;
    for (int y = 0; y < H; ++y)
        left += ColorAt(frame, 99, y) != kWhite;
    EXPECT_EQ(left, 0);
    int atEdge = 0;
    for (int x = 100; x < 104; ++x)
        for (int y = 50; y < 50 + extent.cy; ++y)
            atEdge += ColorAt(frame, x, y) != kWhite;
    EXPECT_GT(atEdge, 0);

    // A null text is the empty text.
    side.ClearLayout();
    EXPECT_EQ(side.DrawString2(nullptr, At(150, 50, kBlack), 0, 0), S_OK);
    EXPECT_EQ(side.GetTextExtent(nullptr, 0, &extent), S_OK);
    EXPECT_EQ(extent.cx, 0);
    EXPECT_EQ(CountNot(view.Frame(), kWhite), 0);
}

TEST(Drawlet2DTest, ColourMapRowsPlaceholderAndPixels)
{
    DrawletView view(200, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    auto* surface = static_cast<drawlet::GD_DirectDrawSurface*>(view.Impl().Surface());

    // Pixel operations before any map fail rather than touching nothing quietly.
    ULONG old = 0;
    EXPECT_EQ(side.HardCoreSetSurfacePixel(0, 0, kRed, &old), E_FAIL);
    vell::ComPtr<IUnknown> map;
    EXPECT_EQ(surface->DrawSurface(nullptr, map.ReleaseAndGetAddressOf()), E_FAIL);

    // Height 2: row 0 (minimum) is the bottom pixel row. Values beyond the range take the ends.
    std::vector<double> matrix{0.0, 1.0, -5.0, 9.0};
    side.SetDataRange(At(0, 0), At(1, 1));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {1, 0, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0), S_OK);
    EXPECT_EQ(surface->DrawSurface(nullptr, map.ReleaseAndGetAddressOf()), S_OK);
    vell::ComPtr<IDirectDrawSurface> pixels;
    map->QueryInterface(IID_IDirectDrawSurface, pixels.ReleaseAndGetVoidAddressOf());
    HDC dc = nullptr;
    ASSERT_EQ(pixels->GetDC(&dc), DD_OK);
    CDC* image = CDC::FromHandle(dc);
    EXPECT_EQ(image->GetPixel(0, 1), Ramp(0));
    EXPECT_EQ(image->GetPixel(0, 0), Ramp(1023));
    EXPECT_EQ(image->GetPixel(1, 1), Ramp(0));
    EXPECT_EQ(image->GetPixel(1, 0), Ramp(1023));
    pixels->ReleaseDC(dc);

    // A vertex on the right edge is inside; left of it is not.
    tagVertex edge{1.0, 0.5, 1.0, 0};
    EXPECT_EQ(side.HardCoreSetSurfacePixel2(&edge, 0), S_OK);
    EXPECT_EQ(edge.color, Ramp(1023));
    tagVertex outside{-0.1, 0.5, 1.0, 0};
    side.HardCoreSetSurfacePixel2(&outside, 0);
    EXPECT_EQ(outside.color, 0xFFFFFFFFu);

    // Minimum = maximum: entry 0 everywhere, here and for single pixels.
    side.DestroySurface();
    ASSERT_EQ(side.CreateSurface(matrix.data(), {1, 0, 0, 1}, 3.0, 3.0, 2, 2, nullptr, 0), S_OK);
    tagVertex flat{0.0, 0.0, 3.0, 0};
    side.HardCoreSetSurfacePixel2(&flat, 0);
    EXPECT_EQ(flat.color, Ramp(0));

    // Too big for DirectDraw: a white 300 x 300 placeholder with its text; the front still
    // reports the size asked for.
    side.DestroySurface();
    std::vector<double> row(40000, 0.0);
    ASSERT_EQ(side.CreateSurface(row.data(), {1, 0, 0, 1}, 0.0, 1.0, 1, 40000, nullptr, 0), S_OK);
    ULONG nx = 0;
    ULONG ny = 0;
    side.GetSurfacePixelDimensions(&nx, &ny);
    EXPECT_EQ(std::make_tuple(nx, ny), std::make_tuple(40000ul, 1ul));
    ULONG nz = 9;
    surface->GetXYZdims(&nx, &ny, &nz);
    EXPECT_EQ(std::make_tuple(nx, ny, nz), std::make_tuple(300ul, 300ul, 0ul));
    surface->DrawSurface(nullptr, map.ReleaseAndGetAddressOf());
    map->QueryInterface(IID_IDirectDrawSurface, pixels.ReleaseAndGetVoidAddressOf());
    ASSERT_EQ(pixels->GetDC(&dc), DD_OK);
    image = CDC::FromHandle(dc);
    int text = 0;
    int white = 0;
    for (int x = 0; x < 300; ++x) {
        for (int y = 0; y < 300; ++y) {
            const COLORREF c = image->GetPixel(x, y);
            white += c == kWhite;
            text += c != kWhite && x >= 25 && y >= 125 && y < 150;
        }
    }
    pixels->ReleaseDC(dc);
    EXPECT_GT(text, 20);
    EXPECT_EQ(white + text, 300 * 300);

    // An empty data rectangle keeps the map shown.
    EXPECT_EQ(side.CreateSurface(matrix.data(), {1, 1, 0, 1}, 0.0, 1.0, 2, 2, nullptr, 0), S_OK);
    EXPECT_EQ(surface->DrawSurface(nullptr, map.ReleaseAndGetAddressOf()), S_OK);
}

TEST(Drawlet2DTest, RecordedMetafilePlaysBackTheSamePicture)
{
    // Above 200 either way, so that the export keeps the window's size.
    constexpr int W = 240;
    constexpr int H = 210;
    DrawletView view(W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels(W, H, {10, 10, 10, 10});
    LONG none = 0;
    EXPECT_EQ(view.Canvas().ExportMetafile(&none, -1), E_UNEXPECTED);
    EXPECT_EQ(none, 0);

    std::vector<double> matrix(12);
    for (int i = 0; i < 12; ++i)
        matrix[i] = i;
    ASSERT_EQ(side.CreateSurface(matrix.data(), {H, 0, 0, W}, 0.0, 11.0, 3, 4, nullptr, 0), S_OK);
    side.SetViewRect(At(10, H - 10), At(W - 10, 10));
    tagVertex curve[] = {At(20, 20), At(60, 90), At(100, 40), At(140, 100)};
    auto drawOverlays = [&] {
        side.DrawLine(At(0, 60, kRed), At(W, 60), 1);
        side.DrawFilledRect(At(30, 100, kGreen), At(50, 80), 0, 2, 1);
        side.DrawCurve(curve, 4, kWhite, 2, 2, 1);
        side.DrawString2(vell::Bstr("Rec"), At(100, 30, kWhite), 0, 1);
    };

    side.ClearLayout();
    drawOverlays();
    const vell::PixelBuffer drawn = view.Frame();
    WritePng(drawn, "drawlet2d_before_metafile.png");

    LONG emf = 0;
    EXPECT_EQ(side.ExportEMF(&emf, 1, H, W), S_OK);
    EXPECT_TRUE(view.Canvas().Recording());
    drawOverlays();
    EXPECT_EQ(side.ExportEMF(&emf, -1, 0, 0), S_OK);
    const HENHMETAFILE metafile = vell::handles::MetafileFromLong(emf);
    ASSERT_NE(metafile, nullptr);

    const Played played = PlayOverItsBounds(metafile, W, H);
    EXPECT_EQ(std::make_tuple(played.bounds.left, played.bounds.top), std::make_tuple(0, 0));
    WritePng(played.pixels, "drawlet2d_metafile_played.png");
    // Text may land a pixel apart when replayed; everything else is the same picture.
    EXPECT_LE(PixelsOffGolden(played.pixels, drawn, 0), 40);
    DeleteEnhMetaFile(metafile);
}

} // namespace
