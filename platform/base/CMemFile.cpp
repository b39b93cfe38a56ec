/*
 * Implements a file held in one memory block. Read and Write copy between the caller and the block
 * at the current position, and Write, SetLength and the direct-buffer path grow the block through
 * GrowFile. Four values track the state: the block's capacity, the data's length, the position
 * (which may pass the length) and the grow step. m_bAutoDelete records whether the block is the
 * file's own to free. A buffer handed over by Attach is copied into a fresh allocation the first
 * time it must grow, and Close or Detach return the file to an empty, owned state.
 */
#include "platform/base/CMemFile.h"

#include "platform/base/MemoryFile_p.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_nGrowBytes(growBytes)
{
    // A growBytes of 0 keeps the caller's bytes as the whole file; any other value starts the file
    // empty inside the buffer.
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    // Close frees any block the file owned before, so attaching over an allocated block does not
    // leak it.
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? bufferSize : 0;
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    // FALSE is what keeps GrowFile from reallocating, and the destructor from freeing, the
    // caller's buffer.
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    // TRUE so the next block GrowFile allocates is owned, and later freed, by the file again.
    m_bAutoDelete = TRUE;
    return buffer;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const auto target = vell::memfile::SeekTarget(offset, from, m_nPosition, m_nFileSize, LLONG_MAX, m_strFileName);
    // SeekTarget answers empty when the target cannot be used; the position then stays as it was
    // and the bad-seek exception carries EINVAL.
    if (!target)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<std::size_t>(*target);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    // Lengths above half the size_t range raise before any state changes.
    if (newLength > std::numeric_limits<std::size_t>::max() / 2)
        AfxThrowMemoryException();
    const auto length = static_cast<std::size_t>(newLength);
    if (length > m_nBufferSize)
        GrowFile(length);
    vell::memfile::ClearGap(m_lpBuffer, m_nFileSize, length);
    // A shrink pulls the position back to the new end, e.g. length 10 with position 25 leaves the
    // position at 10.
    m_nPosition = std::min(m_nPosition, length);
    m_nFileSize = length;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    const std::size_t available = vell::memfile::ReadableBytes(m_nPosition, m_nFileSize, count);
    // When nothing can be read, nothing is copied and the position stays where it is.
    if (available == 0)
        return 0;
    Memcpy(static_cast<BYTE*>(buffer), m_lpBuffer + m_nPosition, available);
    m_nPosition += available;
    return static_cast<UINT>(available);
}

void CMemFile::GrowForWrite(std::size_t end)
{
    if (end > m_nBufferSize)
        GrowFile(end);
    // A position seeked past the old end leaves a gap, which is cleared here before the data is
    // copied in.
    vell::memfile::ClearGap(m_lpBuffer, m_nFileSize, m_nPosition);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const std::size_t end = m_nPosition + count;
    GrowForWrite(end);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(buffer), count);
    m_nPosition = end;
    // The length moves only when the write reaches past it; an overwrite inside the data keeps it.
    m_nFileSize = std::max(m_nFileSize, end);
}

// Locking, unlocking and duplicating raise the not-supported exception for memory files.
void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::Close()
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::GetBufferPtr(UINT command, UINT count, void** bufferStart, void** bufferMax)
{
    switch (command) {
    case bufferCheck:
        // Only a file that can grow offers direct buffering.
        return m_nGrowBytes > 0 ? static_cast<UINT>(bufferDirect) : 0u;
    case bufferCommit:
        vell::memfile::CommitDirectWrite(m_nPosition, m_nFileSize, count);
        return 0;
    case bufferWrite: {
        const std::size_t end = m_nPosition + count;
        // Once GrowForWrite returns, the block holds at least end bytes, so the lent span is the
        // full count; the position is not moved here.
        GrowForWrite(end);
        *bufferStart = m_lpBuffer + m_nPosition;
        *bufferMax = m_lpBuffer + std::min(m_nBufferSize, end);
        return static_cast<UINT>(std::min(m_nBufferSize, end) - m_nPosition);
    }
    case bufferRead:
        return vell::memfile::LendForDirectRead(m_lpBuffer, m_nPosition, m_nFileSize, count, bufferStart, bufferMax);
    default:
        return 0;
    }
}

BYTE* CMemFile::Alloc(std::size_t bytes) { return static_cast<BYTE*>(std::malloc(bytes)); }

BYTE* CMemFile::Realloc(BYTE* block, std::size_t bytes) { return static_cast<BYTE*>(std::realloc(block, bytes)); }

void CMemFile::Memcpy(BYTE* target, const BYTE* source, std::size_t bytes) { std::memcpy(target, source, bytes); }

void CMemFile::Free(BYTE* block) { std::free(block); }

void CMemFile::GrowFile(std::size_t newSize)
{
    if (newSize <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Whole steps of the grow size, at least half the current block more, so a file written in
    // small pieces is copied a logarithmic number of times rather than once per step.
    const std::size_t wanted = std::max(newSize, m_nBufferSize + m_nBufferSize / 2);
    // Example: capacity 1024, step 1024 and newSize 1100 give wanted = max(1100, 1536) = 1536 and
    // steps = (1536 + 1023) / 1024 = 2, so the block becomes 2048.
    const std::size_t steps = (wanted + m_nGrowBytes - 1) / m_nGrowBytes;
    // Refuses a step count whose product with the grow size would wrap.
    if (steps > std::numeric_limits<std::size_t>::max() / m_nGrowBytes)
        AfxThrowMemoryException();
    const std::size_t size = steps * m_nGrowBytes;

    BYTE* block = nullptr;
    if (m_lpBuffer && m_bAutoDelete) {
        block = Realloc(m_lpBuffer, size);
    } else {
        // The caller's buffer stays the caller's: move the contents to a block of our own.
        block = Alloc(size);
        if (block && m_lpBuffer)
            Memcpy(block, m_lpBuffer, m_nFileSize);
    }
    // On failure nothing has changed: the old block, the sizes and the ownership flag all stay as
    // they were.
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = size;
    // From here on the block is the file's own, whatever it was before.
    m_bAutoDelete = TRUE;
}
