// A memory text file whose block is movable global memory, so that the block can be handed to the
// clipboard by its handle (Detach) and a block taken from the clipboard read as a file (SetHandle).
// While the file holds a block, the block is locked once by the file.
#pragma once

#include "platform/base/CMemStdioFile.h"
#include "platform/base/GlobalMemory.h"

class CSharedStdioFile : public CMemStdioFile {
public:
    // allocFlags are those of GlobalAlloc and GlobalReAlloc (GMEM_MOVEABLE | GMEM_SHARE for the
    // clipboard).
    CSharedStdioFile(UINT allocFlags, UINT growBytes);
    ~CSharedStdioFile() override;

    // Takes over the block: its whole size becomes the file's data; the position stays. With
    // allowGrow FALSE the block is never reallocated and a write that needs more raises
    // CMemoryException. A block the file held before is freed.
    void SetHandle(HGLOBAL block, BOOL allowGrow = TRUE);
    // Gives up the block, unlocked, and leaves the file empty: the caller owns the block from now on
    // (hands it to the clipboard, or leaves it there); closing or destroying the file leaves it alone.
    HGLOBAL Detach();

protected:
    BYTE* Alloc(UINT bytes) override;
    BYTE* Realloc(BYTE* block, UINT bytes) override;
    void Free(BYTE* block) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
    BOOL m_bAllowGrow = TRUE;
};
