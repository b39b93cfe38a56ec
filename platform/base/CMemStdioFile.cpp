/*
 * Implements a memory text file over 32-bit sizes. Write and the direct-buffer path make room
 * through PrepareWrite, which grows the block in whole steps and clears any gap before the
 * position, and Read copies out from the position. Write reserves one byte beyond the written
 * bytes for a terminating zero. Close frees the block when m_bAutoDelete is set and also sets the
 * grow step to 0, so a closed file refuses further growth.
 */
#include "platform/base/CMemStdioFile.h"

#include "platform/base/MemoryFile_p.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemStdioFile, CStdioFile)

CMemStdioFile::CMemStdioFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemStdioFile::~CMemStdioFile()
{
    if (m_lpBuffer)
        Close();
}

ULONGLONG CMemStdioFile::Seek(LONGLONG offset, UINT from)
{
    const auto target = vell::memfile::SeekTarget(offset, from, m_nPosition, m_nFileSize, UINT_MAX, m_strFileName);
    // Unlike CMemFile, a failed target does not raise here; the caller gets (ULONGLONG)-1 and the
    // position stays.
    if (!target)
        return static_cast<ULONGLONG>(-1);
    // SeekTarget was given UINT_MAX as its limit, so the narrowing keeps the value.
    m_nPosition = static_cast<UINT>(*target);
    return m_nPosition;
}

void CMemStdioFile::SetLength(ULONGLONG newLength)
{
    if (newLength > UINT_MAX)
        AfxThrowMemoryException();
    const auto length = static_cast<UINT>(newLength);
    // GrowFile returns at once when the block is already big enough, so a shrink reallocates
    // nothing.
    GrowFile(length);
    vell::memfile::ClearGap(m_lpBuffer, m_nFileSize, length);
    m_nPosition = std::min(m_nPosition, length);
    m_nFileSize = length;
}

UINT CMemStdioFile::Read(void* buffer, UINT count)
{
    const UINT available = vell::memfile::ReadableBytes(m_nPosition, m_nFileSize, count);
    if (available == 0)
        return 0;
    Memcpy(static_cast<BYTE*>(buffer), m_lpBuffer + m_nPosition, available);
    m_nPosition += available;
    return available;
}

void CMemStdioFile::PrepareWrite(ULONGLONG end)
{
    GrowFile(end);
    vell::memfile::ClearGap(m_lpBuffer, m_nFileSize, m_nPosition);
}

void CMemStdioFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const ULONGLONG end = ULONGLONG{m_nPosition} + count;
    // One byte past the data is reserved for the terminating zero, e.g. position 10 and count 5
    // need a block of 16.
    PrepareWrite(end + 1);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(buffer), count);
    // Growing succeeded for end + 1, and GrowFile raises for any size above UINT_MAX, so end fits
    // in a UINT.
    m_nPosition = static_cast<UINT>(end);
    // When the write ends at the end of the data, the zero lies beyond m_nFileSize and is not
    // counted as data.
    m_lpBuffer[m_nPosition] = 0;
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

void CMemStdioFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemStdioFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

CFile* CMemStdioFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemStdioFile::Close()
{
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

UINT CMemStdioFile::GetBufferPtr(UINT command, UINT count, void** bufferStart, void** bufferMax)
{
    switch (command) {
    case bufferCheck:
        // Direct buffering is offered whatever the grow step; with a step of 0, bufferWrite raises
        // once the block is full.
        return bufferDirect;
    case bufferCommit:
        vell::memfile::CommitDirectWrite(m_nPosition, m_nFileSize, count);
        return 0;
    case bufferWrite: {
        const ULONGLONG end = ULONGLONG{m_nPosition} + count;
        // No terminator byte is reserved on this path, so the file adds no zero after text placed
        // directly.
        PrepareWrite(end);
        const auto max = static_cast<UINT>(std::min<ULONGLONG>(m_nBufferSize, end));
        *bufferStart = m_lpBuffer + m_nPosition;
        *bufferMax = m_lpBuffer + max;
        // After PrepareWrite the block holds end bytes, so this equals count.
        return max - m_nPosition;
    }
    case bufferRead:
        return vell::memfile::LendForDirectRead(m_lpBuffer, m_nPosition, m_nFileSize, count, bufferStart, bufferMax);
    default:
        return 0;
    }
}

BYTE* CMemStdioFile::Alloc(UINT bytes) { return static_cast<BYTE*>(std::malloc(bytes)); }

BYTE* CMemStdioFile::Realloc(BYTE* block, UINT bytes) { return static_cast<BYTE*>(std::realloc(block, bytes)); }

BYTE* CMemStdioFile::Memcpy(BYTE* target, const BYTE* source, UINT bytes)
{
    // Four bytes at a time, then the last zero to three one by one.
    UINT done = 0;
    // bytes - done cannot wrap, as done never passes bytes.
    for (; bytes - done >= 4; done += 4)
        std::memcpy(target + done, source + done, 4);
    for (; done < bytes; ++done)
        target[done] = source[done];
    return target;
}

void CMemStdioFile::Free(BYTE* block) { std::free(block); }

void CMemStdioFile::GrowFile(ULONGLONG newSize)
{
    if (newSize <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Example: capacity 0, step 1024 and newSize 1500 give steps = (1500 + 1023) / 1024 = 2 and a
    // block of 2048; the block grows only by the whole steps needed, with no proportional extra.
    const ULONGLONG steps = (newSize - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    const ULONGLONG size = m_nBufferSize + steps * m_nGrowBytes;
    // The sizes are 32-bit: a block they cannot describe is as unavailable as one the heap refuses.
    if (size > UINT_MAX)
        AfxThrowMemoryException();
    // The first block comes from Alloc, later ones from Realloc.
    BYTE* block = m_lpBuffer ? Realloc(m_lpBuffer, static_cast<UINT>(size)) : Alloc(static_cast<UINT>(size));
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = static_cast<UINT>(size);
}
