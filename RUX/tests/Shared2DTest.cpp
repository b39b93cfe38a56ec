// The 2D behaviours both back ends share, run against RuxGL (Mesa's llvmpipe) and Drawlet (software
// DirectDraw) alike; where the two answer differently each row says what each gives. Ends with one
// full 2D frame drawn by the same calls on both: Drawlet's against its golden image, and the two
// side by side as a screenshot for a person to compare.
#include "RUX/Drawlet/DrawletServer.h"
#include "RUX/RuxGL/GD_VellDraw2D.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/tests/PngFrames.h"
#include "RUX/tests/SideOnWindow.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vell::test::paths {
const char* GoldenDir();
}

namespace {

constexpr ULONG kWhite = 0x00FFFFFF;
constexpr ULONG kBlack = 0x00000000;
constexpr ULONG kRed = 0x000000FF;
constexpr ULONG kYellow = 0x0000FFFF;

tagVertex At(double x, double y, ULONG color = kWhite)
{
    return {x, y, 0.0, color};
}

struct BackEnd : BackEndOf<IVellDraw2D> {
    std::function<IVellDrawEngine*(IVellDraw2D&)> engineOf;
};

const BackEnd kRuxGL{
    {"RuxGL", [](vell::ServerModule& m) -> IVellDraw2D* { return new ruxgl::GD_VellDraw2D(m); },
    [](vell::ServerModule& m) -> IVellDrawPalette* { return new ruxgl::GD_OpenGLPalette(m); }},
    [](IVellDraw2D& side) { return static_cast<ruxgl::GD_VellDraw2D&>(side).Engine(); }};
const BackEnd kDrawlet{
    {"Drawlet", [](vell::ServerModule& m) -> IVellDraw2D* { return new drawlet::GD_VellDraw2D(m); },
    [](vell::ServerModule& m) -> IVellDrawPalette* { return new drawlet::GD_DirectDrawPalette(m); }},
    [](IVellDraw2D& side) { return static_cast<drawlet::GD_VellDraw2D&>(side).Engine(); }};

// A 2D side of the back end initialised on a virtual window of its own, with the default palette.
class View : public SideOnWindow<IVellDraw2D> {
public:
    View(const BackEnd& backEnd, int width, int height)
        : SideOnWindow(backEnd, width, height), m_width(width), m_height(height)
    {
        palette->CreatePalette();
        initialized = side->Initialize(vell::handles::HandleToLong(window));
        side->SetPalette(palette.get());
        engine = backEnd.engineOf(*side);
    }
    // Data x, y is window pixel x, height - y; no margins; cleared in black.
    void MapPixels()
    {
        side->SetDataRange(At(0, 0), At(m_width, m_height));
        side->SetClippingRect({0, 0, 0, 0});
        side->Update(0);
        side->SetViewRect(At(0, m_height), At(m_width, 0));
        side->SetBackgroundColor(kBlack);
        side->ClearLayout();
    }

    IVellDrawEngine* engine = nullptr;
    HRESULT initialized = E_FAIL;

private:
    int m_width;
    int m_height;
};

class Shared2DTest : public ::testing::TestWithParam<const BackEnd*> {
protected:
    bool IsDrawlet() const { return GetParam() == &kDrawlet; }
};

TEST_P(Shared2DTest, DataAndViewRangesAndTheViewRectangle)
{
    View view(*GetParam(), 400, 300);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    tagVertex low{};
    tagVertex high{};
    side.SetDataRange(At(10, 7), At(0, 2));
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.x, low.y, low.z, high.x, high.y, high.z),
              std::make_tuple(0.0, 2.0, 0.0, 10.0, 7.0, 1.0));

    // Without a surface the view rectangle is the constant unit square whatever was set.
    side.SetViewRect(At(3, 4), At(5, 6));
    side.GetViewRect(&low, &high);
    EXPECT_EQ(std::make_tuple(low.x, low.y, high.x, high.y), std::make_tuple(0.0, 1.0, 1.0, 0.0));

    // With a surface the view is moved, its size kept, inside the data range.
    std::vector<double> matrix(64 * 32, 0.5);
    side.SetDataRange(At(0, 0), At(10, 10));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {10, 0, 0, 10}, -5.0, 7.0, 32, 64, nullptr, 0), S_OK);
    side.SetViewRect(At(8, 8), At(12, 12));
    side.GetViewRect(&low, &high);
    EXPECT_EQ(std::make_tuple(low.x, low.y, high.x, high.y), std::make_tuple(6.0, 10.0, 10.0, 6.0));
    side.GetVisibleRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.x, low.y, high.x, high.y), std::make_tuple(6.0, 6.0, 10.0, 10.0));
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(-5.0, 7.0));
    side.DestroySurface();
    side.GetDataRange(&low, &high);
    EXPECT_EQ(std::make_tuple(low.z, high.z), std::make_tuple(0.0, 1.0));
}

TEST_P(Shared2DTest, ScreenAndDataConversionsAndPaletteValues)
{
    View view(*GetParam(), 200, 100);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels();
    POINT p{};
    int in = -1;
    EXPECT_EQ(side.DataToScreen(&p, At(50, 25), &in), S_OK);
    EXPECT_EQ(std::make_tuple(p.x, p.y, in), std::make_tuple(50, 75, 1));
    tagVertex v{};
    EXPECT_EQ(side.ScreenToData({50, 75}, &v, &in), S_OK);
    EXPECT_EQ(std::make_tuple(v.x, v.y, v.z, in), std::make_tuple(50.0, 25.0, kVellDrawNoValue, 1));

    std::vector<double> matrix(4, 0.0);
    ASSERT_EQ(side.CreateSurface(matrix.data(), {1, 0, 0, 1}, 2.0, 4.0, 2, 2, nullptr, 0), S_OK);
    double value = 0;
    side.GetScaledZValueForColor(rux::VellDrawPalette::DefaultRampColor(0), &value);
    EXPECT_EQ(value, 2.0);
    side.GetScaledZValueForColor(rux::VellDrawPalette::DefaultRampColor(1023), &value);
    EXPECT_EQ(value, 4.0);
    side.GetScaledZValueForColor(0x00123456, &value);
    EXPECT_EQ(value, kVellDrawNoValue);
}

TEST_P(Shared2DTest, FillsTakeTheirCornersInEitherOrder)
{
    View view(*GetParam(), 120, 80);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels();
    side.DrawFilledRect(At(20, 60, kRed), At(70, 30), 0, 1, 0);
    const vell::PixelBuffer first = view.Frame();
    EXPECT_EQ(CountNot(first, kBlack), 50 * 30);
    side.ClearLayout();
    side.DrawFilledRect(At(70, 30, kRed), At(20, 60), 0, 1, 0);
    EXPECT_EQ(PixelsOffGolden(view.Frame(), first, 0), 0);
}

TEST_P(Shared2DTest, ExportsTakeTheSizeAskedForOrTheSurfaces)
{
    View view(*GetParam(), 300, 250);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    std::vector<double> matrix(64 * 32, 0.5);
    side.SetDataRange(At(0, 0), At(10, 10));
    ASSERT_EQ(side.CreateSurface(matrix.data(), {10, 0, 0, 10}, 0.0, 1.0, 32, 64, nullptr, 0), S_OK);
    struct Row {
        ULONG height, width;
        LONG wide, high;
    };
    for (const Row& row : {Row{150, 150, 64, 32}, Row{300, 400, 400, 300}}) {
        LONG bitmap = 0;
        EXPECT_EQ(side.ExportBitmap(&bitmap, 1, row.height, row.width), S_OK);
        EXPECT_EQ(side.ExportBitmap(&bitmap, -1, 0, 0), S_OK);
        BITMAP info{};
        ASSERT_TRUE(GetObject(vell::handles::BitmapFromLong(bitmap), sizeof(BITMAP), &info));
        EXPECT_EQ(std::make_tuple(info.bmWidth, info.bmHeight), std::make_tuple(row.wide, row.high)) << row.height;
        DeleteObject(vell::handles::BitmapFromLong(bitmap));
    }

    // A metafile of a small size: Drawlet falls back to the surface's size as for bitmaps, RuxGL
    // takes any positive size.
    LONG emf = 0;
    EXPECT_EQ(side.ExportEMF(&emf, 1, 150, 150), S_OK);
    EXPECT_EQ(side.ExportEMF(&emf, -1, 0, 0), S_OK);
    const HENHMETAFILE metafile = vell::handles::MetafileFromLong(emf);
    ASSERT_NE(metafile, nullptr);
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(metafile, sizeof(header), &header), 0u);
    const LONG expected[2][2] = {{150, 150}, {64, 32}};
    const auto& size = expected[IsDrawlet() ? 1 : 0];
    EXPECT_EQ(std::make_tuple(header.rclBounds.right + 1, header.rclBounds.bottom + 1),
              std::make_tuple(size[0], size[1]));
    DeleteEnhMetaFile(metafile);
}

TEST_P(Shared2DTest, WhereTheBackEndsPart)
{
    constexpr int W = 200;
    constexpr int H = 120;
    View view(*GetParam(), W, H);
    ASSERT_EQ(view.initialized, S_OK);
    IVellDraw2D& side = *view.side;
    view.MapPixels();

    // SetCanvasRange: Drawlet ignores it, RuxGL refuses it.
    EXPECT_EQ(view.engine->SetCanvasRange({0, 0, 1, 1}, {1, 0, 0, 1}), IsDrawlet() ? S_OK : E_UNEXPECTED);

    // A negative margin: Drawlet takes it as 0, RuxGL as given (the window maps beyond the data).
    side.SetClippingRect({-20, 0, 0, 0});
    side.SetViewRect(At(0, H), At(W, 0));
    tagVertex low{};
    tagVertex high{};
    side.GetScreenRange(&low, &high);
    if (IsDrawlet())
        EXPECT_EQ(low.x, 0.0);
    else
        EXPECT_GT(low.x, 0.0);
    side.SetClippingRect({0, 0, 0, 0});
    side.SetViewRect(At(0, H), At(W, 0));

    // DrawString: Drawlet draws the text into its box, RuxGL draws nothing for it.
    side.ClearLayout();
    side.DrawString(vell::Bstr("Text"), At(20, 100, kYellow), At(80, 80), 0, 0);
    const int text = CountNot(view.Frame(), kBlack);
    if (IsDrawlet())
        EXPECT_GT(text, 10);
    else
        EXPECT_EQ(text, 0);

    // Drop lines: Drawlet's start at the visible range's bottom, RuxGL's at its top (with a
    // surface: without one the view rectangle is the unit square on both).
    std::vector<double> matrix(4, 0.0);
    ASSERT_EQ(side.CreateSurface(matrix.data(), {H, 0, 0, W}, 0.0, 1.0, 2, 2, nullptr, 0), S_OK);
    side.ClearLayout();
    tagVertex point[] = {At(100, 60, kRed)};
    side.DrawCurve(point, 1, kRed, 3, 0, 1);
    const vell::PixelBuffer frame = view.Frame();
    auto redAt = [&](int row) {
        return ColorAt(frame, 99, row) == kRed || ColorAt(frame, 100, row) == kRed || ColorAt(frame, 101, row) == kRed;
    };
    const bool below = redAt(H - 20);
    const bool above = redAt(H - 100);
    EXPECT_EQ(std::make_tuple(below, above), std::make_tuple(IsDrawlet(), !IsDrawlet()));
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Shared2DTest, ::testing::Values(&kRuxGL, &kDrawlet),
                         [](const ::testing::TestParamInfo<const BackEnd*>& info) { return info.param->name; });

// A full 2D frame: a colour map inside margins, overlays, text and curves in several styles.
vell::PixelBuffer DrawFullFrame(const BackEnd& backEnd)
{
    View view(backEnd, 320, 240);
    if (view.initialized != S_OK)
        return {};
    IVellDraw2D& side = *view.side;
    side.SetClippingRect({40, 15, 20, 35});
    side.Update(0);
    side.SetBackgroundColor(kWhite);
    constexpr ULONG columns = 24;
    constexpr ULONG rows = 16;
    std::vector<double> matrix(columns * rows);
    for (ULONG x = 0; x < columns; ++x)
        for (ULONG y = 0; y < rows; ++y)
            matrix[x * rows + y] = std::sin(x / 4.0) * std::cos(y / 3.0);
    side.SetDataRange(At(0, 0), At(12, 8));
    side.CreateSurface(matrix.data(), {8, 0, 0, 12}, -1.0, 1.0, rows, columns, nullptr, 0);
    side.ClearLayout();
    side.DrawLine(At(0, 4, kBlack), At(12, 4), 1);
    side.DrawFilledRect(At(1, 7, kWhite), At(3, 5.5), 0, 2, 1);
    side.DrawFilledRect(At(8.5, 2.5, kBlack), At(11, 0.5), 1, 6, 1);
    tagVertex curve[] = {At(0.5, 1, kRed), At(3, 6, kRed), At(6, 2, kRed), At(9, 7, kRed), At(11.5, 3, kRed)};
    side.DrawCurve(curve, 5, kBlack, 2, 2, 1);
    tagVertex drops[] = {At(2, 3, kYellow), At(5, 5, kYellow), At(7, 1.5, kYellow)};
    side.DrawCurve(drops, 3, kYellow, 3, 3, 1);
    side.DrawCircle(At(10, 6, kBlack), 6.0);
    side.DrawString2(vell::Bstr("Map 24 x 16"), At(4, 7.6, kBlack), 0, 1);
    return view.Frame();
}

TEST(Shared2DFrameTest, FullFrameOnDrawletAndBesideRuxGL)
{
    const vell::PixelBuffer drawlet = DrawFullFrame(kDrawlet);
    const vell::PixelBuffer ruxgl = DrawFullFrame(kRuxGL);
    ASSERT_FALSE(drawlet.IsEmpty());
    ASSERT_FALSE(ruxgl.IsEmpty());
    WritePng(drawlet, "drawlet2d_full_frame.png");
    const vell::PixelBuffer golden = ReadPng(vell::test::paths::GoldenDir() + std::string("/drawlet2d_full_frame.png"));
    ASSERT_FALSE(golden.IsEmpty());
    EXPECT_EQ(PixelsOffGolden(drawlet, golden, 0), 0);

    vell::PixelBuffer beside(drawlet.Width() + 8 + ruxgl.Width(), std::max(drawlet.Height(), ruxgl.Height()),
                             vell::ColorToPixel(0x00808080));
    for (int y = 0; y < drawlet.Height(); ++y)
        for (int x = 0; x < drawlet.Width(); ++x)
            beside.At(x, y) = drawlet.At(x, y);
    for (int y = 0; y < ruxgl.Height(); ++y)
        for (int x = 0; x < ruxgl.Width(); ++x)
            beside.At(drawlet.Width() + 8 + x, y) = ruxgl.At(x, y);
    WritePng(beside, "drawlet2d_full_frame_beside_ruxgl.png");
    // The same calls give the same picture where the back ends agree: most of the frame.
    EXPECT_LT(PixelsOffGolden(drawlet, ruxgl, 8), drawlet.Width() * drawlet.Height() / 4);
}

} // namespace
