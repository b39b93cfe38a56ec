// Byte streams of structured storage: the sequential stream and the seekable stream, with the
// 64-bit integers and the status record they exchange. Outside libraries implement these slots
// (a stream over an archive, for one), so their order is fixed.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

static_assert(sizeof(LARGE_INTEGER) == 8 && sizeof(ULARGE_INTEGER) == 8, "64-bit integers keep their Windows size");

// Origins of IStream::Seek.
enum STREAM_SEEK : DWORD {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
};

// Kinds of element in STATSTG::type.
enum STGTY : DWORD {
    STGTY_STORAGE = 1,
    STGTY_STREAM = 2,
    STGTY_LOCKBYTES = 3,
    STGTY_PROPERTY = 4,
};

// Stat flags: STATFLAG_NONAME leaves pwcsName null, so the caller has nothing to free.
enum STATFLAG : DWORD {
    STATFLAG_DEFAULT = 0,
    STATFLAG_NONAME = 1,
    STATFLAG_NOOPEN = 2,
};

// Commit flags. Every open here is direct, so they are accepted and change nothing.
enum STGC : DWORD {
    STGC_DEFAULT = 0,
    STGC_OVERWRITE = 1,
    STGC_ONLYIFCURRENT = 2,
    STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4,
    STGC_CONSOLIDATE = 8,
};

enum LOCKTYPE : DWORD {
    LOCK_WRITE = 1,
    LOCK_EXCLUSIVE = 2,
    LOCK_ONLYONCE = 4,
};

// What Stat reports about a stream or a storage. pwcsName is allocated with CoTaskMemAlloc and
// belongs to the caller; times are zero where the element keeps none.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

inline constexpr IID IID_ISequentialStream{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ISequentialStream : public IUnknown {
    // Reads up to cb bytes at the current position and moves past them. Fewer bytes (0 at the end)
    // is still S_OK; *pcbRead, when given, receives the count. A failure reads nothing.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    // Writes cb bytes at the current position, growing the stream as needed; *pcbWritten, when given,
    // receives the count written.
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

protected:
    ~ISequentialStream() = default;
};

// The streams of this layer answer E_NOTIMPL to CopyTo, LockRegion, UnlockRegion and Clone, and have
// nothing to commit or revert: changes reach their storage as they are made.
struct IStream : public ISequentialStream {
    // Moves the position by dlibMove from dwOrigin (STREAM_SEEK_*); the position may pass the end,
    // where reads give nothing and writes fill the gap with zeros. STG_E_INVALIDFUNCTION for a
    // position before the start or an unknown origin. *plibNewPosition, when given, receives the
    // new position.
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    // Truncates or extends (with zeros) the stream; the position does not move.
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    // Fills *pstatstg (type STGTY_STREAM, the size, the open mode); see STATFLAG for the name.
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT Clone(IStream** ppstm) = 0;

protected:
    ~IStream() = default;
};

using LPSTREAM = IStream*;
