// The picture a subsystem draws over its block: a bitmap object whose handle is replaced by a .bmp
// file or by a copy of another bitmap. Records hold it as a complete bitmap file image (the 14-byte
// file header beginning "BM", whose size field is the whole length, then the bitmap itself).
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SECTNBitmap.h"

class CArchive;
class CDC;
class CString;

class CExtBitmap : public SECTNBitmap {
public:
    CExtBitmap() = default;
    CExtBitmap(const CExtBitmap&) = delete;
    CExtBitmap& operator=(const CExtBitmap&) = delete;

    // Deletes the bitmap held, then loads the .bmp file at its own size. FALSE when the file cannot
    // be loaded; the object then holds no bitmap.
    BOOL LoadFromFile(const CString& strPath);
    // Replaces the bitmap by a copy of the source's, made in a bitmap compatible with the source
    // through two memory device contexts compatible with pDC (with the screen when pDC is null);
    // TRUE. FALSE, with nothing changed, for a source that holds no bitmap.
    BOOL CopyFrom(CDC* pDC, CBitmap* pSource);

    BOOL IsEmpty() const { return m_hObject == nullptr; }
    CSize GetSize() const;
    // The pixels; an empty image when the object holds no bitmap.
    const vell::PixelBuffer& GetImage() const;

    // Stretches the whole bitmap over the rectangle through a memory device context compatible
    // with `dc`, with the raster operation; nothing for an empty bitmap.
    void StretchTo(CDC* dc, const CRect& target, DWORD rop) const;

    // Storing writes the file image of a bitmap that is not empty. Loading raises the archive
    // exception when the data does not begin with "BM", claims a length shorter than the header or
    // longer than the data left, or is no bitmap the reader accepts.
    void Serialize(CArchive& ar) override;
};
