#include "platform/base/CMemStdioFile.h"

#include <algorithm>
#include <cerrno>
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
    LONGLONG base = 0;
    switch (from) {
    case begin:
        base = 0;
        break;
    case current:
        base = m_nPosition;
        break;
    case end:
        base = m_nFileSize;
        break;
    default:
        return static_cast<ULONGLONG>(-1);
    }
    LONGLONG target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > LONGLONG{UINT_MAX})
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<UINT>(target);
    return m_nPosition;
}

void CMemStdioFile::SetLength(ULONGLONG newLength)
{
    if (newLength > UINT_MAX)
        AfxThrowMemoryException();
    const auto length = static_cast<UINT>(newLength);
    GrowFile(length);
    // Bytes cut off earlier must not come back.
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    m_nPosition = std::min(m_nPosition, length);
    m_nFileSize = length;
}

UINT CMemStdioFile::Read(void* buffer, UINT count)
{
    if (count == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const UINT available = std::min(count, m_nFileSize - m_nPosition);
    Memcpy(static_cast<BYTE*>(buffer), m_lpBuffer + m_nPosition, available);
    m_nPosition += available;
    return available;
}

void CMemStdioFile::PrepareWrite(ULONGLONG end)
{
    GrowFile(end);
    // A write after a seek past the end leaves zeros, not stale memory, in the gap.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
}

void CMemStdioFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const ULONGLONG end = ULONGLONG{m_nPosition} + count;
    PrepareWrite(end + 1);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(buffer), count);
    m_nPosition = static_cast<UINT>(end);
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
        return bufferDirect;
    case bufferCommit:
        m_nPosition += count;
        m_nFileSize = std::max(m_nFileSize, m_nPosition);
        return 0;
    case bufferWrite: {
        const ULONGLONG end = ULONGLONG{m_nPosition} + count;
        PrepareWrite(end);
        const auto max = static_cast<UINT>(std::min<ULONGLONG>(m_nBufferSize, end));
        *bufferStart = m_lpBuffer + m_nPosition;
        *bufferMax = m_lpBuffer + max;
        return max - m_nPosition;
    }
    case bufferRead: {
        // From a position past the end there is nothing to lend, and the position stays.
        const UINT start = std::min(m_nPosition, m_nFileSize);
        const auto end = static_cast<UINT>(std::min<ULONGLONG>(m_nFileSize, ULONGLONG{start} + count));
        *bufferStart = m_lpBuffer + start;
        *bufferMax = m_lpBuffer + end;
        m_nPosition = std::max(m_nPosition, end);
        return end - start;
    }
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
    const ULONGLONG steps = (newSize - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    const ULONGLONG size = m_nBufferSize + steps * m_nGrowBytes;
    // The sizes are 32-bit: a block they cannot describe is as unavailable as one the heap refuses.
    if (size > UINT_MAX)
        AfxThrowMemoryException();
    BYTE* block = m_lpBuffer ? Realloc(m_lpBuffer, static_cast<UINT>(size)) : Alloc(static_cast<UINT>(size));
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = static_cast<UINT>(size);
}
