// A file whose contents live in one growable memory block. Blocks the file allocates come from
// malloc, so a caller that takes one over with Detach frees it with free().
#pragma once

#include "platform/base/CFile.h"

#include <cstddef>

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // growBytes is the allocation granularity; 0 makes the file unable to grow.
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // Takes the caller's buffer. With growBytes 0 its bytes are the file's contents and the file
    // cannot grow past it; otherwise the file starts empty inside it and moves to a block of its own
    // when it outgrows it. The caller's buffer is never freed by the file.
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    // Gives up the current block (the caller's own, or one the file allocated) and leaves the file
    // empty; read GetLength first to know how much of it is data.
    BYTE* Detach();

    ULONGLONG GetPosition() const override { return m_nPosition; }
    // Positions past the end are allowed; writing there fills the gap with zeros.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void LockRange(ULONGLONG position, ULONGLONG count) override;
    void UnlockRange(ULONGLONG position, ULONGLONG count) override;
    CFile* Duplicate() const override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    // Direct buffering is offered only by files that can grow, as a fixed caller's buffer could
    // not hold an archive's write buffer.
    UINT GetBufferPtr(UINT command, UINT count = 0, void** bufferStart = nullptr, void** bufferMax = nullptr) override;

protected:
    virtual BYTE* Alloc(std::size_t bytes);
    virtual BYTE* Realloc(BYTE* block, std::size_t bytes);
    virtual void Memcpy(BYTE* target, const BYTE* source, std::size_t bytes);
    virtual void Free(BYTE* block);
    // Makes the block at least newSize bytes; raises CMemoryException when it cannot grow.
    virtual void GrowFile(std::size_t newSize);

    std::size_t m_nGrowBytes;
    std::size_t m_nPosition = 0;
    std::size_t m_nBufferSize = 0;
    std::size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE; // the block is ours to free

private:
    void GrowForWrite(std::size_t end);
};
