// A buffered, one-direction binary stream over a CFile, in the class library's archive format:
// little-endian primitives, length-prefixed 8-bit strings, 16/32-bit collection counts and tagged
// object references. Everything written reads back byte for byte.
//
// Errors raise CArchiveException by pointer (see CException.h): endOfFile when the data ends inside
// a record or a length claims more bytes than are left, readOnly/writeOnly for the wrong direction,
// badIndex/badClass/badSchema for object references that do not fit. The file's own failures
// arrive as CFileException.
//
// The archive reads outside files, so nothing it reads can make it allocate more than the data left
// in the file justifies. Readers of counted collections do the same with EnsureAvailable (or the
// ReadCount overload that takes the smallest element size) before they size anything.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <vector>

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2, // the destructor then drops unwritten bytes instead of flushing them
        bNoByteSwap = 4,
    };

    // The archive does not own the file and leaves it open. bufferSize below 128 is raised to 128.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    // Closes the archive if Close was not called, swallowing errors: call Close to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // TRUE when a loading archive holds no unread bytes in its buffer.
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }
    // The file offset of the next byte to read or write, or -1 when the file cannot tell (a stream,
    // or an archive already closed).
    LONGLONG GetOffset() const;

    // Storing: writes the buffer to the file. Loading: drops the buffer and moves the file back to
    // the first byte not yet read, so the file can be used directly afterwards (a stream that
    // cannot seek loses those bytes instead).
    void Flush();
    // Flush, then detach from the file.
    void Close();
    // Detach from the file dropping any unwritten bytes; never raises.
    void Abort();

    // Raw bytes. Read returns fewer than `count` only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Text lines: WriteString writes the characters alone (no terminator, no line end added).
    // ReadString(CString&) reads up to the next "\n" (a "\r" before it is dropped), without it,
    // and answers FALSE at the end of the data. ReadString(buffer, maxChars) reads at most
    // maxChars characters of a line into a buffer of maxChars + 1, or returns nullptr at the end.
    void WriteString(LPCTSTR text);
    BOOL ReadString(CString& line);
    LPTSTR ReadString(LPTSTR buffer, UINT maxChars);

    // Primitives, little-endian. BOOL is LONG. Declare 32-bit fields as LONG or int, never as
    // `long`: here that is LONGLONG and stores 8 bytes.
    CArchive& operator<<(BYTE value) { return Put(value); }
    CArchive& operator<<(char value) { return Put(static_cast<BYTE>(value)); }
    CArchive& operator<<(WORD value) { return Put(value); }
    CArchive& operator<<(SHORT value) { return Put(static_cast<WORD>(value)); }
    CArchive& operator<<(LONG value) { return Put(static_cast<DWORD>(value)); }
    CArchive& operator<<(DWORD value) { return Put(value); }
    CArchive& operator<<(LONGLONG value) { return Put(static_cast<ULONGLONG>(value)); }
    CArchive& operator<<(ULONGLONG value) { return Put(value); }
    CArchive& operator<<(float value) { return Put(std::bit_cast<DWORD>(value)); }
    CArchive& operator<<(double value) { return Put(std::bit_cast<ULONGLONG>(value)); }
    // A bool has no archive size of its own: store it as BOOL or BYTE on purpose.
    CArchive& operator<<(bool value) = delete;
    // `long` is 32 bits in the records this archive reads and writes but 64 here: say LONG or
    // LONGLONG instead.
    CArchive& operator<<(long value) = delete;
    CArchive& operator<<(unsigned long value) = delete;
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text);

    CArchive& operator>>(BYTE& value) { value = Get<BYTE>(); return *this; }
    CArchive& operator>>(char& value) { value = static_cast<char>(Get<BYTE>()); return *this; }
    CArchive& operator>>(WORD& value) { value = Get<WORD>(); return *this; }
    CArchive& operator>>(SHORT& value) { value = static_cast<SHORT>(Get<WORD>()); return *this; }
    CArchive& operator>>(LONG& value) { value = static_cast<LONG>(Get<DWORD>()); return *this; }
    CArchive& operator>>(DWORD& value) { value = Get<DWORD>(); return *this; }
    CArchive& operator>>(LONGLONG& value) { value = static_cast<LONGLONG>(Get<ULONGLONG>()); return *this; }
    CArchive& operator>>(ULONGLONG& value) { value = Get<ULONGLONG>(); return *this; }
    CArchive& operator>>(float& value) { value = std::bit_cast<float>(Get<DWORD>()); return *this; }
    CArchive& operator>>(double& value) { value = std::bit_cast<double>(Get<ULONGLONG>()); return *this; }
    CArchive& operator>>(bool& value) = delete;
    CArchive& operator>>(long& value) = delete;
    CArchive& operator>>(unsigned long& value) = delete;
    // Only the 8-bit string forms are read; a string marked as 16-bit characters raises
    // genericException.
    CArchive& operator>>(CString& text);

    // Collection counts: 16-bit below 0xFFFF, else 0xFFFF and a 32-bit count.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();
    // A count whose elements, each at least minBytesEach bytes in the archive, must all fit in the
    // data left; raises endOfFile otherwise.
    DWORD_PTR ReadCount(ULONGLONG minBytesEach);

    // Raises endOfFile unless `bytes` more bytes can be read. When the file cannot tell its length
    // (a stream), the bytes are read ahead into the buffer as they arrive, so memory follows the
    // data actually present rather than the claim.
    void EnsureAvailable(ULONGLONG bytes);
    void EnsureAvailable(ULONGLONG count, ULONGLONG bytesEach);

    // Objects through their run-time class. The first time an object or a class is written it is
    // given the next index of one shared table (index 0 is the null object); later writes of the
    // same pointer write only its index, so shared objects come back shared.
    //
    // ReadObject owns nothing it returns: a back reference returns the same pointer again, and a
    // hostile file can repeat a pointer anywhere, so owners of what they read must not free a
    // pointer twice. An object whose own Serialize raises is deleted before the exception leaves.
    // `requested`, when given, is the class every object read must derive from (badClass if not).
    // Objects nested more than 1000 deep raise genericException rather than exhaust the stack.
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteClass(const CRuntimeClass* runtimeClass);
    // The class of the next class tag. When objectTag is given, an object reference is accepted
    // too: the result is then nullptr and *objectTag the object's index.
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr, DWORD* objectTag = nullptr);
    // Enters an object into the reference table without writing or reading it, so that later
    // references to it resolve.
    void MapObject(const CObject* object);

    // The schema of the object being loaded, for classes with VERSIONABLE_SCHEMA; reading it resets
    // it to (UINT)-1 so a nested object cannot see its parent's.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    // Whatever the loading code needs to find its document; the archive never reads it.
    void* m_pDocument = nullptr;
    // The file's path at construction, carried by the archive's exceptions.
    CString m_strFileName;

private:
    struct ReferenceTables;

    template <typename U>
    CArchive& Put(U value)
    {
        if (!IsStoring())
            ThrowWrongDirection();
        if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < sizeof(U))
            MakeRoom();
        for (std::size_t i = 0; i < sizeof(U); ++i)
            m_lpBufCur[i] = static_cast<BYTE>(value >> (8 * i));
        m_lpBufCur += sizeof(U);
        return *this;
    }

    template <typename U>
    U Get()
    {
        if (!IsLoading())
            ThrowWrongDirection();
        if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < sizeof(U))
            FillOrThrow(sizeof(U));
        U value = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            value = static_cast<U>(value | (static_cast<U>(m_lpBufCur[i]) << (8 * i)));
        m_lpBufCur += sizeof(U);
        return value;
    }

    [[noreturn]] void ThrowWrongDirection() const;
    [[noreturn]] void Throw(int cause) const;
    // endOfFile, saying how many bytes were wanted and how many the data had left.
    [[noreturn]] void ThrowDataEnds(ULONGLONG wanted, ULONGLONG left) const;
    void MakeRoom();
    // Makes at least `bytes` unread bytes available in the buffer, or as many as the file has left.
    void FillBuffer(std::size_t bytes);
    void FillOrThrow(std::size_t bytes);
    void ReadExact(void* buffer, std::size_t count);
    void WriteStringLength(std::size_t length);
    ULONGLONG ReadStringLength();
    // The bytes left to read, or -1 when the file cannot tell.
    LONGLONG KnownBytesLeft() const;
    void ReadAheadFromStream(ULONGLONG bytes);
    ReferenceTables& Tables();

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nBufSize;
    BOOL m_bDirectBuffer = FALSE;
    std::vector<BYTE> m_buffer; // unused when the file lends its own memory
    BYTE* m_lpBufStart = nullptr;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    std::unique_ptr<ReferenceTables> m_tables;
};

// "what: count N", for the detail of a count that cannot be right.
CString CorruptCount(const CString& what, LONGLONG count);
// The detail text of a refusal: `what` was wrong, and the archive's offset when it is known.
CString CorruptArchiveDetail(const CArchive& ar, const CString& what);
// Refuses data that cannot be right, as the archive exception of `cause` with the archive's file
// name; `what` says which record and which value, for the log, never for the user.
[[noreturn]] void ThrowCorruptArchive(const CArchive& ar, const CString& what, int cause = CArchiveException::genericException);

CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);

// Points, sizes and rectangles as consecutive 32-bit values in field order.
CArchive& operator<<(CArchive& ar, const POINT& point);
CArchive& operator<<(CArchive& ar, const SIZE& size);
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, POINT& point);
CArchive& operator>>(CArchive& ar, SIZE& size);
CArchive& operator>>(CArchive& ar, RECT& rect);
