/*
 * Implements drawing objects as handles over one process-wide HandleTable of GdiObject, whose
 * variant holds a LOGPEN, LOGBRUSH, LOGFONT, Region or shared BitmapData, and a separate table for
 * icons. Create functions check and copy a description, then register it with AddGdiObject.
 * Queries go through FindGdiObject and std::get_if, so a stale handle or one of another kind reads
 * as empty. The object table is built on first use with the stock objects at counter index + 1 and
 * a default bitmap at 0x40; those entries are marked stock and DeleteObject keeps them. Bitmaps
 * hold 32-bit pixels, and ReadBits and WriteBits convert them to and from rows of the nominal
 * depth padded to 16 bits.
 */
#include "platform/gdi/Gdi.h"

#include "platform/base/TextEncoding.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/Gdi_p.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vell::detail {

namespace {

// Bitmaps above this many pixels are refused, so that a bad size cannot exhaust memory.
constexpr long long kMaxBitmapPixels = 1LL << 26;
// The default bitmap of memory DCs sits after the stock objects, which take their index + 1.
constexpr std::uint32_t kDefaultBitmapCounter = 0x40;

// Builds a stock font description: fields not set here stay zero, and the face goes through
// SetFaceName so it is cut to fit lfFaceName.
LOGFONT MakeFont(LONG height, LONG weight, BYTE pitchAndFamily, const char* face)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = pitchAndFamily;
    SetFaceName(font, face);
    return font;
}

void AddStock(HandleTable<GdiObject>& table, int index, DWORD type,
              std::variant<LOGPEN, LOGBRUSH, LOGFONT, Region, std::shared_ptr<BitmapData>> data)
{
    // Placing each stock object at index + 1 is what lets GetStockObject find it again with
    // ValueAt(index + 1); the true flag marks it stock so DeleteObject leaves it in the table.
    table.AddAt(static_cast<std::uint32_t>(index) + 1, std::make_shared<GdiObject>(GdiObject{type, std::move(data), true}));
}

// The fixed fonts share one description but are separate objects with separate handles.
void AddStockObjects(HandleTable<GdiObject>& table)
{
    const auto brush = [](UINT style, COLORREF color) { return LOGBRUSH{style, color, 0}; };
    const auto pen = [](UINT style, COLORREF color) { return LOGPEN{style, POINT{0, 0}, color}; };
    AddStock(table, WHITE_BRUSH, OBJ_BRUSH, brush(BS_SOLID, RGB(255, 255, 255)));
    AddStock(table, LTGRAY_BRUSH, OBJ_BRUSH, brush(BS_SOLID, RGB(192, 192, 192)));
    AddStock(table, GRAY_BRUSH, OBJ_BRUSH, brush(BS_SOLID, RGB(128, 128, 128)));
    AddStock(table, DKGRAY_BRUSH, OBJ_BRUSH, brush(BS_SOLID, RGB(64, 64, 64)));
    AddStock(table, BLACK_BRUSH, OBJ_BRUSH, brush(BS_SOLID, RGB(0, 0, 0)));
    AddStock(table, NULL_BRUSH, OBJ_BRUSH, brush(BS_NULL, 0));
    AddStock(table, WHITE_PEN, OBJ_PEN, pen(PS_SOLID, RGB(255, 255, 255)));
    AddStock(table, BLACK_PEN, OBJ_PEN, pen(PS_SOLID, RGB(0, 0, 0)));
    AddStock(table, NULL_PEN, OBJ_PEN, pen(PS_NULL, 0));
    AddStock(table, OEM_FIXED_FONT, OBJ_FONT, MakeFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Monospace"));
    AddStock(table, ANSI_FIXED_FONT, OBJ_FONT, MakeFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Monospace"));
    AddStock(table, ANSI_VAR_FONT, OBJ_FONT, MakeFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Sans Serif"));
    AddStock(table, SYSTEM_FONT, OBJ_FONT, MakeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    AddStock(table, DEVICE_DEFAULT_FONT, OBJ_FONT, MakeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    AddStock(table, SYSTEM_FIXED_FONT, OBJ_FONT, MakeFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Monospace"));
    AddStock(table, DEFAULT_GUI_FONT, OBJ_FONT, MakeFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Sans Serif"));
    // A 1×1 bitmap at depth 1; DefaultBitmap reads it back from kDefaultBitmapCounter.
    auto bitmap = std::make_shared<BitmapData>(BitmapData{PixelBuffer(1, 1), 1});
    table.AddAt(kDefaultBitmapCounter, std::make_shared<GdiObject>(GdiObject{OBJ_BITMAP, std::move(bitmap), true}));
}

// Rounds the row's bit count up to a multiple of 16 and answers it in bytes, computed in long long
// so width * bitsPerPixel cannot overflow. Width 10 at depth 1: (10 + 15) / 16 = 1 word, 2 bytes;
// width 5 at depth 24: (120 + 15) / 16 = 8 words, 16 bytes for 15 bytes of pixels.
int RowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>(((static_cast<long long>(width) * bitsPerPixel + 15) / 16) * 2);
}

// The depths ReadBits and WriteBits can decode; CreateBitmap and CreateBitmapFromPixels refuse any
// other.
bool IsSupportedDepth(UINT bitsPerPixel) { return bitsPerPixel == 1 || bitsPerPixel == 24 || bitsPerPixel == 32; }

// Size of the whole padded image; a 10×3 bitmap at depth 1 takes 2 * 3 = 6 bytes.
long long ImageBytes(const BitmapData& bitmap)
{
    return static_cast<long long>(RowBytes(bitmap.pixels.Width(), bitmap.bitsPerPixel)) * bitmap.pixels.Height();
}

// Depth-1 bits map to these two pixels: a set bit reads white, a clear bit reads opaque black.
constexpr Pixel kWhitePixel = 0xFFFFFFFFu;
constexpr Pixel kBlackPixel = kOpaqueAlpha;

// Pixels whose bytes lie beyond byteCount keep their values.
void ReadBits(BitmapData& bitmap, const BYTE* bits, long long byteCount)
{
    const int width = bitmap.pixels.Width();
    const int rowBytes = RowBytes(width, bitmap.bitsPerPixel);
    const int bytesPerPixel = bitmap.bitsPerPixel / 8;
    for (int y = 0; y < bitmap.pixels.Height(); ++y) {
        const long long rowStart = static_cast<long long>(y) * rowBytes;
        const BYTE* row = bits + rowStart;
        Pixel* out = bitmap.pixels.Row(y);
        for (int x = 0; x < width; ++x) {
            // At depth 1 bytesPerPixel is 0, so a pixel needs only its byte x / 8. Width 2 at
            // depth 24 with byteCount 4: pixel 0 ends at byte 3 and is read, pixel 1 would end at
            // byte 6 and stops the read.
            const long long end = rowStart + (bytesPerPixel ? (x + 1LL) * bytesPerPixel : x / 8 + 1LL);
            if (end > byteCount)
                return;
            switch (bitmap.bitsPerPixel) {
            // The first pixel of each byte is its highest bit.
            case 1: out[x] = ((row[x / 8] >> (7 - x % 8)) & 1) ? kWhitePixel : kBlackPixel; break;
            case 24:
                // Bytes come in blue, green, red order, and the pixel gets opaque alpha since the
                // layout carries none.
                out[x] = kOpaqueAlpha | (Pixel(row[3 * x + 2]) << 16) | (Pixel(row[3 * x + 1]) << 8) | row[3 * x];
                break;
            default:
                // At depth 32 the fourth byte becomes the top byte of the pixel, alpha included.
                out[x] = (Pixel(row[4 * x + 3]) << 24) | (Pixel(row[4 * x + 2]) << 16) | (Pixel(row[4 * x + 1]) << 8)
                       | row[4 * x];
                break;
            }
        }
    }
}

// Writes whole rows only, stopping at the first row that would pass byteCount. Each row is zeroed
// first, so padding bytes are 0 and depth-1 pixels start as black bits.
void WriteBits(const BitmapData& bitmap, BYTE* bits, long long byteCount)
{
    const int width = bitmap.pixels.Width();
    const int rowBytes = RowBytes(width, bitmap.bitsPerPixel);
    for (int y = 0; y < bitmap.pixels.Height(); ++y) {
        if (static_cast<long long>(y + 1) * rowBytes > byteCount)
            return;
        BYTE* row = bits + static_cast<std::size_t>(y) * rowBytes;
        std::memset(row, 0, static_cast<std::size_t>(rowBytes));
        const Pixel* in = bitmap.pixels.Row(y);
        for (int x = 0; x < width; ++x) {
            const Pixel p = in[x];
            switch (bitmap.bitsPerPixel) {
            case 1:
                // At depth 1 a pixel sets its bit only when all three colour bytes are 255; any
                // other colour writes as black, whatever its alpha.
                if ((p & 0x00FFFFFF) == 0x00FFFFFF)
                    row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
                break;
            case 24:
                row[3 * x] = static_cast<BYTE>(p);
                row[3 * x + 1] = static_cast<BYTE>(p >> 8);
                row[3 * x + 2] = static_cast<BYTE>(p >> 16);
                break;
            default:
                row[4 * x] = static_cast<BYTE>(p);
                row[4 * x + 1] = static_cast<BYTE>(p >> 8);
                row[4 * x + 2] = static_cast<BYTE>(p >> 16);
                row[4 * x + 3] = static_cast<BYTE>(p >> 24);
                break;
            }
        }
    }
}

// The tables are never destroyed, so that objects with static storage duration can still delete
// their handles at exit.
HandleTable<IconData>& Icons()
{
    // A function-local static, so the table is created once on the first call even if several
    // threads make that call together.
    static auto* table = new HandleTable<IconData>(HandleTag::Icon);
    return *table;
}

// A deep copy of the pixels, so an icon does not change when the caller's bitmap is written or
// deleted; null for a stale handle or a handle of another kind.
std::shared_ptr<BitmapData> CopyBitmap(HBITMAP bitmap)
{
    const std::shared_ptr<BitmapData> source = BitmapOf(bitmap);
    return source ? std::make_shared<BitmapData>(*source) : nullptr;
}

template <typename T>
const T* DataOf(const std::shared_ptr<GdiObject>& object)
{
    // Null both for a missing object and for one whose variant holds another kind.
    return object ? std::get_if<T>(&object->data) : nullptr;
}

} // namespace

HandleTable<GdiObject>& GdiObjects()
{
    // The lambda runs once, so the stock objects are in place before the first lookup of any
    // handle.
    static HandleTable<GdiObject>* table = [] {
        auto* objects = new HandleTable<GdiObject>(HandleTag::GdiObject);
        AddStockObjects(*objects);
        return objects;
    }();
    return *table;
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ object)
{
    // Null when the value is not in the table, which covers deleted handles.
    return GdiObjects().Find(HandleTable<GdiObject>::ValueOf(object));
}

HGDIOBJ AddGdiObject(GdiObject object)
{
    const std::uint32_t value = GdiObjects().Add(std::make_shared<GdiObject>(std::move(object)));
    return HandleTable<GdiObject>::HandleOf<HGDIOBJ>(value);
}

void SetFaceName(LOGFONT& font, std::string_view face)
{
    // The face is cut to LF_FACESIZE - 1 bytes and the array zeroed first, so no bytes of an
    // earlier name survive and, with that cut, the last byte stays zero.
    const std::string_view fitting = CutToBytes(face, LF_FACESIZE - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, fitting.data(), fitting.size());
}

} // namespace vell::detail

using vell::detail::AddGdiObject;
using vell::detail::FindGdiObject;
using vell::detail::GdiObject;
using vell::detail::SetFaceName;

HPEN CreatePen(int style, int width, COLORREF color)
{
    // The width travels in lopnWidth.x; y carries nothing.
    const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* logPen)
{
    // A style beyond PS_INSIDEFRAME, after masking, is refused; a negative width becomes 0 and y
    // is forced to 0 before the pen is stored.
    if (!logPen || (logPen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    LOGPEN pen = *logPen;
    pen.lopnWidth.x = std::max<LONG>(pen.lopnWidth.x, 0);
    pen.lopnWidth.y = 0;
    return static_cast<HPEN>(AddGdiObject(GdiObject{OBJ_PEN, pen}));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    const LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatchStyle, COLORREF color)
{
    const LOGBRUSH brush{BS_HATCHED, color, static_cast<ULONG_PTR>(hatchStyle)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    const LOGBRUSH brush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush)
        return nullptr;
    // Hatches above HS_DIAGCROSS are refused, and a pattern brush needs a nonzero lbHatch, which
    // is where CreatePatternBrush puts the bitmap handle.
    const bool known = logBrush->lbStyle == BS_SOLID || logBrush->lbStyle == BS_NULL
                    || (logBrush->lbStyle == BS_HATCHED && logBrush->lbHatch <= HS_DIAGCROSS)
                    || (logBrush->lbStyle == BS_PATTERN && logBrush->lbHatch != 0);
    if (!known)
        return nullptr;
    return static_cast<HBRUSH>(AddGdiObject(GdiObject{OBJ_BRUSH, *logBrush}));
}

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return nullptr;
    LOGFONT font = *logFont;
    // strnlen caps the length at LF_FACESIZE, so a face array without a terminator is not read
    // past its end before SetFaceName cuts it.
    SetFaceName(font, std::string_view(logFont->lfFaceName, strnlen(logFont->lfFaceName, LF_FACESIZE)));
    return static_cast<HFONT>(AddGdiObject(GdiObject{OBJ_FONT, font}));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfUnderline = static_cast<BYTE>(underline);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // With no face name the face stays all zero from the initialiser.
    if (faceName)
        SetFaceName(font, faceName);
    return CreateFontIndirect(&font);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    CRect rect(left, top, right, bottom);
    // Swapped edges are put in order first, so CreateRectRgn(10, 10, 0, 0) gives the same region
    // as (0, 0, 10, 10).
    rect.NormalizeRect();
    return vell::CreateRegion(vell::Region(rect));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return vell::CreateRegion(vell::Region::Ellipse(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return vell::CreateRegion(vell::Region::RoundRect(RECT{left, top, right, bottom}, cornerWidth, cornerHeight));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A polygon needs at least two points and a known fill mode; anything else gives no handle.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    return vell::CreateRegion(vell::Region::Polygon(points, count, fillMode));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount, int fillMode)
{
    if (!points || !counts || polygonCount < 1 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    // Every sub-polygon needs at least two points, or no region is made.
    if (std::any_of(counts, counts + polygonCount, [](INT count) { return count < 2; }))
        return nullptr;
    return vell::CreateRegion(vell::Region::PolyPolygon(points, counts, polygonCount, fillMode));
}

namespace {

// Points into the region held by the table, so the calls that change a region change it in place
// and its handle stays the same.
vell::Region* MutableRegion(HRGN region)
{
    const std::shared_ptr<GdiObject> object = FindGdiObject(region);
    return object ? std::get_if<vell::Region>(&object->data) : nullptr;
}

} // namespace

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    vell::Region* target = MutableRegion(destination);
    // RegionOf answers a copy, so the destination may also be one of the sources.
    const std::optional<vell::Region> first = vell::RegionOf(source1);
    if (!target || !first || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // RGN_COPY reads only the first source, so a null second source is accepted in that mode
    // alone.
    if (mode == RGN_COPY) {
        *target = *first;
        return target->Complexity();
    }
    const std::optional<vell::Region> second = vell::RegionOf(source2);
    if (!second)
        return ERROR;
    *target = first->Combined(*second, mode);
    return target->Complexity();
}

BOOL EqualRgn(HRGN region1, HRGN region2)
{
    const std::optional<vell::Region> first = vell::RegionOf(region1);
    const std::optional<vell::Region> second = vell::RegionOf(region2);
    // Two stale handles compare unequal, since both lookups fail.
    return first && second && *first == *second;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    const std::optional<vell::Region> held = vell::RegionOf(region);
    return held && held->Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    const std::optional<vell::Region> held = vell::RegionOf(region);
    return held && rect && held->Intersects(*rect);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    const std::optional<vell::Region> held = vell::RegionOf(region);
    if (!held || !rect)
        return ERROR;
    *rect = held->Bounds();
    return held->Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    vell::Region* held = MutableRegion(region);
    if (!held)
        return ERROR;
    held->Offset(dx, dy);
    return held->Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    vell::Region* held = MutableRegion(region);
    if (!held)
        return FALSE;
    CRect rect(left, top, right, bottom);
    rect.NormalizeRect();
    *held = vell::Region(rect);
    return TRUE;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Only one plane and depths 1, 24 and 32 are accepted; the pixel cap is 2^26, so 8192×8192
    // passes and 8193×8192 is refused, the product taken in long long.
    if (width <= 0 || height <= 0 || planes != 1 || !vell::detail::IsSupportedDepth(bitsPerPixel))
        return nullptr;
    if (static_cast<long long>(width) * height > vell::detail::kMaxBitmapPixels)
        return nullptr;
    auto data = std::make_shared<vell::BitmapData>(
        vell::BitmapData{vell::PixelBuffer(width, height), static_cast<WORD>(bitsPerPixel)});
    // Reads exactly ImageBytes from the caller's bits, so the buffer must hold every padded row.
    if (bits)
        vell::detail::ReadBits(*data, static_cast<const BYTE*>(bits), vell::detail::ImageBytes(*data));
    return static_cast<HBITMAP>(AddGdiObject(GdiObject{OBJ_BITMAP, std::move(data)}));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    return bitmap ? CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits)
                  : nullptr;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits)
{
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(bitmap);
    if (!data || byteCount <= 0 || !bits)
        return 0;
    // The whole image is encoded into a temporary buffer and then its first bytes copied: a 10×3
    // depth-1 bitmap with byteCount 4 copies 4 of its 6 bytes, two whole rows.
    const long long total = vell::detail::ImageBytes(*data);
    const long long copied = std::min<long long>(total, byteCount);
    std::vector<BYTE> buffer(static_cast<std::size_t>(total));
    vell::detail::WriteBits(*data, buffer.data(), total);
    std::memcpy(bits, buffer.data(), static_cast<std::size_t>(copied));
    return static_cast<LONG>(copied);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits)
{
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(bitmap);
    // Stock bitmaps, such as the one memory DCs start with, are refused so the shared default
    // cannot be overwritten.
    if (!data || !bits || vell::IsStockObject(bitmap))
        return 0;
    // A short count updates the leading pixels; ReadBits leaves the rest as they were.
    const long long copied = std::min<long long>(vell::detail::ImageBytes(*data), byteCount);
    vell::detail::ReadBits(*data, static_cast<const BYTE*>(bits), copied);
    return static_cast<LONG>(copied);
}

int GetObject(HGDIOBJ object, int byteCount, LPVOID buffer)
{
    const std::shared_ptr<GdiObject> found = FindGdiObject(object);
    if (!found)
        return 0;
    // With no buffer answers the size; with a short buffer writes nothing and answers 0; otherwise
    // copies the whole description.
    const auto copy = [byteCount, buffer](const auto& value) -> int {
        const int size = static_cast<int>(sizeof(value));
        if (!buffer)
            return size;
        if (byteCount < size)
            return 0;
        std::memcpy(buffer, &value, sizeof(value));
        return size;
    };
    if (const auto* pen = std::get_if<LOGPEN>(&found->data))
        return copy(*pen);
    if (const auto* brush = std::get_if<LOGBRUSH>(&found->data))
        return copy(*brush);
    if (const auto* font = std::get_if<LOGFONT>(&found->data))
        return copy(*font);
    // Bitmaps are described on the fly: row width from RowBytes, one plane, and bmBits from
    // DibSectionBits. Regions match no branch and answer 0.
    if (const auto* bitmap = std::get_if<std::shared_ptr<vell::BitmapData>>(&found->data)) {
        const vell::BitmapData& data = **bitmap;
        const BITMAP description{0,
                                 data.pixels.Width(),
                                 data.pixels.Height(),
                                 vell::detail::RowBytes(data.pixels.Width(), data.bitsPerPixel),
                                 1,
                                 data.bitsPerPixel,
                                 vell::DibSectionBits(static_cast<HBITMAP>(object))};
        return copy(description);
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ object)
{
    if (const std::shared_ptr<GdiObject> found = FindGdiObject(object))
        return found->type;
    // DCs live in their own table, so a handle unknown here is tried as a DC before answering 0.
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(static_cast<HDC>(object));
    return device ? device->ObjectType() : 0;
}

BOOL DeleteObject(HGDIOBJ object)
{
    const std::shared_ptr<GdiObject> found = FindGdiObject(object);
    if (!found)
        return FALSE;
    // Answers TRUE without removing, so callers that delete everything they selected do not fail
    // on stock objects.
    if (found->stock)
        return TRUE;
    vell::detail::ForgetTemporaryWrapper(object);
    // Removal drops only the table's reference; a BitmapData still held by a shared_ptr elsewhere
    // lives on.
    vell::detail::GdiObjects().Remove(vell::HandleTable<GdiObject>::ValueOf(object));
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    // An index inside this range with no stock object at index + 1 still answers null, because the
    // lookup fails.
    if (index < WHITE_BRUSH || index > DEFAULT_GUI_FONT)
        return nullptr;
    const std::uint32_t value = vell::detail::GdiObjects().ValueAt(static_cast<std::uint32_t>(index) + 1);
    const auto handle = vell::HandleTable<GdiObject>::HandleOf<HGDIOBJ>(value);
    return FindGdiObject(handle) ? handle : nullptr;
}

HICON CreateIconIndirect(const ICONINFO* iconInfo)
{
    if (!iconInfo)
        return nullptr;
    // Nothing is registered until the end, so an early null return leaves no icon in the table.
    auto icon = std::make_shared<vell::IconData>();
    icon->isIcon = iconInfo->fIcon;
    icon->hotspotX = iconInfo->xHotspot;
    icon->hotspotY = iconInfo->yHotspot;
    icon->mask = vell::detail::CopyBitmap(iconInfo->hbmMask);
    if (!icon->mask)
        return nullptr;
    // The colour bitmap is optional, but a colour handle that fails to copy makes the whole call
    // fail.
    if (iconInfo->hbmColor) {
        icon->color = vell::detail::CopyBitmap(iconInfo->hbmColor);
        if (!icon->color)
            return nullptr;
    }
    return vell::HandleTable<vell::IconData>::HandleOf<HICON>(vell::detail::Icons().Add(std::move(icon)));
}

BOOL GetIconInfo(HICON icon, ICONINFO* iconInfo)
{
    const std::shared_ptr<const vell::IconData> data = vell::IconOf(icon);
    if (!data || !iconInfo)
        return FALSE;
    iconInfo->fIcon = data->isIcon;
    iconInfo->xHotspot = data->hotspotX;
    iconInfo->yHotspot = data->hotspotY;
    // Each call makes new bitmap handles from the stored pixels; the mask is present for every
    // icon made by CreateIconIndirect.
    iconInfo->hbmMask = vell::CreateBitmapFromPixels(data->mask->pixels, data->mask->bitsPerPixel);
    iconInfo->hbmColor = data->color ? vell::CreateBitmapFromPixels(data->color->pixels, data->color->bitsPerPixel) : nullptr;
    return TRUE;
}

HICON CopyIcon(HICON icon)
{
    const std::shared_ptr<const vell::IconData> data = vell::IconOf(icon);
    if (!data)
        return nullptr;
    // Copying IconData copies its shared_ptrs, so the new icon shares the mask and colour pixels
    // with the original.
    return vell::HandleTable<vell::IconData>::HandleOf<HICON>(
        vell::detail::Icons().Add(std::make_shared<vell::IconData>(*data)));
}

BOOL DestroyIcon(HICON icon)
{
    // Remove answers the removed entry, null when the handle was unknown.
    return vell::detail::Icons().Remove(vell::HandleTable<vell::IconData>::ValueOf(icon)) != nullptr;
}

namespace vell {

namespace {

// A copy of what the object behind the handle describes, when it is an object of that kind.
template <class Description>
std::optional<Description> DescriptionOf(HGDIOBJ object)
{
    // Answers a copy, so a caller cannot change the table's description through it.
    const Description* found = detail::DataOf<Description>(FindGdiObject(object));
    return found ? std::optional<Description>(*found) : std::nullopt;
}

} // namespace

std::optional<LOGPEN> PenOf(HPEN pen) { return DescriptionOf<LOGPEN>(pen); }
std::optional<LOGBRUSH> BrushOf(HBRUSH brush) { return DescriptionOf<LOGBRUSH>(brush); }
std::optional<LOGFONT> FontOf(HFONT font) { return DescriptionOf<LOGFONT>(font); }
std::optional<Region> RegionOf(HRGN region) { return DescriptionOf<Region>(region); }

std::shared_ptr<BitmapData> BitmapOf(HBITMAP bitmap)
{
    // Answers the shared pixels themselves rather than a copy, so writes through it reach every DC
    // holding the same BitmapData.
    const std::shared_ptr<BitmapData>* found = detail::DataOf<std::shared_ptr<BitmapData>>(FindGdiObject(bitmap));
    return found ? *found : nullptr;
}

std::shared_ptr<const IconData> IconOf(HICON icon)
{
    return detail::Icons().Find(HandleTable<IconData>::ValueOf(icon));
}

HRGN CreateRegion(Region region)
{
    return static_cast<HRGN>(AddGdiObject(GdiObject{OBJ_REGION, std::move(region)}));
}

HBITMAP CreateBitmapFromPixels(PixelBuffer pixels, WORD bitsPerPixel)
{
    // An empty buffer or an unsupported depth gives no handle.
    if (pixels.IsEmpty() || !detail::IsSupportedDepth(bitsPerPixel))
        return nullptr;
    auto data = std::make_shared<BitmapData>(BitmapData{std::move(pixels), bitsPerPixel});
    return static_cast<HBITMAP>(AddGdiObject(GdiObject{OBJ_BITMAP, std::move(data)}));
}

bool IsStockObject(HGDIOBJ object)
{
    const std::shared_ptr<GdiObject> found = FindGdiObject(object);
    return found && found->stock;
}

HBITMAP DefaultBitmap()
{
    // Built from the fixed counter without a lookup; the object there is stock, so DeleteObject
    // cannot remove it.
    const std::uint32_t value = detail::GdiObjects().ValueAt(detail::kDefaultBitmapCounter);
    return HandleTable<detail::GdiObject>::HandleOf<HBITMAP>(value);
}

} // namespace vell
