// The toolkit DC's pixels: what the class library covers for lines and shapes, exact mixing modes
// and raster operations on images, text, mapping modes, memory DCs and printing to PDF. Each test
// writes its picture next to the test program (toolkitdc-*.png) for a person to look at.
#include "platform/qt/ToolkitDC.h"

#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowDC.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace vell {
namespace {

// kWhite doubles as the untouched background: WhiteImage fills with it, and InkBox treats every
// other colour as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

QImage WhiteImage(int width, int height)
{
    // Format_RGB32 keeps every pixel opaque, so comparing whole images with == depends only on
    // their colours.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

COLORREF At(const QImage& image, int x, int y)
{
    // The channels are repacked with RGB and alpha is dropped, so the result compares directly
    // with the COLORREFs the DC is given.
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void Save(const QImage& image, const char* name)
{
    // The file lands in the working directory, and save's result is ignored, so a write that fails
    // never fails a test.
    image.save(QString("toolkitdc-%1.png").arg(name));
}

// The bounding box of every pixel that is not white.
QRect InkBox(const QImage& image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other. An image
    // without ink therefore returns the null QRect that the tests compare with QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each line spans eight steps along its longer axis. Rightwards from (2, 5) to (10, 5) must
// blacken x = 2..9 and leave the end point (10, 5) white.
TEST(ToolkitDCTest, OnePixelLinesLeaveOutTheirLastPixel)
{
    struct Case {
        const char* name;
        POINT from;
        POINT to;
    };
    const std::vector<Case> cases = {
        {"rightwards", {2, 5}, {10, 5}},
        {"leftwards", {10, 5}, {2, 5}},
        {"downwards", {5, 2}, {5, 10}},
        {"upwards", {5, 10}, {5, 2}},
        {"diagonal", {2, 2}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(16, 16);
        {
            ToolkitImageDC dc(image);
            dc.MoveTo(c.from);
            dc.LineTo(c.to);
        }
        EXPECT_EQ(At(image, c.from.x, c.from.y), kBlack);
        EXPECT_EQ(At(image, c.to.x, c.to.y), kWhite);
        // stepX and stepY are the sign of each direction: -1, 0 or 1. Subtracting one step from
        // the end gives the last pixel drawn, for example (3, 5) for the leftwards case.
        const int stepX = (c.to.x > c.from.x) - (c.to.x < c.from.x);
        const int stepY = (c.to.y > c.from.y) - (c.to.y < c.from.y);
        EXPECT_EQ(At(image, c.to.x - stepX, c.to.y - stepY), kBlack);
        const int drawn = [&] {
            int count = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    count += At(image, x, y) == kBlack;
            return count;
        }();
        // Eight black pixels means only the start and the pixels up to the end were drawn; nothing
        // was doubled or drawn elsewhere.
        EXPECT_EQ(drawn, 8);
        if (std::string(c.name) == "diagonal")
            Save(image, "line");
    }
}

// Columns gathered by a batch are written later and row by row: where lines cross or a column is
// drawn again in another colour, the pixels must still be those of drawing one line after another,
// through a clip of several rectangles, and a shape drawn inside the batch comes after its columns.
TEST(ToolkitDCTest, LinesDrawnInABatchLeaveThePixelsOfLinesDrawnOneByOne)
{
    // Both runs make the same calls. The batch lives in an optional so that it exists only in the
    // batched run, and batch.reset() ends it before the last blue line, so that line must land
    // over the columns the batch wrote.
    const auto draw = [](QImage& image, bool batched) {
        ToolkitImageDC dc(image);
        // The excluded band covers x 10..29 and y 12..15, cutting each column it crosses into two
        // pieces. The batch must therefore honour a clip made of several rectangles.
        dc.ExcludeClipRect(10, 12, 30, 16);
        CPen red(PS_SOLID, 1, kRed);
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        // previous is put back both before the batch ends and at the very end, so neither local
        // pen is still selected when it is destroyed.
        CPen* previous = dc.SelectObject(&red);
        std::optional<LineBatch> batch;
        if (batched)
            batch.emplace(&dc);
        // The red columns stand at x = 2, 5, 8 ... 35 and run from y 1 down to 27.
        for (int x = 2; x < 38; x += 3) {
            dc.MoveTo(x, 1);
            dc.LineTo(x, 28);
        }
        // Upwards, over a red column and across the excluded band.
        dc.SelectObject(&blue);
        dc.MoveTo(5, 25);
        dc.LineTo(5, 4);
        // The blue row at y = 8 crosses every red column. At (20, 8) the red column drawn after it
        // must win.
        dc.MoveTo(0, 8);
        dc.LineTo(40, 8);
        dc.MoveTo(1, 1);
        dc.LineTo(20, 27);
        dc.SelectObject(&red);
        // The column at x = 20 is also drawn in the loop. Drawing it again in red puts it over the
        // blue row and over the diagonal.
        dc.MoveTo(20, 0);
        dc.LineTo(20, 30);
        dc.SelectObject(previous);
        batch.reset();
        dc.SelectObject(&blue);
        // This line is drawn after the batch has ended, upwards over the red column at x = 8.
        dc.MoveTo(8, 20);
        dc.LineTo(8, 10);
        dc.SelectObject(previous);
    };
    QImage oneByOne = WhiteImage(40, 30);
    draw(oneByOne, false);
    QImage batched = WhiteImage(40, 30);
    draw(batched, true);
    Save(batched, "line-batch");
    EXPECT_EQ(batched, oneByOne);
    // (5, 10) lies on the blue line drawn over the red column x = 5. (11, 14) sits on the red
    // column x = 11 but inside the excluded band, so it stays white, while (11, 17) lies below the
    // band.
    EXPECT_EQ(At(batched, 5, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(batched, 20, 8), kRed);
    EXPECT_EQ(At(batched, 11, 14), kWhite);
    EXPECT_EQ(At(batched, 11, 17), kRed);
}

TEST(ToolkitDCTest, ShapesOutsideTheClipChangeNothingAndRectVisibleTellsWhere)
{
    QImage image = WhiteImage(32, 32);
    ToolkitImageDC dc(image);
    // With no clip selected, even a rectangle far outside the 32 x 32 image counts as visible.
    EXPECT_TRUE(dc.RectVisible(CRect(100, 100, 120, 120))) << "nothing clips";
    // The clip becomes x 4..11 and y 4..11. The rectangle from (10, 10) overlaps its corner, and
    // the one from (0, 0) to (3, 3) ends just short of it.
    dc.IntersectClipRect(4, 4, 12, 12);
    EXPECT_FALSE(dc.RectVisible(CRect(16, 16, 24, 24)));
    EXPECT_TRUE(dc.RectVisible(CRect(10, 10, 24, 24)));
    // A line's box has no width: it still counts where the line crosses the clip.
    EXPECT_TRUE(dc.RectVisible(CRect(8, 0, 8, 20)));
    EXPECT_FALSE(dc.RectVisible(CRect(0, 0, 3, 3)));

    // The triangle and the column at x = 20 both lie right of x = 11, so they must leave no pixel
    // at all.
    const POINT outside[] = {{16, 16}, {28, 16}, {22, 28}};
    dc.Polygon(outside, 3);
    dc.MoveTo(20, 0);
    dc.LineTo(20, 30);
    EXPECT_EQ(InkBox(image), QRect());

    // A line that crosses the clip is drawn inside it only.
    dc.MoveTo(0, 8);
    dc.LineTo(30, 8);
    // The clip keeps x 4..11 of the row at y = 8, which is eight pixels: QRect(4, 8, 8, 1).
    EXPECT_EQ(InkBox(image), QRect(4, 8, 8, 1));
}

TEST(ToolkitDCTest, RectanglesAndEllipsesFillInsideTheirFrame)
{
    QImage image = WhiteImage(40, 24);
    {
        ToolkitImageDC dc(image);
        CBrush red;
        red.CreateSolidBrush(kRed);
        dc.SelectObject(&red);
        dc.Rectangle(2, 2, 12, 10);
        dc.Ellipse(16, 2, 36, 22);
        dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(2, 14, 12, 20);
    }
    Save(image, "shapes");
    // The frame covers left..right-1 and top..bottom-1; the brush fills inside it.
    EXPECT_EQ(At(image, 2, 2), kBlack);
    EXPECT_EQ(At(image, 11, 9), kBlack);
    EXPECT_EQ(At(image, 12, 9), kWhite);
    EXPECT_EQ(At(image, 11, 10), kWhite);
    EXPECT_EQ(At(image, 3, 3), kRed);
    EXPECT_EQ(At(image, 10, 8), kRed);
    // The ellipse: its frame at the box's edges midway, its fill at the centre, corners untouched.
    EXPECT_EQ(At(image, 16, 12), kBlack);
    EXPECT_EQ(At(image, 26, 2), kBlack);
    EXPECT_EQ(At(image, 26, 12), kRed);
    EXPECT_EQ(At(image, 16, 2), kWhite);
    EXPECT_EQ(At(image, 35, 21), kWhite);
    // Without a pen the fill loses the right and bottom edges.
    EXPECT_EQ(At(image, 2, 14), kRed);
    EXPECT_EQ(At(image, 10, 18), kRed);
    EXPECT_EQ(At(image, 11, 18), kWhite);
    EXPECT_EQ(At(image, 10, 19), kWhite);
}

TEST(ToolkitDCTest, MixingModesDrawnTwiceRestoreTheImage)
{
    QImage image = WhiteImage(48, 32);
    {
        ToolkitImageDC dc(image);
        CBrush red;
        red.CreateSolidBrush(kRed);
        dc.SelectObject(&red);
        dc.Ellipse(4, 4, 40, 28);
        dc.TextOut(6, 8, CString("Ab"));
    }
    // copy() detaches before from image, so drawing on image afterwards cannot change it.
    const QImage before = image.copy();
    // R2_XORPEN and R2_NOTXORPEN mix the pen's colour into each pixel, while R2_NOT ignores it.
    // Each of these is its own inverse, so a second identical pass must restore every pixel.
    for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        SCOPED_TRACE(mode);
        ToolkitImageDC dc(image);
        CPen pen;
        // A dotted pen leaves gaps, so the restore also checks that both passes put their dots on
        // the same pixels.
        pen.CreatePen(PS_DOT, 0, RGB(0, 128, 255));
        dc.SelectObject(&pen);
        // NULL_BRUSH leaves the rectangle's inside alone, so only its frame is mixed.
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(mode);
        dc.Rectangle(2, 3, 30, 20);
        dc.MoveTo(0, 0);
        dc.LineTo(47, 31);
        if (mode == R2_XORPEN)
            Save(image, "rubberband");
        EXPECT_NE(image, before);
        dc.Rectangle(2, 3, 30, 20);
        dc.MoveTo(0, 0);
        dc.LineTo(47, 31);
        EXPECT_EQ(image, before);
    }
    // DrawFocusRect toggles pixels the same way, so calling it twice with one rectangle restores
    // the image.
    ToolkitImageDC dc(image);
    dc.DrawFocusRect(CRect(1, 1, 20, 20));
    EXPECT_NE(image, before);
    dc.DrawFocusRect(CRect(1, 1, 20, 20));
    EXPECT_EQ(image, before);
}

TEST(ToolkitDCTest, NotInvertsWhatThePenCovers)
{
    QImage image = WhiteImage(16, 8);
    // A pixel of mixed value shows that each channel is inverted on its own: 0x12, 0x34 and 0x56
    // become 255 minus each, that is 0xED, 0xCB and 0xA9.
    image.setPixel(3, 2, qRgb(0x12, 0x34, 0x56));
    {
        ToolkitImageDC dc(image);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(1, 2);
        dc.LineTo(10, 2);
    }
    // White turns black along the line, and the end point (10, 2) is left out as for any one-pixel
    // line.
    EXPECT_EQ(At(image, 1, 2), kBlack);
    EXPECT_EQ(At(image, 3, 2), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(At(image, 10, 2), kWhite);
}

// Escapement is given in tenths of a degree, so 900 means ninety degrees.
LOGFONT FontOf(LONG height, LONG escapement)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfEscapement = escapement;
    font.lfWeight = FW_NORMAL;
    return font;
}

TEST(ToolkitDCTest, DCsTakingTurnsOnOneImageEachDrawWithItsOwnClip)
{
    // first's clip covers x 0..19, so its fills must stop at x = 20 even though they ask for the
    // full width.
    QImage image = WhiteImage(40, 20);
    ToolkitImageDC first(image);
    first.IntersectClipRect(0, 0, 20, 20);
    first.FillSolidRect(CRect(0, 0, 40, 10), kRed);
    {
        // A second DC on the image while the first lives, as a paint inside a tool's loop does.
        ToolkitImageDC second(image);
        second.FillSolidRect(CRect(0, 10, 40, 20), kBlack);
        // first draws after second has drawn on the same image, and its own clip must still hold.
        first.FillSolidRect(CRect(0, 10, 40, 20), kRed);
    }
    // Top half: first's red left of x = 20 and white to the right. Bottom half: first's red over
    // second's black on the left, and second's black alone on the right.
    EXPECT_EQ(At(image, 5, 5), kRed);
    EXPECT_EQ(At(image, 30, 5), kWhite) << "the first DC's clip holds";
    EXPECT_EQ(At(image, 5, 15), kRed);
    EXPECT_EQ(At(image, 30, 15), kBlack);

    // Code that paints the image straight has the DC's painter ended first; the DC goes on after.
    EndToolkitPainting(image);
    {
        QPainter painter(&image);
        ASSERT_TRUE(painter.isActive());
        painter.fillRect(QRect(30, 0, 10, 20), Qt::green);
    }
    // first keeps its clip after the plain painter has ended. Its black covers x 10..19, and the
    // green at x 30..39 stays.
    first.FillSolidRect(CRect(10, 0, 40, 20), kBlack);
    EXPECT_EQ(At(image, 15, 5), kBlack);
    EXPECT_EQ(At(image, 35, 5), RGB(0, 255, 0));
}

TEST(ToolkitDCTest, ClippedTextLeavesTheDCsClipAsItWas)
{
    QImage image = WhiteImage(60, 30);
    ToolkitImageDC dc(image);
    CRect box(5, 5, 12, 12);
    // The clip box (5, 5)-(12, 12) is far narrower than four W's, so the call must cut its text.
    dc.ExtTextOut(5, 5, ETO_CLIPPED, &box, "WWWW", 4, nullptr);
    // Drawings after the text are neither cut to its box nor moved to its origin.
    dc.FillSolidRect(CRect(20, 15, 60, 30), kRed);
    const POINT corners[] = {{40, 0}, {59, 0}, {59, 10}};
    dc.Polygon(corners, 3);
    // (20, 15) is the fill's corner and (19, 14) lies just outside it. (50, 0) lies on the
    // triangle's top edge, which the default pen draws.
    EXPECT_EQ(At(image, 20, 15), kRed);
    EXPECT_EQ(At(image, 19, 14), kWhite);
    EXPECT_EQ(At(image, 50, 0), kBlack);
    Save(image, "clipped-text");
}

TEST(ToolkitDCTest, TextExtentGrowsWithTheFontHeight)
{
    QImage image = WhiteImage(8, 8);
    ToolkitImageDC dc(image);
    // A negative lfHeight asks for a character height of that magnitude. The extent's height must
    // reach it, and each larger font must be wider than the one before.
    CSize previous(0, 0);
    for (LONG height : {-10, -20, -40}) {
        SCOPED_TRACE(height);
        CFont font;
        LOGFONT description = FontOf(height, 0);
        ASSERT_TRUE(font.CreateFontIndirect(&description));
        CFont* old = dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(CString("Signal"));
        // The old font is put back before font is destroyed at the end of each turn.
        dc.SelectObject(old);
        EXPECT_GT(extent.cx, previous.cx);
        EXPECT_GE(extent.cy, -height);
        previous = extent;
    }
}

TEST(ToolkitDCTest, AFontOfHugeHeightAndWidthFromAFileIsMadeWithoutOverflow)
{
    QImage image = WhiteImage(8, 8);
    ToolkitImageDC dc(image);
    CFont font;
    // Sizes this large, as read from a file, must still make a font whose text measures a positive
    // height.
    LOGFONT description = FontOf(1735289165, 0);
    description.lfWidth = 1919903272;
    ASSERT_TRUE(font.CreateFontIndirect(&description));
    CFont* old = dc.SelectObject(&font);
    EXPECT_GT(dc.GetTextExtent(CString("A")).cy, 0);
    dc.SelectObject(old);
}

TEST(ToolkitDCTest, EscapementOfNinetyDegreesDrawsUpwards)
{
    QImage image = WhiteImage(80, 160);
    {
        ToolkitImageDC dc(image);
        CFont font;
        LOGFONT description = FontOf(-20, 900);
        font.CreateFontIndirect(&description);
        dc.SelectObject(&font);
        // TA_BASELINE puts the baseline through (40, 140). At ninety degrees the text runs up from
        // there.
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(40, 140, CString("UPWARD"));
    }
    Save(image, "escapement");
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    // Upward text makes the ink more than twice as tall as it is wide, and none of it lies below
    // the starting point.
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 140);
    // The glyphs stand left of the baseline, which now runs up through x = 40.
    EXPECT_LE(ink.right(), 41);
}

// Texts are drawn from glyphs shaped once; every drawing, the first and the ones after it, puts
// its glyphs where QPainter::drawText puts them, also half-way between pixels when centred.
TEST(ToolkitDCTest, TextsDrawnAgainKeepDrawTextsPixels)
{
    struct Case {
        const char* name;
        LONG height;
        UINT align;
        const char* text;
    };
    const Case cases[] = {
        {"left top", -12, TA_LEFT | TA_TOP, "Erbium Doped Fiber"},
        {"centred, odd width", -17, TA_CENTER | TA_TOP, "Gain 3.5 dB"},
        {"right on the baseline", -13, TA_RIGHT | TA_BASELINE, "Wavelength ij"},
        {"centred Greek", -15, TA_CENTER | TA_BASELINE, "\xce\xbb = 1550 nm"},
    };
    // There are three runs, each 40 pixels lower and one pixel further right. The first drawing
    // and two repeats are all compared, at both even and odd x.
    constexpr int kRuns = 3;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const LOGFONT description = FontOf(row.height, 0);
        // This is the QFont the DC is expected to make from the same LOGFONT, measured here to
        // place the reference text.
        const QFont font = FontFromLogFont(description, row.height);
        const QFontMetricsF measure(font);
        const QString text = QString::fromUtf8(row.text);
        const qreal width = measure.horizontalAdvance(text);
        // drawText puts the left end of the text at the point given. For TA_RIGHT the text moves
        // left by the whole advance, and for TA_CENTER by half of it, which can be a half pixel
        // (an advance of 61 gives -30.5). TA_CENTER is tested as a whole value because it contains
        // the TA_RIGHT bit.
        const qreal left = (row.align & TA_CENTER) == TA_CENTER ? -width / 2 : (row.align & TA_RIGHT) ? -width : 0;
        // With TA_TOP the baseline lies the ascent below y, rounded up to a whole pixel. With
        // TA_BASELINE it is y itself.
        const qreal baseline = (row.align & TA_BASELINE) == TA_BASELINE ? 0 : std::ceil(measure.ascent());
        QImage drawn = WhiteImage(200, 40 * kRuns);
        // expected shares drawn's white pixels until one of them is painted. Painting then gives
        // each image its own copy.
        QImage expected = drawn;
        {
            ToolkitImageDC dc(drawn);
            CFont selected;
            ASSERT_TRUE(selected.CreateFontIndirect(&description));
            dc.SelectObject(&selected);
            dc.SetTextAlign(row.align);
            dc.SetBkMode(TRANSPARENT);
            for (int run = 0; run < kRuns; ++run)
                dc.TextOut(100 + run, 10 + 40 * run, CString(row.text));
        }
        QPainter painter(&expected);
        painter.setFont(font);
        for (int run = 0; run < kRuns; ++run)
            painter.drawText(QPointF(100 + run + left, 10 + 40 * run + baseline), text);
        painter.end();
        Save(drawn, "texts-again");
        EXPECT_FALSE(InkBox(drawn).isEmpty());
        EXPECT_EQ(drawn, expected);
    }
}

TEST(ToolkitDCTest, MappingModesPlacePointsWhereExpected)
{
    struct Case {
        const char* name;
        int mode;
        POINT logical;
        POINT device;
    };
    // MM_LOENGLISH counts hundredths of an inch with y up. At the 96 pixels per inch these
    // expectations assume, 50 units are 48 pixels and -25 units are 24 pixels down.
    const std::vector<Case> cases = {
        {"text", MM_TEXT, {7, 9}, {7, 9}},
        {"lometric: an inch is 254 units, y up", MM_LOMETRIC, {254, -127}, {96, 48}},
        {"loenglish", MM_LOENGLISH, {50, -25}, {48, 24}},
        {"anisotropic", MM_ANISOTROPIC, {10, 10}, {25, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(120, 120);
        ToolkitImageDC dc(image);
        dc.SetMapMode(c.mode);
        // Ten window units span 20 pixels across and 40 down from the origin (5, 5), so (10, 10)
        // lands at (5 + 20, 5 + 40) = (25, 45).
        if (c.mode == MM_ANISOTROPIC) {
            dc.SetWindowExt(10, 10);
            dc.SetViewportExt(20, 40);
            dc.SetViewportOrg(5, 5);
        }
        dc.SetPixel(c.logical.x, c.logical.y, kRed);
        EXPECT_EQ(At(image, c.device.x, c.device.y), kRed);
        // GetPixel takes the same logical point, so it must map it the same way to read red back.
        EXPECT_EQ(dc.GetPixel(c.logical.x, c.logical.y), kRed);
    }
}

TEST(ToolkitDCTest, MemoryDCBlitsWithRasterOperations)
{
    QImage image = WhiteImage(32, 32);
    ToolkitImageDC dc(image);
    // memory draws into bitmap only once bitmap is selected, and it is made compatible with the
    // image DC.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 10, 10));
    CBitmap* old = memory.SelectObject(&bitmap);
    // The bitmap becomes red with a black top row, x 0..9, drawn by the default pen.
    memory.FillSolidRect(0, 0, 10, 10, kRed);
    memory.MoveTo(0, 0);
    memory.LineTo(10, 0);

    ASSERT_TRUE(dc.BitBlt(4, 4, 10, 10, &memory, 0, 0, SRCCOPY));
    Save(image, "blit");
    // The copy lands on x and y 4..13. Its top-left pixel is on the black row, (13, 13) is the red
    // bottom-right corner, and (14, 14) lies just outside.
    EXPECT_EQ(At(image, 4, 4), kBlack);
    EXPECT_EQ(At(image, 13, 13), kRed);
    EXPECT_EQ(At(image, 14, 14), kWhite);

    const QImage before = image.copy();
    struct Case {
        const char* name;
        DWORD rop;
    };
    // Each operation undoes itself when applied twice: SRCINVERT xors the source in, DSTINVERT
    // inverts the target, and PATINVERT xors the selected brush.
    for (const Case& c : {Case{"srcinvert", SRCINVERT}, Case{"dstinvert", DSTINVERT}, Case{"patinvert", PATINVERT}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dc.BitBlt(0, 0, 20, 20, &memory, 0, 0, c.rop));
        EXPECT_NE(image, before);
        ASSERT_TRUE(dc.BitBlt(0, 0, 20, 20, &memory, 0, 0, c.rop));
        EXPECT_EQ(image, before);
    }
    // DSTINVERT is exact: white becomes black, red becomes cyan.
    dc.PatBlt(0, 0, 32, 32, DSTINVERT);
    // (20, 20) was white and (13, 13) red before this inversion.
    EXPECT_EQ(At(image, 20, 20), kBlack);
    EXPECT_EQ(At(image, 13, 13), RGB(0, 255, 255));
    // The old bitmap goes back into memory before bitmap is destroyed.
    memory.SelectObject(old);
}

// The same drawing through the image DC of platform/gdi, which draws the class library's pixels in
// software, and through the toolkit DC: the basic operations must agree pixel for pixel, curves
// and wide pens (drawn by Qt's rasteriser) nearly.
struct SameDrawingCase {
    // draw receives the DC to draw on and, as source, a bitmap DC to blit from. toleratedPixels is
    // how many of the 64 x 48 pixels may differ from the image DC's.
    const char* name;
    std::function<void(CDC&, CDC& source)> draw;
    int toleratedPixels;
};

// One-pixel columns cycle through five colours, so a drawing shifted by one column meets a
// different colour underneath.
void PaintStripes(CDC& dc, int width, int height)
{
    const COLORREF colors[] = {kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(12, 34, 56), kWhite};
    for (int x = 0; x < width; ++x)
        dc.FillSolidRect(x, 0, 1, height, colors[x % 5]);
}

void DrawStar(CDC& dc)
{
    // Sixteen spokes, 22.5 degrees apart and 20 long, start from (32, 24). At i = 2 the end is (32
    // + 14, 24 + 14), because 20 cos 45 degrees rounds to 14.
    for (int i = 0; i < 16; ++i) {
        const double angle = i * std::numbers::pi / 8;
        dc.MoveTo(32, 24);
        dc.LineTo(32 + static_cast<int>(std::lround(20 * std::cos(angle))), 24 + static_cast<int>(std::lround(20 * std::sin(angle))));
    }
}

std::vector<SameDrawingCase> SameDrawingCases()
{
    return {
        {"lines in every direction", [](CDC& dc, CDC&) { DrawStar(dc); }, 0},
        {"xor lines and frames over stripes",
         [](CDC& dc, CDC&) {
             // Under XOR, every spoke includes the shared centre pixel. Sixteen passes must leave
             // it as it was in both DCs.
             dc.SetROP2(R2_XORPEN);
             CPen pen;
             pen.CreatePen(PS_SOLID, 0, RGB(0x55, 0xAA, 0x0F));
             dc.SelectObject(&pen);
             dc.SelectStockObject(NULL_BRUSH);
             DrawStar(dc);
             dc.Rectangle(3, 4, 40, 30);
         },
         0},
        {"rectangles with pens and brushes",
         [](CDC& dc, CDC&) {
             CBrush brush;
             brush.CreateSolidBrush(RGB(10, 200, 30));
             dc.SelectObject(&brush);
             dc.Rectangle(2, 2, 20, 14);
             dc.Rectangle(30, 20, 22, 4); // corners given the wrong way round
             dc.SelectStockObject(NULL_PEN);
             dc.Rectangle(40, 30, 60, 44);
         },
         0},
        {"thin frames from two pixels up, with and without a brush, under a clip with a hole",
         [](CDC& dc, CDC&) {
             // The hole covers x 20..43 and y 16..25 and cuts through several of the frames below.
             dc.ExcludeClipRect(20, 16, 44, 26);
             CBrush brush;
             brush.CreateSolidBrush(RGB(200, 0, 90));
             dc.SelectObject(&brush);
             // Frames 2 to 5 pixels square stand at x = 16, 24, 32 and 40. The smallest leaves no
             // inside for the brush.
             for (int size = 2; size <= 5; ++size)
                 dc.Rectangle(size * 8, 2, size * 8 + size, 2 + size);
             dc.Rectangle(2, 10, 4, 40);
             dc.Rectangle(5, 10, 40, 12);
             dc.Rectangle(16, 12, 50, 30);
             dc.SelectStockObject(NULL_BRUSH);
             dc.Rectangle(5, 30, 60, 46);
         },
         0},
        {"hatched brushes, opaque and transparent",
         [](CDC& dc, CDC&) {
             dc.SetBkColor(RGB(200, 200, 0));
             // HS_HORIZONTAL through HS_DIAGCROSS are six consecutive styles. Even ones are drawn
             // opaque on the background colour set above; odd ones are drawn transparent over the
             // stripes.
             for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
                 CBrush brush;
                 brush.CreateHatchBrush(hatch, RGB(0, 0, 160));
                 dc.SetBkMode(hatch % 2 == 0 ? OPAQUE : TRANSPARENT);
                 dc.FillRect(CRect(hatch * 10, 2 + hatch, hatch * 10 + 9, 40), &brush);
             }
         },
         0},
        {"dashed pens",
         [](CDC& dc, CDC&) {
             const POINT path[] = {{2, 2}, {60, 2}, {60, 40}, {2, 30}};
             int y = 0;
             // Each style draws the path moved 2 pixels further left and down than the one before.
             // Only PS_DOT is opaque, so its gaps take the background colour.
             for (UINT style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
                 CPen pen;
                 pen.CreatePen(static_cast<int>(style), 0, RGB(120, 0, 0));
                 dc.SelectObject(&pen);
                 dc.SetBkMode(style == PS_DOT ? OPAQUE : TRANSPARENT);
                 POINT shifted[4];
                 for (int i = 0; i < 4; ++i)
                     shifted[i] = POINT{path[i].x - y, path[i].y + y};
                 dc.Polyline(shifted, 4);
                 y += 2;
                 // The stock pen is selected before pen is destroyed at the end of each turn.
                 dc.SelectStockObject(BLACK_PEN);
             }
         },
         0},
        {"blits with raster operations",
         [](CDC& dc, CDC& source) {
             CBrush brush;
             brush.CreateSolidBrush(RGB(0xAA, 0x00, 0xFF));
             dc.SelectObject(&brush);
             int x = 0;
             // Eight 7 x 20 blits, 8 pixels apart, each read source from (1, 1). Together they
             // cover source, destination and brush operations over the stripes.
             for (DWORD rop : {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, PATCOPY, PATINVERT, DSTINVERT}) {
                 dc.BitBlt(x, 2, 7, 20, &source, 1, 1, rop);
                 x += 8;
             }
             // A negative destination height, and then negative widths on both sides, must be
             // handled exactly as the image DC handles them.
             dc.StretchBlt(4, 40, 30, -16, &source, 0, 0, 10, 10, SRCCOPY);
             dc.StretchBlt(60, 24, -20, 20, &source, 10, 0, -10, 10, SRCINVERT);
         },
         0},
        {"device-independent bitmaps, bottom-up and top-down, mirrored and not",
         [](CDC& dc, CDC&) {
             // Four rows of four pixels, each row its own colours, so a flip or a shift shows.
             static const DWORD bits[16] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00,
                                            0x00800000, 0x00008000, 0x00000080, 0x00808000,
                                            0x00FF00FF, 0x0000FFFF, 0x00404040, 0x00C0C0C0,
                                            0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0};
             int x = 2;
             // A positive biHeight makes the DIB bottom-up, and a negative one makes it top-down.
             for (LONG height : {4, -4}) {
                 BITMAPINFO info{};
                 // The header describes 4 x 4 pixels of 32 bits each, uncompressed, with the
                 // remaining fields zero.
                 info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
                 const auto draw = [&](int ySource, int sourceHeight) {
                     StretchDIBits(dc.GetSafeHdc(), x, 2, 4, 12, 0, ySource, 4, sourceHeight, bits, &info,
                                   DIB_RGB_COLORS, SRCCOPY);
                     x += 6;
                 };
                 // Each call stretches a band of rows into a 4 x 12 box, six pixels right of the
                 // last. The bands are all rows, then rows 1..2, then the same bands read with
                 // negative source heights.
                 draw(0, 4);
                 draw(1, 2);
                 draw(4, -4);
                 draw(3, -2);
             }
         },
         0},
        {"clipping and an anisotropic mapping",
         [](CDC& dc, CDC&) {
             // The clip is set while the mapping is still MM_TEXT, so it stays at device x 10..49
             // and y 5..39.
             dc.IntersectClipRect(10, 5, 50, 40);
             dc.SetMapMode(MM_ANISOTROPIC);
             // Each window unit becomes 2 pixels across and 1.5 down from (4, 2), so the
             // rectangle's far corner (25, 20) maps to (54, 32).
             dc.SetWindowExt(10, 10);
             dc.SetViewportExt(20, 15);
             dc.SetViewportOrg(4, 2);
             CBrush brush;
             brush.CreateSolidBrush(RGB(0, 90, 200));
             dc.SelectObject(&brush);
             dc.Rectangle(0, 0, 25, 20);
             dc.MoveTo(0, 30);
             dc.LineTo(30, 0);
         },
         0},
        {"focus, inverted and drag rectangles",
         [](CDC& dc, CDC&) {
             // All three toggle pixels over the stripes, so both DCs must choose the same pixels
             // for the dotted frame, the inverted area and the 2-pixel drag frames.
             dc.DrawFocusRect(CRect(2, 2, 30, 20));
             dc.InvertRect(CRect(20, 10, 50, 40));
             const CRect last(5, 25, 40, 45);
             dc.DrawDragRect(CRect(8, 22, 44, 40), CSize(2, 2), &last, CSize(2, 2));
         },
         0},
        {"ellipses, round rectangles, pies and chords",
         [](CDC& dc, CDC&) {
             CBrush brush;
             brush.CreateSolidBrush(RGB(250, 150, 0));
             dc.SelectObject(&brush);
             dc.Ellipse(2, 2, 30, 22);
             dc.RoundRect(34, 2, 62, 22, 10, 8);
             // The pie runs from its box's top-right corner round to its top-left, and the chord
             // from the middle of its right edge round to its left edge.
             dc.Pie(2, 24, 30, 46, 30, 24, 2, 24);
             dc.Chord(34, 24, 62, 46, 62, 35, 34, 35);
         },
         // Qt rounds curves its own way: their outlines may move by a pixel here and there.
         150},
        {"wide pens",
         [](CDC& dc, CDC&) {
             CPen pen;
             pen.CreatePen(PS_SOLID, 5, RGB(0, 0, 120));
             dc.SelectObject(&pen);
             dc.Rectangle(8, 8, 40, 30);
             dc.MoveTo(45, 5);
             dc.LineTo(60, 40);
         },
         60},
    };
}

TEST(ToolkitDCTest, DrawsTheImageDCsPixels)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    // Every pixel of the 12 x 12 source has its own colour, so a shifted or mirrored blit shows.
    BitmapDC source(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            source.SetPixel(x, y, RGB(x * 20, y * 20, (x * y) % 256));
    for (const SameDrawingCase& c : SameDrawingCases()) {
        SCOPED_TRACE(c.name);
        // Both DCs start from the same stripes, so only the drawing under test can differ.
        BitmapDC reference(kWidth, kHeight);
        PaintStripes(reference, kWidth, kHeight);
        c.draw(reference, source);

        QImage image = WhiteImage(kWidth, kHeight);
        {
            ToolkitImageDC dc(image);
            PaintStripes(dc, kWidth, kHeight);
            c.draw(dc, source);
        }
        QImage expected(kWidth, kHeight, QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // expected holds the image DC's picture only so it can be saved beside the
                // toolkit's when the two differ.
                const COLORREF want = PixelToColor(reference.Pixels().At(x, y));
                expected.setPixel(x, y, qRgb(GetRValue(want), GetGValue(want), GetBValue(want)));
                differing += At(image, x, y) != want;
            }
        }
        EXPECT_LE(differing, c.toleratedPixels);
        if (differing > 0) {
            // Spaces become dashes and commas are dropped to form the file names.
            const QString name = QString(c.name).replace(' ', '-').replace(',', "");
            Save(image, qPrintable("same-" + name + "-toolkit"));
            Save(expected, qPrintable("same-" + name + "-image-dc"));
        }
    }
}

TEST(ToolkitDCTest, BackBufferDCShowsTheBufferWhenDone)
{
    QImage buffer = WhiteImage(8, 8);
    std::vector<COLORREF> shown;
    {
        // The callback records the buffer's pixel when it runs. It must run only once, when dc is
        // destroyed, after the red pixel is in the buffer.
        BackBufferDC dc(buffer, [&] { shown.push_back(At(buffer, 2, 3)); });
        dc.SetPixel(2, 3, kRed);
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(shown, std::vector<COLORREF>{kRed});
}

TEST(ToolkitDCTest, ScreenCompatibleDCsCanBeToolkitOnes)
{
    // The screen-compatible factory is set process-wide. It is cleared right after memory is made,
    // so only this DC comes from it.
    UseToolkitForScreenCompatibleDCs();
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    DeviceContext::SetScreenCompatibleFactory(nullptr);
    // A DC made without a reference DC is a toolkit device, yet it still reports itself as a
    // memory DC.
    EXPECT_NE(dynamic_cast<ToolkitDevice*>(memory.GetDevice()), nullptr);
    EXPECT_EQ(GetObjectType(memory.GetSafeHdc()), OBJ_MEMDC);
}

TEST(ToolkitDCTest, MonochromeBitmapsTakeBlackOrWhiteByBrightness)
{
    QImage image = WhiteImage(8, 8);
    ToolkitImageDC dc(image);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap mask;
    // The mask is one bit per pixel, 8 x 2.
    ASSERT_TRUE(mask.CreateBitmap(8, 2, 1, 1, nullptr));
    CBitmap* old = memory.SelectObject(&mask);
    // The light grey fill is stored as white. The dark pen RGB(90, 20, 200) is stored as black
    // where the line runs.
    memory.FillSolidRect(0, 0, 8, 2, RGB(200, 200, 200));
    CPen dark;
    dark.CreatePen(PS_SOLID, 0, RGB(90, 20, 200));
    memory.SelectObject(&dark);
    memory.MoveTo(0, 1);
    memory.LineTo(4, 1);
    EXPECT_EQ(memory.GetPixel(7, 0), kWhite);
    EXPECT_EQ(memory.GetPixel(3, 1), kBlack);
    // (4, 1) is the line's end point, which is left out, so it keeps the white fill.
    EXPECT_EQ(memory.GetPixel(4, 1), kWhite);
    memory.SelectStockObject(BLACK_PEN);
    memory.SelectObject(old);
}

TEST(ToolkitDCTest, BitmapsCrossToImagesAndBack)
{
    // A 3 x 2 white picture holds one coloured pixel. The round trip must keep its size and both
    // colours.
    QImage picture = WhiteImage(3, 2);
    picture.setPixel(1, 1, qRgb(10, 20, 30));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(FromQImage(picture)));
    const QImage back = ToQImage(bitmap);
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(ToolkitDCTest, PrintsPagesToPdfWithRasterOperationsDrawnPlainly)
{
    // The PDF is written into memory. The copy on disk is only for a person to open.
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QPdfWriter writer(&output);
    ToolkitPrintDC dc(writer);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // The print DC answers 96 logical pixels per inch across.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    ASSERT_GT(dc.StartDoc(), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_LOMETRIC);
        dc.Rectangle(100, -100, 1000, -600);
        // Raster operations on a PDF page are checked here only for not stopping the document. The
        // assertions below look only at the header and the page count.
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(100, -100);
        dc.LineTo(1000, -600);
        dc.TextOut(100, -700, CString("Page"));
        dc.PatBlt(0, 0, 100, -100, DSTINVERT);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    const QByteArray pdf = output.data();
    QFile saved("toolkitdc-print.pdf");
    if (saved.open(QIODevice::WriteOnly))
        saved.write(pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // A page object's /Type /Page is followed by a newline, carriage return or space, which keeps
    // /Type /Pages out of the count. Two matches mean one page for each StartPage and EndPage
    // pair.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

} // namespace
} // namespace vell
