#pragma once

#include "platform/gdi/CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(LPBITMAP bitmap);
    // The module's picture `nIDResource` (BitmapResource.h); FALSE when there is none.
    BOOL LoadBitmap(UINT nIDResource);
    // Of the depth of the DC's selected bitmap when it is a memory DC (so monochrome for a new memory
    // DC, as on the original platform), else 32-bit; black at first. A size of 0 gives a 1×1
    // monochrome bitmap.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const;
    DWORD GetBitmapBits(DWORD byteCount, LPVOID bits) const;
    DWORD SetBitmapBits(DWORD byteCount, const void* bits);

    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};
