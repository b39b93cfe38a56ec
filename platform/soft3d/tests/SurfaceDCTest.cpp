// The device context of a surface is the drawing layer's image DC over the surface's pixels; these
// tests draw on it as the DirectDraw canvas does.
#include "Soft3dTestSupport.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vell::soft3d::test {
namespace {

// Each test gets its own 200×120 offscreen surface without any 3D device, filled black so any lit
// pixel later must have been drawn.
class SurfaceDCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectDrawCreate(nullptr, directDraw.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        DDSURFACEDESC desc = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 200, 120);
        ASSERT_EQ(directDraw->CreateSurface(&desc, surface.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        Fill(0x000000);
    }

    void Fill(DWORD color)
    {
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = color;
        // With no destination rectangle the colour fill covers the whole surface.
        ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_ASYNC, &fx), DD_OK);
    }

    ComPtr<IDirectDraw> directDraw;
    ComPtr<IDirectDrawSurface> surface;
};

TEST_F(SurfaceDCTest, LineToLeavesOutItsLastPixelAndEllipsesFillWithTheDefaultWhiteBrush)
{
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    // Only one DC of a surface can be out at a time; asking for a second one is refused while the
    // first is held.
    EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
    CDC* cdc = CDC::FromHandle(dc);
    ASSERT_NE(cdc, nullptr);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* previous = cdc->SelectObject(&red);
    cdc->MoveTo(2, 2);
    cdc->LineTo(10, 2);
    // The old pen goes back, so the ellipse is outlined with the default black pen.
    cdc->SelectObject(previous);
    cdc->Ellipse(20, 20, 40, 34);
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    // After a release the surface has no DC, so releasing again is refused.
    EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);

    const PixelBuffer pixels = Scene::Read(surface.get());
    EXPECT_EQ(Rgb(pixels.At(2, 2)), 0xFF0000u); // COLORREF red, pixel 0xFF0000
    EXPECT_EQ(Rgb(pixels.At(9, 2)), 0xFF0000u);
    // LineTo from 2 to 10 lights x = 2 through 9; the end pixel x = 10 stays black.
    EXPECT_EQ(Rgb(pixels.At(10, 2)), 0u);
    EXPECT_EQ(Rgb(pixels.At(30, 27)), 0xFFFFFFu); // the inside: white
    EXPECT_EQ(Rgb(pixels.At(20, 27)), 0u);        // the outline: the default black pen
    EXPECT_EQ(Rgb(pixels.At(19, 27)), 0u);
    // The ellipse's box is 20..40 by 20..34 around (30, 27); the box's corner (21, 21) lies
    // outside the curve.
    EXPECT_EQ(Rgb(pixels.At(21, 21)), 0u); // outside the ellipse, inside its box
}

// The box a text turned by its font's escapement occupies, as the canvas computes it from the
// unturned extent: width, height and the offset of the reference point below the box's top.
struct TextBox {
    int width;
    int height;
    int offset;
};

// For 0 and 900 the box is given exactly, away from the rounding of sin and cos. At 900 the text
// runs upward, so width and height swap and the reference point sits cx below the top.
TextBox BoxOf(int escapement, SIZE extent)
{
    if (escapement == 0)
        return {extent.cx, extent.cy, 0};
    if (escapement == 900)
        return {extent.cy, extent.cx, extent.cx};
    // Escapement counts tenths of a degree; `a` is that angle in radians.
    const double a = escapement * 0.0017453292519943296;
    const auto part = [](double value) { return std::abs(static_cast<int>(value)); };
    // The bounding box of the turned extent, each term cut toward zero and made positive. For a
    // 50×14 extent at 450, cos and sin are about 0.707: 35 + 9 gives a width of 44, a height of 44
    // and an offset of 35.
    return {part(std::cos(a) * extent.cx) + part(std::sin(a) * extent.cy),
            part(std::sin(a) * extent.cx) + part(std::cos(a) * extent.cy), part(std::sin(a) * extent.cx)};
}

TEST_F(SurfaceDCTest, TurnedTextStaysInsideTheBoxComputedFromItsExtent)
{
    struct Case {
        int escapement;
        POINT corner; // the box's top-left corner
    };
    const Case cases[] = {{0, {10, 10}}, {900, {120, 8}}, {450, {30, 40}}};
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    std::vector<std::pair<RECT, TextBox>> boxes;
    for (const Case& c : cases) {
        const HFONT font = CreateFont(14, 0, c.escapement, c.escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                      FF_SWISS, "Arial");
        const HGDIOBJ previous = SelectObject(dc, font);
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32(dc, "Label 42", 8, &extent));
        const TextBox box = BoxOf(c.escapement, extent);
        CDC* cdc = CDC::FromHandle(dc);
        cdc->SetBkMode(TRANSPARENT);
        cdc->SetTextColor(RGB(255, 255, 0));
        // TextOut takes the reference point, which lies `offset` below the box's top-left corner.
        cdc->TextOut(c.corner.x, c.corner.y + box.offset, "Label 42", 8);
        SelectObject(dc, previous);
        DeleteObject(font);
        boxes.push_back({RECT{c.corner.x, c.corner.y, c.corner.x + box.width, c.corner.y + box.height}, box});
    }
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);

    const PixelBuffer pixels = Scene::Read(surface.get());
    SavePicture(pixels, "soft3d_turned_text");
    // Counts lit pixels per box; a pixel in two boxes counts for both.
    std::vector<int> inks(boxes.size(), 0);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (Rgb(pixels.At(x, y)) == 0)
                continue;
            bool inside = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const RECT& r = boxes[i].first;
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                    inside = true;
                    ++inks[i];
                }
            }
            // Every lit pixel on the surface must lie in some case's box.
            EXPECT_TRUE(inside) << x << "," << y;
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].escapement);
        // More than 40 lit pixels per label, so a label drawn elsewhere or not at all fails here.
        EXPECT_GT(inks[i], 40);
    }
    // The upright text's box is the extent itself; turned by 900 it stands on its end.
    EXPECT_EQ(boxes[1].second.width, boxes[0].second.height);
    EXPECT_EQ(boxes[1].second.height, boxes[0].second.width);
}

TEST_F(SurfaceDCTest, ClippedTextAndMeasuredTextFollowTheirRectangles)
{
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    CDC* cdc = CDC::FromHandle(dc);
    cdc->SetBkMode(TRANSPARENT);
    cdc->SetTextColor(RGB(255, 255, 255));
    RECT clip{20, 10, 40, 30};
    // The text starts at x = 10, left of the clip at 20, so clipping really cuts it; every lit
    // pixel must then fall inside the clip.
    cdc->ExtTextOut(10, 12, ETO_CLIPPED, &clip, "WWWWWWWW", 8, nullptr);
    RECT measured{0, 0, 1, 1};
    // DT_CALCRECT grows the rectangle from its top-left corner at 0,0 to fit the text, so its
    // right and bottom equal the text's extent.
    cdc->DrawText("Two words", -1, &measured, DT_CALCRECT);
    const CSize extent = cdc->GetTextExtent("Two words", 9);
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(measured.right, extent.cx);
    EXPECT_EQ(measured.bottom, extent.cy);

    const PixelBuffer pixels = Scene::Read(surface.get());
    int inside = 0;
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (Rgb(pixels.At(x, y)) == 0)
                continue;
            EXPECT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 0);
}

TEST(DisplayDCTest, OnlyTheDisplayDriverMakesADC)
{
    const HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    // The display DC reports 32 bits per pixel; any other driver name gets no DC, and a deleted DC
    // cannot be deleted twice.
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 32);
    EXPECT_EQ(CreateDC("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(DeleteDC(display));
    EXPECT_FALSE(DeleteDC(display));
}

} // namespace
} // namespace vell::soft3d::test
