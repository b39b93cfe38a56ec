/*
 * Tests the GDI object layer. Pens, brushes, fonts, bitmaps and icons live in a handle table, a
 * wrapper owns at most one handle, and lookups on deleted, invented or wrong-kind handles fail.
 * Stock objects are shared and survive deletion, and fonts created in points follow the DC's
 * resolution and mapping. Bitmaps give back their bits in the depth they were created with, while
 * holding pixels in a PixelBuffer, and bitmap resources are looked up by module.
 */
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace vell {
namespace {

TEST(GdiObjectTest, LogFontKeepsTheStoredByteLayout)
{
    LOGFONT font{};
    font.lfHeight = -11;
    font.lfWidth = 0x01020304;
    font.lfEscapement = 900;
    font.lfOrientation = 0x7FFFFFFF;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfUnderline = 2;
    font.lfStrikeOut = 3;
    font.lfCharSet = 4;
    font.lfOutPrecision = 5;
    font.lfClipPrecision = 6;
    font.lfQuality = 7;
    font.lfPitchAndFamily = 8;
    std::strcpy(font.lfFaceName, "Sans");

    std::array<BYTE, 60> bytes{};
    // The raw bytes of the struct are compared in full, so the table pins the order, widths and
    // byte order of every field and the zero fill after the face name.
    std::memcpy(bytes.data(), &font, sizeof(font));
    const std::array<BYTE, 60> expected{
        0xF5, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x84, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F,
        0xBC, 0x02, 0x00, 0x00, 1,    2,    3,    4,    5,    6,    7,    8,    'S',  'a',  'n',  's',
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(bytes, expected);
}

TEST(GdiObjectTest, FaceNamesAreCutBeforeACharacterThatDoesNotFit)
{
    // Thirty letters and a two-byte character: 32 bytes, one more than a face name holds.
    const std::string face = std::string(30, 'F') + "\xC3\xA9";
    const std::string kept(30, 'F');
    const auto faceOf = [](const CFont& font) {
        LOGFONT logFont{};
        // GetObject returns the number of bytes it wrote, here the whole LOGFONT.
        EXPECT_EQ(GetObject(font.GetSafeHandle(), sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
        return std::string(logFont.lfFaceName);
    };
    CFont created;
    // The two-byte character is dropped whole rather than split, leaving the 30 letters;
    // CreatePointFont below cuts the same way.
    ASSERT_TRUE(created.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str()));
    EXPECT_EQ(faceOf(created), kept);
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(90, face.c_str()));
    EXPECT_EQ(faceOf(point), kept);
    // A face name that fills the whole field without a terminator.
    LOGFONT full{};
    std::memcpy(full.lfFaceName, face.data(), LF_FACESIZE);
    CFont indirect;
    // The unterminated field is read only up to its size and cut the same way, giving the 30
    // letters again.
    ASSERT_TRUE(indirect.CreateFontIndirect(&full));
    EXPECT_EQ(faceOf(indirect), kept);
}

TEST(GdiObjectTest, ObjectsDescribeThemselvesAndRefuseStaleHandles)
{
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_DASH, 3, RGB(1, 2, 3)));
    LOGPEN logPen{};
    // GetLogPen returns the size of the LOGPEN it filled.
    EXPECT_EQ(pen.GetLogPen(&logPen), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(logPen.lopnStyle, PS_DASH);
    EXPECT_EQ(logPen.lopnWidth.x, 3);
    EXPECT_EQ(logPen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    // The handle is a table value, not an address, and fits in 32 bits.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(pen.GetSafeHandle()), 0xFFFFFFFFu);

    CBrush brush;
    ASSERT_TRUE(brush.CreateHatchBrush(HS_CROSS, RGB(9, 9, 9)));
    LOGBRUSH logBrush{};
    EXPECT_EQ(brush.GetLogBrush(&logBrush), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(logBrush.lbStyle, BS_HATCHED);
    EXPECT_EQ(logBrush.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));

    HGDIOBJ stale = pen.GetSafeHandle();
    // DeleteObject clears the wrapper's handle; the old value is then refused by every lookup
    // below.
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(GetObject(stale, sizeof(LOGPEN), &logPen), 0);
    EXPECT_EQ(GetObjectType(stale), 0u);
    EXPECT_FALSE(DeleteObject(stale));
    EXPECT_EQ(CGdiObject::FromHandle(stale), nullptr);
    // Made-up values and the wrong kind of handle are refused too.
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(std::uintptr_t{1})), 0u);
    // PenOf checks the handle's kind, so a brush handle cast to HPEN yields an empty optional.
    EXPECT_FALSE(PenOf(static_cast<HPEN>(brush.GetSafeHandle())).has_value());

    // An unknown pen style and a hatch style past HS_DIAGCROSS are refused with nullptr.
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, 0), nullptr);
    CGdiObject nothing;
    EXPECT_FALSE(nothing.Attach(stale));
}

TEST(GdiObjectTest, StockObjectsAreSharedAndNeverDeleted)
{
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Repeated calls return the same handle for a stock object.
    EXPECT_EQ(white, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(BrushOf(static_cast<HBRUSH>(white))->lbColor, RGB(255, 255, 255));
    EXPECT_EQ(BrushOf(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)))->lbStyle, BS_NULL);
    EXPECT_EQ(PenOf(static_cast<HPEN>(GetStockObject(NULL_PEN)))->lopnStyle, PS_NULL);
    EXPECT_EQ(FontOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->lfHeight, -11);
    // DEFAULT_PALETTE has no stock object here, and -1 is refused.
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);

    // Deleting a stock object reports success but the object stays. A wrapper around a stock
    // object does not delete it when destroyed either.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
    {
        CBrush stock;
        ASSERT_TRUE(stock.CreateStockObject(BLACK_BRUSH));
    }
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(GdiObjectTest, FromHandleAnswersTheOwnerOrAKeptWrapper)
{
    CPen pen(PS_SOLID, 1, RGB(0, 100, 80));
    // FromHandle returns the wrapper that owns a handle.
    EXPECT_EQ(CPen::FromHandle(pen), &pen);

    HPEN loose = CreatePen(PS_DOT, 1, 0);
    // For a handle nobody owns, FromHandle makes a wrapper and keeps it, returning the same one on
    // later calls until the object is deleted. Asking through the wrong class gives nullptr.
    CPen* wrapper = CPen::FromHandle(loose);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CPen::FromHandle(loose), wrapper);
    EXPECT_EQ(wrapper->GetSafeHandle(), loose);
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(static_cast<HGDIOBJ>(loose))), nullptr);
    EXPECT_TRUE(DeleteObject(loose));
    EXPECT_EQ(CPen::FromHandle(loose), nullptr);

    // Only one wrapper owns a handle.
    CPen second;
    // Attach fails while another wrapper owns the handle. After Detach releases it, the second
    // wrapper takes ownership and FromHandle finds that wrapper.
    EXPECT_FALSE(second.Attach(pen.GetSafeHandle()));
    HGDIOBJ handle = pen.Detach();
    EXPECT_TRUE(second.Attach(handle));
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(handle)), &second);
}

TEST(GdiObjectTest, PointFontsFollowTheDcResolutionAndMapping)
{
    CFont screen;
    // CreatePointFont takes tenths of a point, so 90 is 9 points; the height is stored negative.
    ASSERT_TRUE(screen.CreatePointFont(90, "Sans Serif"));
    LOGFONT font{};
    screen.GetLogFont(&font);
    EXPECT_EQ(font.lfHeight, -12); // 9 points at 96 pixels per inch
    EXPECT_STREQ(font.lfFaceName, "Sans Serif");

    vell::RecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    CFont metric;
    // With a DC, the height goes through its mapping: 720 tenths are 72 points, one inch, and an
    // inch is 254 units in MM_LOMETRIC.
    ASSERT_TRUE(metric.CreatePointFont(720, "Sans Serif", &dc));
    metric.GetLogFont(&font);
    EXPECT_EQ(font.lfHeight, -254); // one inch in tenths of a millimetre
}

TEST(GdiObjectTest, BitmapBitsRoundTripInTheirNominalDepth)
{
    // Rows padded to 16 bits: a 3-pixel monochrome row takes 2 bytes, a 24-bit row 10.
    const std::vector<BYTE> mono{0xA0, 0x00, 0x40, 0x00};
    CBitmap monoBitmap;
    ASSERT_TRUE(monoBitmap.CreateBitmap(3, 2, 1, 1, mono.data()));
    BITMAP info{};
    ASSERT_EQ(monoBitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    // bmWidthBytes reports the padded row length for the nominal depth.
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmBitsPixel, 1);
    std::vector<BYTE> back(mono.size());
    // GetBitmapBits returns the count of bytes copied and gives back exactly the bytes passed in.
    EXPECT_EQ(monoBitmap.GetBitmapBits(static_cast<DWORD>(back.size()), back.data()), back.size());
    EXPECT_EQ(back, mono);
    const std::shared_ptr<BitmapData> pixels = BitmapOf(monoBitmap);
    EXPECT_EQ(pixels->pixels.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->pixels.At(1, 0), 0xFF000000u);

    const std::vector<BYTE> color{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    CBitmap colorBitmap;
    ASSERT_TRUE(colorBitmap.CreateBitmap(3, 1, 1, 24, color.data()));
    // 24-bit rows store blue, green and red for each pixel, so the second pixel's bytes 4, 5, 6
    // read as RGB(6, 5, 4).
    EXPECT_EQ(PixelToColor(BitmapOf(colorBitmap)->pixels.At(1, 0)), RGB(6, 5, 4));
    std::vector<BYTE> colorBack(10, 0xEE);
    EXPECT_EQ(colorBitmap.GetBitmapBits(10, colorBack.data()), 10u);
    EXPECT_EQ(colorBack, color);

    // Short buffers copy what fits; unsupported depths and absurd sizes are refused.
    EXPECT_EQ(colorBitmap.SetBitmapBits(3, std::vector<BYTE>{9, 9, 9}.data()), 3u);
    EXPECT_EQ(PixelToColor(BitmapOf(colorBitmap)->pixels.At(0, 0)), RGB(9, 9, 9));
    // A depth of 16 bits is refused, as are 2^20 by 2^20 pixels and a zero width.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 16, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
}

TEST(GdiObjectTest, IconsKeepCopiesOfTheirBitmaps)
{
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(2, 2, 1, 32, nullptr);
    const ICONINFO info{TRUE, 1, 1, mask, color};
    // CreateIconIndirect keeps its own copies of the bitmaps, so the originals can be deleted
    // straight away.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(mask);
    DeleteObject(color);

    ICONINFO back{};
    // GetIconInfo hands out bitmap handles that the caller deletes.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP colorInfo{};
    EXPECT_EQ(GetObject(back.hbmColor, sizeof(colorInfo), &colorInfo), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(colorInfo.bmWidth, 2);
    EXPECT_EQ(colorInfo.bmBitsPixel, 32);
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);

    EXPECT_TRUE(DestroyIcon(icon));
    // A destroyed icon cannot be destroyed or queried again, and an ICONINFO without bitmaps is
    // refused.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(GetIconInfo(icon, &back));
    const ICONINFO missing{TRUE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&missing), nullptr);
}

// Pixel generators for the bitmap resources. Their different sizes and colours show which one was
// loaded.
PixelBuffer DrawRed()
{
    return PixelBuffer(3, 2, ColorToPixel(RGB(255, 0, 0)));
}

PixelBuffer DrawBlue()
{
    return PixelBuffer(2, 2, ColorToPixel(RGB(0, 0, 255)));
}

TEST(GdiObjectTest, BitmapResourcesComeFromTheCurrentModuleBeforeTheProgramsOwn)
{
    ResourceModule server("picture server");
    // Both resources use 9501, one in the application's module and one in the server module; 9502
    // exists only in the server.
    const BitmapResource programs(ApplicationResources(), 9501, &DrawRed);
    const BitmapResource servers(server, 9501, &DrawBlue);
    const BitmapResource serverOnly(server, 9502, &DrawBlue);

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(9501));
    EXPECT_EQ(BitmapOf(bitmap)->pixels, DrawRed());
    // With the application's module current, the picture held only by the server is not found.
    EXPECT_FALSE(CBitmap().LoadBitmap(9502)) << "another module's picture";

    AfxSetResourceHandle(server.Handle());
    CBitmap fromServer;
    const BOOL loaded = fromServer.LoadBitmap(9501);
    const HBITMAP serverOnlyBitmap = LoadBitmapResource(9502);
    // The resource handle is global, so it is put back before any ASSERT can return early and
    // leave it pointing at the server.
    AfxSetResourceHandle(ApplicationResources().Handle());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BitmapOf(fromServer)->pixels, DrawBlue());
    ASSERT_NE(serverOnlyBitmap, nullptr);
    DeleteObject(serverOnlyBitmap);
    EXPECT_FALSE(CBitmap().LoadBitmap(9599)) << "no such picture";
}

} // namespace
} // namespace vell
