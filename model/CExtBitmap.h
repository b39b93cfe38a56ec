// The picture a subsystem draws over its block: a bitmap read from a .bmp file at its own size. It
// is held as pixels in memory and written into records as a complete bitmap file image (the 14-byte
// file header beginning "BM", whose size field is the whole length, then the bitmap itself).
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

class CArchive;
class CDC;

class CExtBitmap : public CObject {
public:
    CExtBitmap() = default;
    ~CExtBitmap() override = default;
    CExtBitmap(const CExtBitmap&) = delete;
    CExtBitmap& operator=(const CExtBitmap&) = delete;

    // Replaces the bitmap by the .bmp file. FALSE, the bitmap left as it was, when the file cannot
    // be read as a bitmap or holds no pixels.
    BOOL LoadFromFile(LPCTSTR path);
    // Replaces the bitmap by a copy of the source's; TRUE. The pixels are in memory, so the copy
    // needs no device: `dc` may be null.
    BOOL CopyFrom(CDC* dc, const CExtBitmap& source);
    // Frees the bitmap; TRUE when there was one.
    BOOL DeleteObject();

    BOOL IsEmpty() const { return m_image.IsEmpty(); }
    CSize GetSize() const { return CSize(m_image.Width(), m_image.Height()); }
    const vell::PixelBuffer& GetImage() const { return m_image; }

    // Stretches the whole bitmap over the rectangle through a memory device context compatible
    // with `dc`, with the raster operation; nothing for an empty bitmap.
    void StretchTo(CDC* dc, const CRect& target, DWORD rop) const;

    // Storing writes the file image of a bitmap that is not empty. Loading raises the archive
    // exception when the data does not begin with "BM", claims a length shorter than the header or
    // longer than the data left, or is no bitmap the reader accepts.
    void Serialize(CArchive& ar) override;

private:
    vell::PixelBuffer m_image;
};
