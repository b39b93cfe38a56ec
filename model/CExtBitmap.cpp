#include "model/CExtBitmap.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/CDC.h"

#include <cassert>
#include <cstring>
#include <vector>

namespace {

// The picture keeps its colours at 24 bits; alpha has no meaning for it.
constexpr WORD kStoredBitCount = 24;
// Byte offset of the file header's size field.
constexpr std::size_t kSizeFieldOffset = 2;

DWORD LittleEndianDword(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16
         | static_cast<DWORD>(bytes[3]) << 24;
}

} // namespace

BOOL CExtBitmap::LoadFromFile(LPCTSTR path)
{
    vell::PixelBuffer image;
    if (!vell::ReadBmpFile(path, image) || image.IsEmpty())
        return FALSE;
    m_image = std::move(image);
    return TRUE;
}

BOOL CExtBitmap::CopyFrom(CDC*, const CExtBitmap& source)
{
    if (&source != this)
        m_image = source.m_image;
    return TRUE;
}

BOOL CExtBitmap::DeleteObject()
{
    const BOOL had = !m_image.IsEmpty();
    m_image = vell::PixelBuffer();
    return had;
}

void CExtBitmap::StretchTo(CDC* dc, const CRect& target, DWORD rop) const
{
    if (dc == nullptr || m_image.IsEmpty())
        return;
    CBitmap bitmap;
    // 32 bits per pixel, rows top-down: the buffer's own layout.
    if (!bitmap.CreateBitmap(m_image.Width(), m_image.Height(), 1, 32, m_image.Pixels().data()))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* previous = memory.SelectObject(&bitmap);
    dc->StretchBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, m_image.Width(),
                   m_image.Height(), rop);
    memory.SelectObject(previous);
}

void CExtBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::vector<BYTE> file = vell::WriteBmp(m_image, kStoredBitCount);
        assert(!file.empty() && "only a bitmap with pixels is stored");
        ar.Write(file.data(), static_cast<UINT>(file.size()));
        return;
    }

    std::vector<BYTE> file(vell::BmpFileHeaderSize);
    ar.EnsureAvailable(file.size());
    ar.Read(file.data(), static_cast<UINT>(file.size()));
    if (file[0] != 'B' || file[1] != 'M')
        ThrowCorruptArchive(ar, "bitmap: no BMP signature");
    const DWORD length = LittleEndianDword(file.data() + kSizeFieldOffset);
    if (length < vell::BmpFileHeaderSize) {
        CString what;
        what.Format("bitmap: length %u is shorter than its header", static_cast<unsigned>(length));
        ThrowCorruptArchive(ar, what);
    }
    const ULONGLONG rest = length - vell::BmpFileHeaderSize;
    ar.EnsureAvailable(rest);
    file.resize(length);
    ar.Read(file.data() + vell::BmpFileHeaderSize, static_cast<UINT>(rest));

    vell::PixelBuffer image;
    if (!vell::ReadBmp(file.data(), file.size(), image) || image.IsEmpty())
        ThrowCorruptArchive(ar, "bitmap: the BMP data cannot be read");
    m_image = std::move(image);
}
