// An unbuffered binary file over a POSIX file descriptor, and the virtual interface that every file
// kind (memory files included) offers to archives. Failures raise CFileException, except Open, which
// reports through its result and optional exception object.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Sharing is not enforced on this system; the flags are accepted so callers keep them.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    // The direct-buffer protocol: a file that answers bufferCheck with bufferDirect lets an archive
    // read and write in the file's own memory instead of copying through Read and Write.
    enum BufferCommand : UINT { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    enum BufferFlags : UINT { bufferDirect = 0x01, bufferBlocking = 0x02 };

    static constexpr int hFileNull = -1;

    CFile() = default;
    // Wraps a descriptor the caller keeps owning: it is not closed by the destructor.
    explicit CFile(int hFile);
    // Opens or raises CFileException.
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;

    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // TRUE when the path names a regular file (symbolic links followed). Readers of files that a
    // document names ask before opening: opening a named pipe for reading waits for a writer.
    static BOOL IsRegularFile(LPCTSTR fileName);

    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCTSTR newName) { m_strFileName = newName; }

    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    // Raises CFileException (badSeek) for streams that have no length, such as pipes.
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);

    // Reads up to `count` bytes: fewer at the end of the data, or from a stream whatever has arrived;
    // 0 only at the end.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);

    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);
    // A second file object on the same open file; the caller owns it.
    virtual CFile* Duplicate() const;

    // Forces written data to the device.
    virtual void Flush();
    virtual void Close();
    // Closes without raising.
    virtual void Abort();

    // Files without direct buffering answer 0 to every command.
    virtual UINT GetBufferPtr(UINT command, UINT count = 0, void** bufferStart = nullptr, void** bufferMax = nullptr);

    int m_hFile = hFileNull;

protected:
    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};

namespace vell {

// The cause for a failed open of fileName with errno osError: a missing folder on the way to the
// file is a bad path, not a missing file.
int CauseOfOpenError(LONG osError, const CString& fileName);

} // namespace vell
