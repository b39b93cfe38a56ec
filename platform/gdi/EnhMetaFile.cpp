/*
 * Keeps enhanced metafiles as immutable byte vectors in a process-wide handle table, each handle
 * mapping to a shared pointer to its bytes. SetEnhMetaFileBits checks the header and the whole
 * record chain before registering a copy, and AdoptEnhMetaFile registers bytes unchecked. The
 * getters read straight from the stored bytes, CopyEnhMetaFile registers a second copy under a new
 * handle and can also write it to a file, and DeleteEnhMetaFile drops the table entry. Since
 * lookups hand out shared pointers, bytes a caller already holds stay valid after the handle is
 * deleted.
 */
#include "platform/gdi/EnhMetaFile.h"

#include "platform/base/ArchiveSave.h"
#include "platform/gdi/ByteOrder_p.h"
#include "platform/gdi/HandleTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vell {

namespace {

using MetaFileBytes = const std::vector<BYTE>;

HandleTable<MetaFileBytes>& MetaFiles()
{
    // Never destroyed, so that pictures released during shutdown still find it.
    static auto* table = new HandleTable<MetaFileBytes>(HandleTag::EnhMetaFile);
    return *table;
}

std::uint32_t ValueOf(HENHMETAFILE metafile)
{
    return HandleTable<MetaFileBytes>::ValueOf(metafile);
}

HENHMETAFILE Register(std::vector<BYTE> bytes)
{
    const std::uint32_t value = MetaFiles().Add(std::make_shared<MetaFileBytes>(std::move(bytes)));
    return HandleTable<MetaFileBytes>::HandleOf<HENHMETAFILE>(value);
}

bool IsAlignedSize(std::size_t size)
{
    return size % 4 == 0;
}

bool IsWellFormedHeader(const BYTE* data, std::size_t size)
{
    // The smallest acceptable input is a base header followed by an end-of-file record.
    if (size < emf::BaseHeaderSize + emf::EofRecordSize)
        return false;
    const DWORD type = le::Dword(data);
    const DWORD headerSize = le::Dword(data + 4);
    if (type != EMR_HEADER || headerSize < emf::BaseHeaderSize || !IsAlignedSize(headerSize))
        return false;
    if (le::Dword(data + 40) != ENHMETA_SIGNATURE)
        return false;
    const DWORD totalSize = le::Dword(data + 48);
    // The declared total must fit in the given buffer, cover at least the header, and be a
    // multiple of 4.
    if (totalSize > size || headerSize > totalSize || !IsAlignedSize(totalSize))
        return false;
    // Read as 64-bit so offset plus twice the count cannot wrap, e.g. a count of 0x80000000 would
    // make 2 * count 0 in 32 bits.
    const std::uint64_t descriptionChars = le::Dword(data + 60);
    const std::uint64_t descriptionOffset = le::Dword(data + 64);
    // Description characters are 2 bytes each and must lie inside the header, after the base
    // fields.
    return descriptionChars == 0
        || (descriptionOffset >= emf::BaseHeaderSize && descriptionOffset + 2 * descriptionChars <= headerSize);
}

} // namespace

bool IsWellFormedEnhMetaFile(const BYTE* data, std::size_t size)
{
    if (data == nullptr || !IsWellFormedHeader(data, size))
        return false;
    const std::size_t totalSize = le::Dword(data + 48);
    const DWORD recordCount = le::Dword(data + 52);

    std::size_t offset = 0;
    DWORD records = 0;
    DWORD lastType = 0;
    // The walk starts at offset 0, so the header itself counts as the first record.
    while (offset < totalSize) {
        if (totalSize - offset < emf::RecordPrefixSize)
            return false;
        const DWORD type = le::Dword(data + offset);
        const DWORD recordSize = le::Dword(data + offset + 4);
        // A size of at least the prefix guarantees the offset advances, so the loop ends, and no
        // record may run past the declared total.
        if (recordSize < emf::RecordPrefixSize || !IsAlignedSize(recordSize) || recordSize > totalSize - offset)
            return false;
        if (offset != 0 && type == EMR_HEADER)
            return false;
        // Any record after an end-of-file record is rejected, so end-of-file must come last.
        if (lastType == EMR_EOF)
            return false;
        lastType = type;
        offset += recordSize;
        ++records;
    }
    // The header's record count includes both the header and the end-of-file record.
    return lastType == EMR_EOF && records == recordCount;
}

HENHMETAFILE AdoptEnhMetaFile(std::vector<BYTE> bytes)
{
    return Register(std::move(bytes));
}

std::shared_ptr<const std::vector<BYTE>> EnhMetaFileBytes(HENHMETAFILE metafile)
{
    // Unknown or deleted handles give an empty pointer, which every caller below treats as
    // failure.
    return MetaFiles().Find(ValueOf(metafile));
}

} // namespace vell

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!vell::IsWellFormedEnhMetaFile(data, size))
        return nullptr;
    // Bytes past the count the header gives belong to no record and are not kept.
    const std::size_t totalSize = vell::le::Dword(data + 48);
    return vell::Register(std::vector<BYTE>(data, data + totalSize));
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT bufferSize, BYTE* buffer)
{
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    if (!bytes)
        return 0;
    const UINT size = static_cast<UINT>(bytes->size());
    // A null buffer only asks for the size needed.
    if (buffer == nullptr)
        return size;
    // A buffer that is too small gets nothing copied and 0 returned.
    if (bufferSize < size)
        return 0;
    std::memcpy(buffer, bytes->data(), size);
    return size;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT bufferSize, ENHMETAHEADER* header)
{
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    if (!bytes)
        return 0;
    // The header's own size field, clamped to the struct size, is what a size query returns.
    const UINT stored = static_cast<UINT>(std::min<std::size_t>(vell::le::Dword(bytes->data() + 4), sizeof(ENHMETAHEADER)));
    if (header == nullptr)
        return stored;
    // Fields past the stored header size read as zero, because the scratch copy is zero-filled.
    const UINT count = std::min(bufferSize, static_cast<UINT>(sizeof(ENHMETAHEADER)));
    // Fields are read one by one so the struct's layout need not match the stored bytes.
    std::vector<BYTE> padded(sizeof(ENHMETAHEADER), 0);
    std::memcpy(padded.data(), bytes->data(), stored);
    const BYTE* in = padded.data();
    ENHMETAHEADER value{};
    value.iType = vell::le::Dword(in + 0);
    value.nSize = vell::le::Dword(in + 4);
    value.rclBounds = {vell::le::Long(in + 8), vell::le::Long(in + 12), vell::le::Long(in + 16), vell::le::Long(in + 20)};
    value.rclFrame = {vell::le::Long(in + 24), vell::le::Long(in + 28), vell::le::Long(in + 32), vell::le::Long(in + 36)};
    value.dSignature = vell::le::Dword(in + 40);
    value.nVersion = vell::le::Dword(in + 44);
    value.nBytes = vell::le::Dword(in + 48);
    value.nRecords = vell::le::Dword(in + 52);
    value.nHandles = vell::le::Word(in + 56);
    value.sReserved = vell::le::Word(in + 58);
    value.nDescription = vell::le::Dword(in + 60);
    value.offDescription = vell::le::Dword(in + 64);
    value.nPalEntries = vell::le::Dword(in + 68);
    value.szlDevice = {vell::le::Long(in + 72), vell::le::Long(in + 76)};
    value.szlMillimeters = {vell::le::Long(in + 80), vell::le::Long(in + 84)};
    value.cbPixelFormat = vell::le::Dword(in + 88);
    value.offPixelFormat = vell::le::Dword(in + 92);
    value.bOpenGL = vell::le::Dword(in + 96);
    value.szlMicrometers = {vell::le::Long(in + 100), vell::le::Long(in + 104)};
    // Only count bytes are copied, so a short buffer receives just the leading part of the struct.
    std::memcpy(header, &value, count);
    return count;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, LPCTSTR fileName)
{
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    if (!bytes)
        return nullptr;
    if (fileName != nullptr) {
        const auto failure =
            vell::WriteThroughAsideFile(fileName, vell::AsideFile::Permissions::KeepTarget, bytes->data(), bytes->size());
        // On a write failure the OS error is left in errno and no new handle is made.
        if (failure) {
            errno = static_cast<int>(failure->m_lOsError);
            return nullptr;
        }
    }
    // The copy owns its own bytes, so deleting either handle leaves the other intact.
    return vell::Register(*bytes);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    // An unknown or already deleted handle yields FALSE.
    return vell::MetaFiles().Remove(vell::ValueOf(metafile)) ? TRUE : FALSE;
}
