/*
 * Holds an enhanced metafile handle together with a placeable header, saves and loads both through
 * an archive, and plays the picture into a rectangle. Serialize writes the header bytes, a DWORD
 * byte count and then the records. Loading hands the new handle to SetMetaFile, which deletes the
 * one held before. Play turns the header into a natural size with NaturalSize, and AlignRect
 * places that size by the mode before PlayEnhMetaFile draws.
 */
#include "framework/CDS_MetaFile.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/EnhMetaFile.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CDS_MetaFile, CMetaFileDC, VERSIONABLE_SCHEMA | 1)

namespace {

// There are 25.4 mm to the inch, counted here in tenths of a millimetre.
constexpr LONG kTenthsOfMillimetrePerInch = 254;

// Products are taken in 64 bits so that large rectangles cannot overflow; the quotients fit again.
LONG scaled(LONG value, LONG numerator, LONG denominator)
{
    return static_cast<LONG>(static_cast<long long>(value) * numerator / denominator);
}

// A span of the given length placed within [low, high]: at the start (0), centred (1) or at the
// end (2).
void PlaceSpan(LONG& low, LONG& high, LONG length, int place)
{
    // Take low 0, high 100 and length 40. Place 0 gives 0..40. Place 1 gives low (100 - 40 + 0) /
    // 2 = 30, so 30..70. Any other place gives 60..100.
    if (place == 0) {
        high = low + length;
    } else if (place == 1) {
        low = (high - length + low) / 2;
        high = low + length;
    } else {
        low = high - length;
    }
}

} // namespace

CDS_MetaFile::CDS_MetaFile() = default;

CDS_MetaFile::~CDS_MetaFile()
{
    SetMetaFile(nullptr);
}

void CDS_MetaFile::SetMetaFile(HENHMETAFILE metafile)
{
    // Handing back the handle already held must not delete it, or the object would keep a deleted
    // handle.
    if (m_hMetaFile && m_hMetaFile != metafile)
        DeleteEnhMetaFile(m_hMetaFile);
    m_hMetaFile = metafile;
}

void CDS_MetaFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const auto header = vell::WritePlaceableHeader(m_header);
        ar.Write(header.data(), static_cast<UINT>(header.size()));
        std::vector<BYTE> bytes;
        if (m_hMetaFile) {
            // The first call, with no buffer, returns the size. If the second call fails the bytes
            // are dropped and a size of 0 is written, so the record stays readable.
            bytes.resize(GetEnhMetaFileBits(m_hMetaFile, 0, nullptr));
            if (!bytes.empty() && GetEnhMetaFileBits(m_hMetaFile, static_cast<UINT>(bytes.size()), bytes.data()) == 0)
                bytes.clear();
        }
        ar << static_cast<DWORD>(bytes.size());
        if (!bytes.empty())
            ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        return;
    }

    BYTE header[vell::PlaceableHeader::Size];
    if (ar.Read(header, sizeof(header)) != sizeof(header))
        ThrowCorruptArchive(ar, "metafile: header cut short", CArchiveException::endOfFile);
    vell::ReadPlaceableHeader(header, sizeof(header), m_header);
    DWORD size = 0;
    ar >> size;
    // The old picture is released before the size is looked at, so a record of size 0 leaves no
    // picture.
    SetMetaFile(nullptr);
    if (size == 0)
        return;
    // A size the rest of the input cannot hold is a truncated or forged record.
    ar.EnsureAvailable(size);
    std::vector<BYTE> bytes(size);
    if (ar.Read(bytes.data(), size) != size)
        ThrowCorruptArchive(ar, "metafile: records cut short", CArchiveException::endOfFile);
    SetMetaFile(SetEnhMetaFileBits(size, bytes.data()));
}

CSize CDS_MetaFile::NaturalSize(const vell::PlaceableHeader& header)
{
    const LONG unitsPerInch = header.unitsPerInch;
    if (unitsPerInch == 0)
        return CSize(0, 0);
    // A box 1440 units wide at 1440 units per inch is one inch: 1440 * 254 / 1440 = 254 tenths of
    // a millimetre.
    return CSize(scaled(LONG{header.right} - header.left, kTenthsOfMillimetrePerInch, unitsPerInch),
                 scaled(LONG{header.bottom} - header.top, kTenthsOfMillimetrePerInch, unitsPerInch));
}

CRect CDS_MetaFile::AlignRect(const RECT& rect, SIZE natural, int mode)
{
    CRect result(rect);
    const LONG sx = natural.cx;
    const LONG sy = natural.cy;
    if (mode == METAFILE_ALIGN_FIT) {
        if (sx == 0 || sy == 0)
            return result;
        const long long width = result.Width();
        const long long height = result.Height();
        // The proportions are compared by cross products in 64 bits. A 200 by 100 target with a
        // 100 by 100 picture gives 20000 > 10000, so the width is cut: w = 100, left = (0 - 100 +
        // 200) / 2 = 50, right = 150.
        if (width * sy <= height * sx) {
            const LONG h = static_cast<LONG>(width * sy / sx);
            result.top = (result.top - h + result.bottom) / 2;
            result.bottom = result.top + h;
        } else {
            const LONG w = static_cast<LONG>(height * sx / sy);
            result.left = (result.left - w + result.right) / 2;
            result.right = result.left + w;
        }
        return result;
    }
    // Stretch, 0 and every other value outside 1-9 keep the whole target.
    if (mode < METAFILE_ALIGN_TOP_LEFT || mode > METAFILE_ALIGN_BOTTOM_RIGHT)
        return result;

    // Mode 6 gives row 5 / 3 = 1 (centred) and column 5 % 3 = 2 (right).
    const int row = (mode - 1) / 3;    // 0 top, 1 centre, 2 bottom
    const int column = (mode - 1) % 3; // 0 left, 1 centre, 2 right
    PlaceSpan(result.top, result.bottom, sy, row);
    PlaceSpan(result.left, result.right, sx, column);
    // A picture larger than the target is clipped to it.
    result.left = std::max(result.left, rect.left);
    result.top = std::max(result.top, rect.top);
    result.right = std::min(result.right, rect.right);
    result.bottom = std::min(result.bottom, rect.bottom);
    return result;
}

void CDS_MetaFile::Play(CDC* dc, RECT rect, int mode)
{
    if (!m_hMetaFile || !dc)
        return;
    CRect target(rect);
    // Without units per inch, the picture is stretched over the whole rectangle.
    if (m_header.unitsPerInch != 0)
        target = AlignRect(rect, NaturalSize(m_header), mode);
    PlayEnhMetaFile(dc, m_hMetaFile, &target);
}
