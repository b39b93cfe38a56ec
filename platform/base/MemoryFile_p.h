// What the memory files (CMemFile, CMemStdioFile) do alike with their block, the length of their
// data and their position, each file keeping those in its own integer width.
#pragma once

#include "platform/base/CFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vell::memfile {

// The position a seek asks for; nullopt for an origin that is none of begin, current and end. A
// position before the start or beyond maxPosition raises the bad-seek file exception.
inline std::optional<ULONGLONG> SeekTarget(LONGLONG offset, UINT from, ULONGLONG position, ULONGLONG fileSize,
                                           ULONGLONG maxPosition, const CString& fileName)
{
    LONGLONG base = 0;
    switch (from) {
    case CFile::begin:
        base = 0;
        break;
    case CFile::current:
        base = static_cast<LONGLONG>(position);
        break;
    case CFile::end:
        base = static_cast<LONGLONG>(fileSize);
        break;
    default:
        return std::nullopt;
    }
    LONGLONG target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || static_cast<ULONGLONG>(target) > maxPosition)
        AfxThrowFileException(CFileException::badSeek, EINVAL, fileName);
    return static_cast<ULONGLONG>(target);
}

// Zeros between the end of the data and `to`: a file lengthened, or written past its end, shows
// zeros there, never what the block held before.
inline void ClearGap(BYTE* block, std::size_t fileSize, std::size_t to)
{
    if (to > fileSize)
        std::memset(block + fileSize, 0, to - fileSize);
}

// How many of `count` bytes a read at `position` finds in the data.
template <typename Size>
Size ReadableBytes(Size position, Size fileSize, UINT count)
{
    return position >= fileSize ? Size{0} : std::min<Size>(count, fileSize - position);
}

// The archive has filled `count` bytes of the block lent for writing.
template <typename Size>
void CommitDirectWrite(Size& position, Size& fileSize, UINT count)
{
    position += count;
    fileSize = std::max(fileSize, position);
}

// Lends up to `count` bytes of data from the position and moves past them. From a position past the
// end there is nothing to lend, and the position stays.
template <typename Size>
UINT LendForDirectRead(BYTE* block, Size& position, Size fileSize, UINT count, void** bufferStart, void** bufferMax)
{
    const Size start = std::min(position, fileSize);
    const auto end = static_cast<Size>(std::min<ULONGLONG>(fileSize, ULONGLONG{start} + count));
    *bufferStart = block + start;
    *bufferMax = block + end;
    position = std::max(position, end);
    return static_cast<UINT>(end - start);
}

} // namespace vell::memfile
