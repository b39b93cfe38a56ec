// The toolkit DC's pixels: what the class library covers for lines and shapes, exact mixing modes
// and raster operations on images, text, mapping modes, memory DCs and printing to PDF. Each test
// writes its picture next to the test program (toolkitdc-*.png) for a person to look at.
#include "platform/qt/ToolkitDC.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include <string>
#include <vector>

namespace vell {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

COLORREF At(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void Save(const QImage& image, const char* name)
{
    image.save(QString("toolkitdc-%1.png").arg(name));
}

// The bounding box of every pixel that is not white.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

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
        EXPECT_EQ(drawn, 8);
        if (std::string(c.name) == "diagonal")
            Save(image, "line");
    }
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
    const QImage before = image.copy();
    for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        SCOPED_TRACE(mode);
        ToolkitImageDC dc(image);
        CPen pen;
        pen.CreatePen(PS_DOT, 0, RGB(0, 128, 255));
        dc.SelectObject(&pen);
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
    ToolkitImageDC dc(image);
    dc.DrawFocusRect(CRect(1, 1, 20, 20));
    EXPECT_NE(image, before);
    dc.DrawFocusRect(CRect(1, 1, 20, 20));
    EXPECT_EQ(image, before);
}

TEST(ToolkitDCTest, NotInvertsWhatThePenCovers)
{
    QImage image = WhiteImage(16, 8);
    image.setPixel(3, 2, qRgb(0x12, 0x34, 0x56));
    {
        ToolkitImageDC dc(image);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(1, 2);
        dc.LineTo(10, 2);
    }
    EXPECT_EQ(At(image, 1, 2), kBlack);
    EXPECT_EQ(At(image, 3, 2), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(At(image, 10, 2), kWhite);
}

LOGFONT FontOf(LONG height, LONG escapement)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfEscapement = escapement;
    font.lfWeight = FW_NORMAL;
    return font;
}

TEST(ToolkitDCTest, TextExtentGrowsWithTheFontHeight)
{
    QImage image = WhiteImage(8, 8);
    ToolkitImageDC dc(image);
    CSize previous(0, 0);
    for (LONG height : {-10, -20, -40}) {
        SCOPED_TRACE(height);
        CFont font;
        LOGFONT description = FontOf(height, 0);
        ASSERT_TRUE(font.CreateFontIndirect(&description));
        CFont* old = dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(CString("Signal"));
        dc.SelectObject(old);
        EXPECT_GT(extent.cx, previous.cx);
        EXPECT_GE(extent.cy, -height);
        previous = extent;
    }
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
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(40, 140, CString("UPWARD"));
    }
    Save(image, "escapement");
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 140);
    // The glyphs stand left of the baseline, which now runs up through x = 40.
    EXPECT_LE(ink.right(), 41);
}

TEST(ToolkitDCTest, MappingModesPlacePointsWhereExpected)
{
    struct Case {
        const char* name;
        int mode;
        POINT logical;
        POINT device;
    };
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
        if (c.mode == MM_ANISOTROPIC) {
            dc.SetWindowExt(10, 10);
            dc.SetViewportExt(20, 40);
            dc.SetViewportOrg(5, 5);
        }
        dc.SetPixel(c.logical.x, c.logical.y, kRed);
        EXPECT_EQ(At(image, c.device.x, c.device.y), kRed);
        EXPECT_EQ(dc.GetPixel(c.logical.x, c.logical.y), kRed);
    }
}

TEST(ToolkitDCTest, MemoryDCBlitsWithRasterOperations)
{
    QImage image = WhiteImage(32, 32);
    ToolkitImageDC dc(image);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 10, 10));
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 10, 10, kRed);
    memory.MoveTo(0, 0);
    memory.LineTo(10, 0);

    ASSERT_TRUE(dc.BitBlt(4, 4, 10, 10, &memory, 0, 0, SRCCOPY));
    Save(image, "blit");
    EXPECT_EQ(At(image, 4, 4), kBlack);
    EXPECT_EQ(At(image, 13, 13), kRed);
    EXPECT_EQ(At(image, 14, 14), kWhite);

    const QImage before = image.copy();
    struct Case {
        const char* name;
        DWORD rop;
    };
    for (const Case& c : {Case{"srcinvert", SRCINVERT}, Case{"dstinvert", DSTINVERT}, Case{"patinvert", PATINVERT}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dc.BitBlt(0, 0, 20, 20, &memory, 0, 0, c.rop));
        EXPECT_NE(image, before);
        ASSERT_TRUE(dc.BitBlt(0, 0, 20, 20, &memory, 0, 0, c.rop));
        EXPECT_EQ(image, before);
    }
    // DSTINVERT is exact: white becomes black, red becomes cyan.
    dc.PatBlt(0, 0, 32, 32, DSTINVERT);
    EXPECT_EQ(At(image, 20, 20), kBlack);
    EXPECT_EQ(At(image, 13, 13), RGB(0, 255, 255));
    memory.SelectObject(old);
}

TEST(ToolkitDCTest, BitmapsCrossToImagesAndBack)
{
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
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QPdfWriter writer(&output);
    ToolkitPrintDC dc(writer);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    ASSERT_GT(dc.StartDoc(), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_LOMETRIC);
        dc.Rectangle(100, -100, 1000, -600);
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(100, -100);
        dc.LineTo(1000, -600);
        dc.TextOut(100, -700, CString("Page"));
        dc.PatBlt(0, 0, 100, -100, DSTINVERT);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    const QByteArray pdf = output.data();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

} // namespace
} // namespace vell
