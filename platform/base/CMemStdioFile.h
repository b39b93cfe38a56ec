// A text file whose contents live in one memory block, for archives that write into memory and read
// back from it (the clipboard, state buffers). Sizes and the position are 32-bit: a write, seek or
// length that would need more raises instead of wrapping. After every Write the byte that follows
// the written bytes is 0, so text written last can be read in place as a C string.
#pragma once

#include "platform/base/CStdioFile.h"

class CMemStdioFile : public CStdioFile {
    DECLARE_DYNAMIC(CMemStdioFile)
public:
    // growBytes is the step by which the block grows; 0 makes the file unable to grow.
    explicit CMemStdioFile(UINT growBytes);
    ~CMemStdioFile() override;

    ULONGLONG GetPosition() const override { return m_nPosition; }
    // An unknown origin answers (ULONGLONG)-1 and leaves the position; a position before the start
    // or beyond 32 bits raises the bad-seek file exception. Positions past the end are allowed;
    // writing there fills the gap with zeros.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void LockRange(ULONGLONG position, ULONGLONG count) override;
    void UnlockRange(ULONGLONG position, ULONGLONG count) override;
    CFile* Duplicate() const override;
    void Flush() override {}
    // Frees the block and empties the file. The grow step becomes 0 too: a closed file does not grow.
    void Close() override;
    void Abort() override { Close(); }
    // Archives always read and write directly in the block.
    UINT GetBufferPtr(UINT command, UINT count = 0, void** bufferStart = nullptr, void** bufferMax = nullptr) override;

protected:
    // The block's memory; each returns nullptr when it fails.
    virtual BYTE* Alloc(UINT bytes);
    virtual BYTE* Realloc(BYTE* block, UINT bytes);
    virtual BYTE* Memcpy(BYTE* target, const BYTE* source, UINT bytes);
    virtual void Free(BYTE* block);

    // Grows the block by whole grow steps to hold newSize bytes; raises CMemoryException, with
    // nothing changed, when it cannot.
    void GrowFile(ULONGLONG newSize);

    UINT m_nGrowBytes;
    UINT m_nPosition = 0;
    UINT m_nBufferSize = 0;
    UINT m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;

private:
    // Makes room for bytes up to `end` and clears any gap between the data and the position.
    void PrepareWrite(ULONGLONG end);
};
