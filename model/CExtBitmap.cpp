/*
 * Holds the subsystem picture as a bitmap handle. It can load a .bmp file, copy another bitmap by
 * blitting between two memory device contexts, stretch the picture onto a device context, and
 * archive it as a complete BMP file image. GetSize and storing both read the pixels through
 * GetImage. Every path that replaces the picture deletes the held handle before attaching the new
 * one.
 */
#include "model/CExtBitmap.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The picture keeps its colours at 24 bits; alpha has no meaning for it.
constexpr WORD kStoredBitCount = 24;
// Byte offset of the file header's size field.
constexpr std::size_t kSizeFieldOffset = 2;

// Assembles the four bytes least significant first, the byte order of the BMP size field; bytes
// 0x36, 0x00, 0x01, 0x00 give 0x10036.
DWORD LittleEndianDword(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16
         | static_cast<DWORD>(bytes[3]) << 24;
}

} // namespace

BOOL CExtBitmap::LoadFromFile(const CString& strPath)
{
    // The old handle goes first, so a failed load leaves the object empty rather than holding the
    // earlier picture.
    DeleteObject();
    return AttachNew(::LoadImage(nullptr, strPath, IMAGE_BITMAP, 0, 0,
                              LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

BOOL CExtBitmap::CopyFrom(CDC* pDC, CBitmap* pSource)
{
    BITMAP source{};
    if (pSource == nullptr || pSource->GetSafeHandle() == nullptr || !pSource->GetBitmap(&source))
        return FALSE;
    // Copying onto itself would delete the source before reading it; this check comes after
    // GetBitmap, so a self-copy of an empty object still returns FALSE.
    if (pSource == this)
        return TRUE;

    CDC sourceDC;
    CDC copyDC;
    sourceDC.CreateCompatibleDC(pDC);
    copyDC.CreateCompatibleDC(pDC);
    CBitmap* previousSource = sourceDC.SelectObject(pSource);
    // The copy is created compatible with sourceDC while the source is selected into it, so the
    // new bitmap takes the source's format rather than the monochrome default of a fresh memory
    // device context.
    DeleteObject();
    CreateCompatibleBitmap(&sourceDC, source.bmWidth, source.bmHeight);
    CBitmap* previousCopy = copyDC.SelectObject(this);
    copyDC.BitBlt(0, 0, source.bmWidth, source.bmHeight, &sourceDC, 0, 0, SRCCOPY);
    // Neither bitmap stays selected into a device context that is about to go.
    copyDC.SelectObject(previousCopy);
    sourceDC.SelectObject(previousSource);
    copyDC.DeleteDC();
    sourceDC.DeleteDC();
    return TRUE;
}

CSize CExtBitmap::GetSize() const
{
    const vell::PixelBuffer& image = GetImage();
    return CSize(image.Width(), image.Height());
}

const vell::PixelBuffer& CExtBitmap::GetImage() const
{
    // A function-local static, so the returned reference stays valid when the object holds no
    // bitmap.
    static const vell::PixelBuffer empty;
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(static_cast<HBITMAP>(m_hObject));
    // The handle table keeps the pixels as long as this object holds the handle.
    return data ? data->pixels : empty;
}

void CExtBitmap::StretchTo(CDC* dc, const CRect& target, DWORD rop) const
{
    if (dc == nullptr || IsEmpty())
        return;
    const CSize size = GetSize();
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    // The previous object is put back before `memory` is destroyed, so the bitmap is not left
    // selected into a dead device context.
    const HGDIOBJ previous = memory.SelectObject(m_hObject);
    dc->StretchBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, size.cx, size.cy, rop);
    memory.SelectObject(previous);
}

void CExtBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::vector<BYTE> file = vell::WriteBmp(GetImage(), kStoredBitCount);
        assert(!file.empty() && "only a bitmap with pixels is stored");
        ar.Write(file.data(), static_cast<UINT>(file.size()));
        return;
    }

    // Loading reads the fixed header first, because its size field tells how much more to read.
    BYTE header[vell::BmpFileHeaderSize];
    ar.EnsureAvailable(sizeof header);
    ar.Read(header, static_cast<UINT>(sizeof header));
    if (header[0] != 'B' || header[1] != 'M')
        ThrowCorruptArchive(ar, "bitmap: no BMP signature");
    const DWORD length = LittleEndianDword(header + kSizeFieldOffset);
    // This guard keeps `length - BmpFileHeaderSize` from wrapping around to a huge unsigned value.
    if (length < vell::BmpFileHeaderSize) {
        CString what;
        what.Format("bitmap: length %u is shorter than its header", static_cast<unsigned>(length));
        ThrowCorruptArchive(ar, what);
    }
    // For a length of 1078 and the 14-byte header, 1064 bytes remain to be read after the header.
    const ULONGLONG rest = length - vell::BmpFileHeaderSize;
    ar.EnsureAvailable(rest);
    // The whole file in one allocation: growing a vector of the header's size made GCC 12 optimising
    // report bounds it cannot prove (-Warray-bounds, -Wstringop-overflow).
    std::vector<BYTE> file(length);
    std::copy(std::begin(header), std::end(header), file.begin());
    ar.Read(file.data() + vell::BmpFileHeaderSize, static_cast<UINT>(rest));

    vell::PixelBuffer image;
    // An image that parses but has no pixels is refused as well, since storing expects a bitmap
    // with pixels.
    if (!vell::ReadBmp(file.data(), file.size(), image) || image.IsEmpty())
        ThrowCorruptArchive(ar, "bitmap: the BMP data cannot be read");
    // The held bitmap is replaced only after the whole record has read and parsed; any exception
    // above leaves the old picture in place.
    DeleteObject();
    AttachNew(vell::CreateBitmapFromPixels(std::move(image)));
}
