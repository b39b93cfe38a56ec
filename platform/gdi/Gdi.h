// Drawing objects as handles: creation, description (GetObject), deletion and the stock objects,
// and the region, bitmap and icon calls of the Windows drawing interface. Objects live in one
// process-wide table; a deleted or made-up handle is refused by every call (FALSE, 0 or null).
//
// Objects are immutable except regions (CombineRgn, OffsetRgn, SetRectRgn) and bitmap pixels
// (SetBitmapBits); no object is meant for concurrent mutation from two threads.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Region.h"

#include <memory>
#include <optional>

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatchStyle, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount, int fillMode);
// The destination must exist already; returns the result's complexity or ERROR.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL EqualRgn(HRGN region1, HRGN region2);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, LPRECT rect);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// Bitmaps hold 32-bit pixels whatever their nominal depth; bits, when given, are rows of the nominal
// depth padded to 16 bits (the device-dependent bitmap layout). Depths 1, 24 and 32 are accepted.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// Copies the pixels out or in, in the layout CreateBitmap takes; returns the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits);

// Writes the object's description (LOGPEN, LOGBRUSH, LOGFONT or BITMAP) and returns its size in
// bytes; a null buffer asks for the size only; 0 for a stale handle or a buffer too small.
int GetObject(HGDIOBJ object, int byteCount, LPVOID buffer);
// OBJ_PEN ... OBJ_REGION, OBJ_DC/OBJ_MEMDC/OBJ_ENHMETADC for DCs, 0 for anything unknown.
DWORD GetObjectType(HGDIOBJ object);
// Stock objects are never deleted: deleting one answers TRUE and changes nothing.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

// Icons copy the bitmaps they are made from; GetIconInfo hands out new copies the caller deletes.
HICON CreateIconIndirect(const ICONINFO* iconInfo);
BOOL GetIconInfo(HICON icon, ICONINFO* iconInfo);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);

namespace vell {

// The pixels of a bitmap object, shared by the DCs it is selected into.
struct BitmapData {
    PixelBuffer pixels;
    WORD bitsPerPixel = 32;
};

struct IconData {
    BOOL isIcon = TRUE;
    DWORD hotspotX = 0;
    DWORD hotspotY = 0;
    std::shared_ptr<BitmapData> mask; // AND mask: white keeps the destination
    std::shared_ptr<BitmapData> color; // may be null for a monochrome icon whose mask is double height
};

// What back ends read of a handle's object; empty or null for a stale handle or another kind.
std::optional<LOGPEN> PenOf(HPEN pen);
std::optional<LOGBRUSH> BrushOf(HBRUSH brush);
std::optional<LOGFONT> FontOf(HFONT font);
std::optional<Region> RegionOf(HRGN region);
std::shared_ptr<BitmapData> BitmapOf(HBITMAP bitmap);
std::shared_ptr<const IconData> IconOf(HICON icon);

HRGN CreateRegion(Region region);
HBITMAP CreateBitmapFromPixels(PixelBuffer pixels, WORD bitsPerPixel = 32);
bool IsStockObject(HGDIOBJ object);

// The 1×1 monochrome bitmap a memory DC starts with.
HBITMAP DefaultBitmap();

} // namespace vell
