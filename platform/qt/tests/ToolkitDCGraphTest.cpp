// What the 2D graph's view asks of the toolkit DC beyond lines and text: a fill tiled from a
// bitmap, the symbol character set drawn as the signs its codes stand for, and the isotropic
// mapping its printout uses.
#include "platform/qt/ToolkitDC.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CRgn.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstring>

namespace vell {
namespace {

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

TEST(ToolkitDCGraphTest, PatternBrushTilesTheBitmapFromTheDeviceOrigin)
{
    // A 4 x 4 checkerboard of 2 x 2 squares, red on the diagonal.
    QImage tile(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixel(x, y, ((x / 2) + (y / 2)) % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    CBitmap bitmap;
    bitmap.Attach(FromQImage(tile));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bitmap));
    LOGBRUSH description{};
    brush.GetLogBrush(&description);
    EXPECT_EQ(description.lbStyle, BS_PATTERN);

    QImage image = WhiteImage(20, 20);
    {
        ToolkitImageDC dc(image);
        dc.SelectObject(&brush);
        dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(3, 3, 15, 15);
    }
    for (const POINT p : {POINT{4, 4}, POINT{5, 6}, POINT{9, 13}, POINT{12, 3}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const bool red = ((p.x / 2) % 2 + (p.y / 2) % 2) % 2 == 0;
        EXPECT_EQ(At(image, p.x, p.y), red ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
    EXPECT_EQ(At(image, 16, 16), RGB(255, 255, 255));
    EXPECT_FALSE(brush.CreatePatternBrush(nullptr));
}

TEST(ToolkitDCGraphTest, PatternFillsMatchThePaintersTilingThroughAClip)
{
    // A 5 x 3 tile of distinct colours, so that a tile column or row out of place shows.
    QImage tile(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixel(x, y, qRgb(50 * x, 90 * y, 200));
    CBitmap bitmap;
    bitmap.Attach(FromQImage(tile));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bitmap));
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage drawn(40, 30, format);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                drawn.setPixel(x, y, qRgb(6 * x, 8 * y, 30));
        QImage expected = drawn.copy();
        {
            ToolkitImageDC dc(drawn);
            CRgn clip;
            clip.CreateRectRgn(2, 2, 20, 25);
            CRgn other;
            other.CreateRectRgn(15, 10, 38, 28);
            clip.CombineRgn(&clip, &other, RGN_OR);
            dc.SelectClipRgn(&clip);
            dc.SelectObject(&brush);
            dc.SelectStockObject(NULL_PEN);
            dc.Rectangle(1, 1, 30, 20);
            const CRect box(12, 18, 39, 29);
            dc.FillRect(&box, &brush);
            // Framed by a thin pen, and partly off the image.
            dc.SelectStockObject(BLACK_PEN);
            dc.Rectangle(-3, 21, 10, 35);
        }
        {
            QPainter painter(&expected);
            painter.setClipRegion(QRegion(2, 2, 18, 23) + QRegion(15, 10, 23, 18));
            // Without a pen a rectangle leaves out its right column and bottom row.
            painter.fillRect(QRect(1, 1, 28, 18), QBrush(tile));
            painter.fillRect(QRect(12, 18, 27, 11), QBrush(tile));
            painter.fillRect(QRect(-2, 22, 11, 12), QBrush(tile));
            painter.fillRect(QRect(-3, 21, 13, 1), Qt::black);
            painter.fillRect(QRect(9, 21, 1, 14), Qt::black);
        }
        EXPECT_EQ(drawn, expected);
    }
}

QImage TextPicture(BYTE charSet, const char* text)
{
    QImage image = WhiteImage(120, 40);
    ToolkitImageDC dc(image);
    LOGFONT description{};
    description.lfHeight = -20;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = charSet;
    std::strcpy(description.lfFaceName, charSet == SYMBOL_CHARSET ? "Symbol" : "Arial");
    CFont font;
    font.CreateFontIndirect(&description);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 4, CString(text));
    return image;
}

QImage GreekPicture(const char16_t* text)
{
    QImage image = WhiteImage(120, 40);
    ToolkitImageDC dc(image);
    LOGFONT description{};
    description.lfHeight = -20;
    description.lfWeight = FW_NORMAL;
    std::strcpy(description.lfFaceName, "Symbol");
    CFont font;
    font.CreateFontIndirect(&description);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const QByteArray utf8 = QString::fromUtf16(text).toUtf8();
    dc.TextOut(4, 4, CString(utf8.constData()));
    return image;
}

TEST(ToolkitDCGraphTest, SymbolCharacterSetDrawsGreekLettersAndSigns)
{
    struct Case {
        const char* name;
        const char* codes;
        const char16_t* meant;
    };
    const Case cases[] = {
        {"small letters", "abpw", u"\u03B1\u03B2\u03C0\u03C9"},
        {"capital letters", "DSW", u"\u0394\u03A3\u03A9"},
        {"signs above 0x7F", "\xB1\xA5\xB3", u"\u00B1\u221E\u2265"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage symbol = TextPicture(SYMBOL_CHARSET, c.codes);
        EXPECT_NE(symbol, TextPicture(DEFAULT_CHARSET, c.codes)) << "the codes are drawn as Latin letters";
        EXPECT_EQ(symbol, GreekPicture(c.meant));
    }
}

TEST(ToolkitDCGraphTest, IsotropicMappingKeepsUnitsSquareInsideTheViewport)
{
    // The printout's page: 2000 x 1500 logical units, y up, on a viewport 400 wide and 200 high.
    QImage image = WhiteImage(420, 220);
    ToolkitImageDC dc(image);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(2000, -1500);
    dc.SetViewportExt(400, 200);
    // The height limits the scale: 1500 units over 200 pixels, so 2000 units span 266.7 pixels.
    POINT corner{2000, 1500};
    dc.LPtoDP(&corner, 1);
    EXPECT_EQ(corner.x, 267);
    EXPECT_EQ(corner.y, -200);
    POINT origin{0, 0};
    dc.LPtoDP(&origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

} // namespace
} // namespace vell
