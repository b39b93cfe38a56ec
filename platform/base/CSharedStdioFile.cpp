#include "platform/base/CSharedStdioFile.h"

#include <algorithm>
#include <climits>

CSharedStdioFile::CSharedStdioFile(UINT allocFlags, UINT growBytes)
    : CMemStdioFile(growBytes), m_nAllocFlags(allocFlags)
{
}

CSharedStdioFile::~CSharedStdioFile()
{
    // Here, while Free is still this class's: the base's destructor would free the block with free().
    if (m_lpBuffer)
        Close();
}

void CSharedStdioFile::SetHandle(HGLOBAL block, BOOL allowGrow)
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_hGlobalMemory = block;
    m_bAllowGrow = allowGrow;
    m_lpBuffer = static_cast<BYTE*>(GlobalLock(block));
    m_nBufferSize = m_lpBuffer ? static_cast<UINT>(std::min<std::size_t>(GlobalSize(block), UINT_MAX)) : 0;
    m_nFileSize = m_nBufferSize;
}

HGLOBAL CSharedStdioFile::Detach()
{
    const HGLOBAL block = m_hGlobalMemory;
    // The file's own lock goes with it: the new owner could not grow a block left locked.
    if (m_lpBuffer)
        GlobalUnlock(block);
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    // Nothing is left to read: data beyond the block would be read from memory the file gave away.
    m_nFileSize = 0;
    m_nPosition = 0;
    return block;
}

BYTE* CSharedStdioFile::Alloc(UINT bytes)
{
    m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, bytes);
    if (!m_hGlobalMemory)
        return nullptr;
    return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

BYTE* CSharedStdioFile::Realloc(BYTE*, UINT bytes)
{
    if (!m_bAllowGrow)
        return nullptr;
    GlobalUnlock(m_hGlobalMemory);
    const HGLOBAL grown = GlobalReAlloc(m_hGlobalMemory, bytes, m_nAllocFlags);
    if (!grown) {
        // The file keeps its old block, so it stays locked for the file.
        GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = grown;
    return static_cast<BYTE*>(GlobalLock(grown));
}

void CSharedStdioFile::Free(BYTE*)
{
    GlobalUnlock(m_hGlobalMemory);
    GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}
