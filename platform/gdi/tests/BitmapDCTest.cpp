/*
 * These tests check BitmapDC drawing against expected pixels. They cover mixing modes and raster
 * operations, lines and rectangle edges, ellipses compared with elliptic regions, polygon fill
 * modes, stretched and mirrored blits, bottom-up DIBs, text extents, disabled text and escapement,
 * clipping, mapping modes, far-off coordinates and paths. Pixels are read back as COLORREFs
 * through CountColor and Row so that failures print readable colours. The expected values assume a
 * fresh BitmapDC has a white surface, a black pen and a white brush.
 */
#include "platform/gdi/BitmapDC.h"

#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using vell::BitmapDC;
using vell::PixelBuffer;

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// Counts the pixels equal to color after PixelToColor. This means alpha plays no part in the
// comparison.
std::size_t CountColor(const PixelBuffer& pixels, COLORREF color)
{
    std::size_t count = 0;
    for (vell::Pixel pixel : pixels.Pixels())
        count += vell::PixelToColor(pixel) == color ? 1 : 0;
    return count;
}

// Colours in rows, read back as COLORREFs for readable failures.
std::vector<COLORREF> Row(const PixelBuffer& pixels, int y)
{
    std::vector<COLORREF> row;
    for (int x = 0; x < pixels.Width(); ++x)
        row.push_back(vell::PixelToColor(pixels.At(x, y)));
    return row;
}

// A busy background, so that a mixing mode that does not undo itself shows.
void PaintStripes(BitmapDC& dc)
{
    // With five colours repeating across the columns, every pixel's neighbours differ from it.
    const COLORREF colors[] = {Red, Green, Blue, RGB(12, 34, 56), White};
    const CRect area(0, 0, dc.Pixels().Width(), dc.Pixels().Height());
    for (int x = 0; x < area.right; ++x)
        dc.FillSolidRect(x, 0, 1, area.bottom, colors[x % 5]);
}

TEST(BitmapDCTest, XorDrawingTwiceRestoresTheImage)
{
    // This covers pen width 0 and 1 (the thin pen cases) and a wide pen of 5.
    for (int width : {0, 1, 5}) {
        SCOPED_TRACE(width);
        BitmapDC dc(40, 30);
        PaintStripes(dc);
        const PixelBuffer before = dc.Pixels();

        CPen pen(PS_SOLID, width, RGB(200, 100, 50));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(R2_XORPEN);
        // The polyline crosses itself near the centre, and the line at 739 starts and ends outside
        // the 40×30 surface. Crossings and clipped segments must also cancel on the second pass.
        const POINT crossing[] = {{2, 2}, {37, 27}, {37, 2}, {2, 27}, {20, 1}};
        const auto draw = [&] {
            dc.MoveTo(-5, 15);
            dc.LineTo(50, 16);
            dc.Polyline(crossing, 5);
            dc.Rectangle(5, 5, 30, 20);
            dc.Ellipse(8, 3, 33, 26);
        };
        draw();
        EXPECT_NE(dc.Pixels(), before);
        // XOR is its own inverse, so drawing the same figures a second time must bring back the
        // exact image, including where figures overlap.
        draw();
        EXPECT_EQ(dc.Pixels(), before);
    }
}

TEST(BitmapDCTest, MixingModesCombinePenAndDestination)
{
    const COLORREF destination = RGB(0x33, 0x66, 0x99);
    const COLORREF pen = RGB(0x0F, 0xF0, 0x55);
    struct Case {
        int mode;
        COLORREF expected;
    };
    const Case cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, RGB(0x33 ^ 0x0F, 0x66 ^ 0xF0, 0x99 ^ 0x55)},
        {R2_MASKPEN, RGB(0x33 & 0x0F, 0x66 & 0xF0, 0x99 & 0x55)},
        {R2_MERGEPEN, RGB(0x33 | 0x0F, 0x66 | 0xF0, 0x99 | 0x55)},
        {R2_NOT, RGB(0xCC, 0x99, 0x66)},
        {R2_NOP, destination},
        {R2_BLACK, Black},
        {R2_WHITE, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BitmapDC dc(3, 1, destination);
        CPen line(PS_SOLID, 1, pen);
        dc.SelectObject(&line);
        dc.SetROP2(c.mode);
        dc.MoveTo(0, 0);
        // The line runs from 0 to 3 but leaves out x = 3. That covers pixels 0, 1 and 2, which is
        // the whole 3-wide row.
        dc.LineTo(3, 0);
        EXPECT_EQ(Row(dc.Pixels(), 0), std::vector<COLORREF>(3, c.expected));
    }
}

TEST(BitmapDCTest, LinesLeaveOutTheirEndPoint)
{
    BitmapDC dc(6, 3);
    dc.MoveTo(0, 1);
    dc.LineTo(4, 1);
    // The line from (0, 1) to (4, 1) paints x = 0 to 3. The end point at x = 4 keeps the white
    // background.
    EXPECT_EQ(Row(dc.Pixels(), 1), (std::vector<COLORREF>{Black, Black, Black, Black, White, White}));
}

TEST(BitmapDCTest, RectanglesCoverTheirBoxWithoutRightAndBottomEdges)
{
    BitmapDC dc(16, 12);
    CBrush red(Red);
    dc.SelectObject(&red);
    dc.Rectangle(2, 2, 12, 8);
    // The box 2..12 × 2..8 covers 10 × 6 = 60 pixels. Its one-pixel frame takes 2·10 + 2·4 = 28 of
    // them, and the remaining 8 × 4 = 32 are filled red.
    EXPECT_EQ(CountColor(dc.Pixels(), Black), 2u * 10 + 2u * 4); // the one-pixel frame
    EXPECT_EQ(CountColor(dc.Pixels(), Red), 8u * 4);
    EXPECT_EQ(dc.GetPixel(11, 7), Black);
    EXPECT_EQ(dc.GetPixel(12, 8), White);

    BitmapDC unframed(16, 12);
    unframed.SelectObject(&red);
    unframed.SelectStockObject(NULL_PEN);
    unframed.Rectangle(2, 2, 12, 8);
    // With NULL_PEN, the fill covers 2..11 × 2..7, which is 9 × 5 = 45 pixels. The right and
    // bottom edges are still left out.
    EXPECT_EQ(CountColor(unframed.Pixels(), Red), 9u * 5);
}

TEST(BitmapDCTest, EllipsesFillTheSamePixelsAsEllipticRegions)
{
    const CRect box(3, 2, 24, 15);
    BitmapDC dc(28, 18);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Ellipse(box);
    const vell::Region region = vell::Region::Ellipse(box);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 28; ++x)
            EXPECT_EQ(dc.GetPixel(x, y) == Black, region.Contains(x, y)) << x << ", " << y;
    }
}

TEST(BitmapDCTest, EllipseOutlineIsSymmetricAndEnclosesItsFill)
{
    BitmapDC dc(23, 23, Red);
    dc.Ellipse(1, 1, 22, 22);
    const PixelBuffer& pixels = dc.Pixels();
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 23; ++x) {
            // The box 1..22 is a 21-pixel circle. Its image must mirror about x = 11 (x ↔ 22 − x)
            // and about the diagonal (x ↔ y).
            EXPECT_EQ(pixels.At(x, y), pixels.At(22 - x, y)) << x << ", " << y;
            EXPECT_EQ(pixels.At(x, y), pixels.At(y, x)) << x << ", " << y;
        }
    }
    // The expected area is π · 10.5² ≈ 346.4 pixels. The painted count is the black outline plus
    // the white fill, allowed within ±10 of that.
    const double area = std::acos(-1.0) * 10.5 * 10.5;
    const double painted = static_cast<double>(CountColor(pixels, Black) + CountColor(pixels, White));
    EXPECT_NEAR(painted, area, 10.0);
    // No red pixel inside: the white fill never touches the red background.
    for (int y = 0; y < 23; ++y) {
        for (int x = 1; x + 1 < 23; ++x) {
            const bool whiteNextToRed = pixels.At(x, y) == vell::ColorToPixel(White)
                                     && (pixels.At(x - 1, y) == vell::ColorToPixel(Red)
                                         || pixels.At(x + 1, y) == vell::ColorToPixel(Red));
            EXPECT_FALSE(whiteNextToRed) << x << ", " << y;
        }
    }
}

TEST(BitmapDCTest, PolygonsFillByTheFillMode)
{
    // A pentagram: its centre is outside under ALTERNATE and inside under WINDING.
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    // (20, 20) lies in the inner pentagon, which is crossed twice: it stays white under ALTERNATE
    // and becomes blue under WINDING. (20, 8) lies in the top spike, which is covered once, so it
    // is blue either way.
    for (const auto& [mode, centre] : {std::pair{ALTERNATE, White}, {WINDING, Blue}}) {
        BitmapDC dc(40, 40);
        CBrush blue(Blue);
        dc.SelectObject(&blue);
        dc.SelectStockObject(NULL_PEN);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        EXPECT_EQ(dc.GetPixel(20, 20), centre) << mode;
        EXPECT_EQ(dc.GetPixel(20, 8), Blue) << mode;
    }
}

TEST(BitmapDCTest, StretchBltMirrorsOnNegativeExtents)
{
    BitmapDC source(3, 1);
    source.SetPixel(0, 0, Red);
    source.SetPixel(1, 0, Green);
    source.SetPixel(2, 0, Blue);
    struct Case {
        const char* name;
        int x, width, xSource, sourceWidth;
        std::vector<COLORREF> expected;
    };
    const std::vector<Case> cases = {
        {"plain", 0, 3, 0, 3, {Red, Green, Blue}},
        {"negative destination width", 3, -3, 0, 3, {Blue, Green, Red}},
        {"negative source width", 0, 3, 3, -3, {Blue, Green, Red}},
        {"both negative", 3, -3, 3, -3, {Red, Green, Blue}},
        {"stretched twice as wide", 0, 6, 0, 3, {Red, Red, Green, Green, Blue, Blue}},
        {"shrunk and mirrored", 6, -3, 0, 3, {White, White, White, Blue, Green, Red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapDC dc(static_cast<int>(c.expected.size()), 1);
        dc.StretchBlt(c.x, 0, c.width, 1, &source, c.xSource, 0, c.sourceWidth, 1, SRCCOPY);
        EXPECT_EQ(Row(dc.Pixels(), 0), c.expected);
    }
}

TEST(BitmapDCTest, BlitsApplyTheirRasterOperation)
{
    const COLORREF destination = RGB(0x33, 0x66, 0x99);
    const COLORREF sourceColor = RGB(0x0F, 0xF0, 0x55);
    const COLORREF brushColor = RGB(0xAA, 0x00, 0xFF);
    BitmapDC source(1, 1, sourceColor);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    const Case cases[] = {
        {SRCCOPY, sourceColor},
        {SRCPAINT, RGB(0x3F, 0xF6, 0xDD)},
        {SRCAND, RGB(0x03, 0x60, 0x11)},
        {SRCINVERT, RGB(0x3C, 0x96, 0xCC)},
        {SRCERASE, RGB(0x0C, 0x90, 0x44)},
        {NOTSRCCOPY, RGB(0xF0, 0x0F, 0xAA)},
        {PATCOPY, brushColor},
        {PATINVERT, RGB(0x99, 0x66, 0x66)},
        {DSTINVERT, RGB(0xCC, 0x99, 0x66)},
        {BLACKNESS, Black},
        {WHITENESS, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop);
        BitmapDC dc(1, 1, destination);
        CBrush brush(brushColor);
        dc.SelectObject(&brush);
        dc.BitBlt(0, 0, 1, 1, &source, 0, 0, c.rop);
        EXPECT_EQ(dc.GetPixel(0, 0), c.expected);
    }
}

TEST(BitmapDCTest, MemoryDCsDrawIntoTheirSelectedBitmap)
{
    BitmapDC screen(4, 2);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 2, 2));
    // The old bitmap is kept so it can be selected back after the blit, before the memory DC is
    // destroyed.
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 2, 2, Green);
    memory.SetPixel(1, 1, Red);
    // The 2×2 memory image lands in columns 2 and 3 of the screen. Columns 0 and 1 stay white.
    screen.BitBlt(2, 0, 2, 2, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    EXPECT_EQ(Row(screen.Pixels(), 0), (std::vector<COLORREF>{White, White, Green, Green}));
    EXPECT_EQ(Row(screen.Pixels(), 1), (std::vector<COLORREF>{White, White, Green, Red}));
}

TEST(BitmapDCTest, BottomUpDibsDrawUprightAndCountSourceRowsFromTheBottom)
{
    // Two rows stored bottom first: the lower row blue, the upper one red.
    BITMAPINFO info{};
    // A positive height of 2 means the rows are stored bottom-up: bits[0] is the lower row on
    // screen.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD bits[] = {0x000000FF, 0x00FF0000};
    BitmapDC whole(1, 2);
    // StretchDIBits returns the number of lines copied, which is 2 here.
    EXPECT_EQ(whole.GetDevice()->StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(whole.GetPixel(0, 0), Red);
    EXPECT_EQ(whole.GetPixel(0, 1), Blue);

    BitmapDC lowerRow(1, 1);
    // Source y = 0 with a height of 1 counts from the bottom of a bottom-up DIB, so it takes the
    // blue row.
    lowerRow.GetDevice()->StretchDIBits(0, 0, 1, 1, 0, 0, 1, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(lowerRow.GetPixel(0, 0), Blue);

    // A negative source height mirrors here as in a top-down DIB: the same rows, upside down.
    BitmapDC mirrored(1, 2);
    // A source y of 2 with a height of −2 reads the rows in reverse. Blue ends on top and red
    // below.
    EXPECT_EQ(mirrored.GetDevice()->StretchDIBits(0, 0, 1, 2, 0, 2, 1, -2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(mirrored.GetPixel(0, 0), Blue);
    EXPECT_EQ(mirrored.GetPixel(0, 1), Red);
}

TEST(BitmapDCTest, TextCoversExactlyItsReportedExtent)
{
    BitmapDC dc(80, 30);
    dc.SetBkColor(Blue);
    dc.SetTextColor(Red);
    const CString text("Ab1?");
    const CSize extent = dc.GetTextExtent(text);
    ASSERT_GT(extent.cx, 0);
    dc.TextOut(5, 4, text);
    std::size_t inside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            // With the default OPAQUE mode, the blue background must fill exactly the box of
            // GetTextExtent at (5, 4), with nothing painted outside it.
            const bool inBox = x >= 5 && x < 5 + extent.cx && y >= 4 && y < 4 + extent.cy;
            const bool painted = dc.GetPixel(x, y) != White;
            EXPECT_EQ(painted, inBox) << x << ", " << y;
            inside += inBox && dc.GetPixel(x, y) == Red ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 0u);

    BitmapDC transparent(80, 30);
    transparent.SetBkMode(TRANSPARENT);
    // With TA_RIGHT | TA_BOTTOM, the text box ends left of and above (70, 25), so that pixel stays
    // white. TRANSPARENT mode paints no blue at all.
    transparent.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    transparent.TextOut(70, 25, text);
    EXPECT_EQ(CountColor(transparent.Pixels(), Blue), 0u);
    EXPECT_EQ(transparent.GetPixel(70, 25), White);
}

TEST(BitmapDCTest, DisabledStateTextIsEmbossedAndLeavesTheDCsColoursAsTheyWere)
{
    BitmapDC dc(40, 30, Black);
    dc.SetTextColor(Red);
    // In "&A", the & is a prefix mark. The disabled state draws a grey (128) face with a white
    // highlight and uses none of the DC's red text colour.
    EXPECT_TRUE(dc.DrawState(CPoint(5, 4), CSize(0, 0), "&A", DST_PREFIXTEXT | DSS_DISABLED));
    EXPECT_GT(CountColor(dc.Pixels(), RGB(128, 128, 128)), 0u);
    EXPECT_GT(CountColor(dc.Pixels(), White), 0u);
    EXPECT_EQ(CountColor(dc.Pixels(), Red), 0u);
    // The prefix character is not drawn: the text is as wide as "A" alone, plus the highlight's pixel.
    int right = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            right = dc.GetPixel(x, y) != Black ? std::max(right, x) : right;
    }
    // The rightmost non-black pixel may go no further than the width of "A" from x = 5. That
    // allows for the highlight's extra pixel and rules out a drawn "&".
    EXPECT_LE(right, 5 + dc.GetTextExtent("A").cx);
    EXPECT_EQ(dc.GetTextColor(), Red);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);

    BitmapDC normal(40, 30, Black);
    normal.SetTextColor(Red);
    EXPECT_TRUE(normal.DrawState(CPoint(5, 4), CSize(0, 0), "A", DST_TEXT | DSS_NORMAL));
    EXPECT_GT(CountColor(normal.Pixels(), Red), 0u);
    EXPECT_EQ(CountColor(normal.Pixels(), White), 0u);
    // Null text makes DrawState fail.
    EXPECT_FALSE(normal.DrawState(CPoint(5, 4), CSize(0, 0), nullptr, DST_TEXT));

    EXPECT_TRUE(normal.SetPixelV(1, 1, Green));
    EXPECT_EQ(normal.GetPixel(1, 1), Green);
}

TEST(BitmapDCTest, TextTurnsWithTheFontsEscapementAboutItsReferencePoint)
{
    struct Case {
        int escapement;
        // The box the text covers, from the reference point, in units of the unturned extent.
        int left, top, right, bottom; // -1: minus the width (cx) or height (cy), 1: plus, 0: none
        bool heightAcross;            // the box is cy wide and cx high
    };
    const Case cases[] = {
        {900, 0, -1, 1, 0, true},    // runs upward, glyphs to the right of the line
        {1800, -1, -1, 0, 0, false}, // upside down, to the left and above
        {2700, -1, 0, 0, 1, true},   // runs downward, glyphs to the left
        {-900, -1, 0, 0, 1, true},   // the same turn counted the other way
    };
    const CString text("Ab1?");
    const int x0 = 40;
    const int y0 = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escapement);
        BitmapDC dc(80, 80);
        CFont font;
        ASSERT_TRUE(font.CreateFont(12, 0, c.escapement, c.escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                    0, "Arial"));
        CFont* previous = dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(text);
        dc.SetBkColor(Blue);
        dc.SetTextColor(Red);
        dc.TextOut(x0, y0, text);
        dc.SelectObject(previous);
        const int across = c.heightAcross ? extent.cy : extent.cx;
        const int down = c.heightAcross ? extent.cx : extent.cy;
        // Each multiplier of −1, 0 or 1 places a side of the box relative to the reference point
        // (40, 40). Every pixel inside the box is painted, and every pixel outside is white.
        const CRect box(x0 + c.left * across, y0 + c.top * down,
                        x0 + c.right * across, y0 + c.bottom * down);
        std::size_t ink = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inBox = box.PtInRect(CPoint(x, y));
                EXPECT_EQ(dc.GetPixel(x, y) != White, inBox) << x << ", " << y;
                ink += dc.GetPixel(x, y) == Red ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 0u);
    }
}

TEST(BitmapDCTest, ClippingAndMappingModesApply)
{
    BitmapDC dc(20, 20);
    // The clip covers 5..10 × 5..8, which is 5 × 3 = 15 pixels. The fill across the whole surface
    // can only reach those.
    dc.IntersectClipRect(5, 5, 10, 8);
    dc.FillSolidRect(0, 0, 20, 20, Red);
    EXPECT_EQ(CountColor(dc.Pixels(), Red), 5u * 3);

    BitmapDC scaled(20, 20);
    scaled.SetMapMode(MM_ANISOTROPIC);
    scaled.SetWindowExt(1, 1);
    // Each logical unit becomes 2 pixels across and 3 down, so the box 0..5 maps to 0..10 × 0..15.
    // Without a pen, the fill covers 9 × 14 = 126 pixels.
    scaled.SetViewportExt(2, 3);
    scaled.SelectStockObject(NULL_PEN);
    scaled.SelectStockObject(BLACK_BRUSH);
    scaled.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(CountColor(scaled.Pixels(), Black), 9u * 14);
}

TEST(BitmapDCTest, ShapesFarOutsideTheSurfaceCostNothingAndDrawNothing)
{
    BitmapDC dc(10, 10);
    // The ellipse lies entirely about two billion pixels above the surface, so it must leave no
    // mark.
    dc.Ellipse(-2000000000, -2000000000, 2000000000, -1999999000);
    dc.MoveTo(-2000000000, 5);
    dc.LineTo(2000000000, 5);
    CPen wide(PS_SOLID, 3, Red);
    dc.SelectObject(&wide);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
    // The line along y = 5 crosses the whole surface, so row 5 is all black. The red frame of the
    // huge rectangle lies entirely outside the surface.
    EXPECT_EQ(Row(dc.Pixels(), 5), std::vector<COLORREF>(10, Black));
    EXPECT_EQ(CountColor(dc.Pixels(), Red), 0u);
}

} // namespace

namespace {

// Paths collect what is drawn between BeginPath and EndPath and draw nothing until they are used.
TEST(BitmapDCPathTest, FilledPathsFollowTheFillMode)
{
    // Rectangle draws both figures turning the same way. Under WINDING the inner one is therefore
    // counted twice and filled, while ALTERNATE counts it as an even crossing and leaves a hole.
    const struct {
        const char* name;
        int fillMode;
        COLORREF hole;
    } cases[] = {
        {"alternate leaves the inner figure out", ALTERNATE, White},
        {"winding fills figures that turn the same way", WINDING, Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapDC dc(20, 10);
        CBrush brush(Red);
        dc.SelectObject(&brush);
        dc.SetPolyFillMode(c.fillMode);
        EXPECT_FALSE(dc.FillPath()) << "no path yet";
        ASSERT_TRUE(dc.BeginPath());
        dc.Rectangle(0, 0, 20, 10);
        dc.Rectangle(5, 2, 15, 8);
        EXPECT_FALSE(dc.FillPath()) << "the bracket is still open";
        ASSERT_TRUE(dc.EndPath());
        // 200 is 20 × 10, the whole surface, which is still white.
        EXPECT_EQ(CountColor(dc.Pixels(), White), 200u) << "nothing is drawn while the path is built";
        EXPECT_TRUE(dc.FillPath());
        EXPECT_EQ(dc.GetPixel(1, 1), Red);
        EXPECT_EQ(dc.GetPixel(10, 5), c.hole);
        EXPECT_FALSE(dc.FillPath()) << "filling uses the path up";
    }
}

TEST(BitmapDCPathTest, StrokedPathsAndCurvesDrawTheirOutline)
{
    BitmapDC dc(20, 12);
    CPen pen(PS_SOLID, 1, Blue);
    dc.SelectObject(&pen);
    dc.BeginPath();
    dc.MoveTo(2, 2);
    dc.LineTo(17, 2);
    const POINT down[] = {{17, 5}, {17, 6}, {17, 9}};
    dc.PolyBezierTo(down, 3);
    dc.CloseFigure();
    dc.EndPath();
    // EndPath keeps the current position at the last point of the curve, (17, 9), even after
    // CloseFigure.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(17, 9));
    EXPECT_TRUE(dc.StrokePath());
    EXPECT_EQ(dc.GetPixel(10, 2), Blue);
    EXPECT_EQ(dc.GetPixel(17, 7), Blue);
    // The closing line runs from (17, 9) back to (2, 2). At x = 9 it passes y ≈ 2 + 7 · 7/15 ≈
    // 5.3.
    EXPECT_EQ(dc.GetPixel(9, 5), Blue) << "the closing line back to the start";
    EXPECT_EQ(dc.GetPixel(12, 4), White) << "a stroke does not fill";

    // Outside a bracket a curve is drawn at once, through its end points.
    const POINT curve[] = {{2, 11}, {6, 7}, {12, 7}, {16, 11}};
    EXPECT_TRUE(dc.PolyBezier(curve, 4));
    // PolyBezier needs 3n + 1 points, so 3 points are refused.
    EXPECT_FALSE(dc.PolyBezier(curve, 3));
    EXPECT_EQ(dc.GetPixel(2, 11), Blue);
    // At t = 0.5, the curve passes ((2 + 18 + 36 + 16)/8, (11 + 21 + 21 + 11)/8) = (9, 8).
    EXPECT_EQ(dc.GetPixel(9, 8), Blue);
}

TEST(BitmapDCPathTest, ClipPathsLimitLaterDrawing)
{
    BitmapDC dc(20, 20);
    dc.BeginPath();
    dc.Ellipse(0, 0, 20, 20);
    dc.EndPath();
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 20, 20, Green);
    EXPECT_EQ(dc.GetPixel(10, 10), Green);
    // (10, 1) lies inside the circle inscribed in the 20×20 box, while the corners (0, 0) and (19,
    // 19) lie outside it.
    EXPECT_EQ(dc.GetPixel(10, 1), Green);
    EXPECT_EQ(dc.GetPixel(0, 0), White);
    EXPECT_EQ(dc.GetPixel(19, 19), White);
    EXPECT_FALSE(dc.SelectClipPath(RGN_COPY)) << "the path was used up";

    dc.BeginPath();
    dc.Rectangle(0, 0, 5, 5);
    // AbortPath throws away the open bracket, so the EndPath that follows has nothing to end and
    // fails.
    EXPECT_TRUE(dc.AbortPath());
    EXPECT_FALSE(dc.EndPath());
}

} // namespace
