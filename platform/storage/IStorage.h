// Storages: the directories of a compound file, holding streams and further storages by name, with
// the STGM mode flags that open them. Names are at most 31 UTF-16 units, without '/', '\', ':' or
// '!', and are compared without regard to ASCII case.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/storage/IStream.h"

// Access: one of these three.
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
// Sharing: one of these. Streams and storages inside a compound file must be opened with
// STGM_SHARE_EXCLUSIVE; between processes sharing is not enforced on this system.
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
// Creation: STGM_CREATE replaces an existing element, STGM_FAILIFTHERE refuses it.
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_CONVERT = 0x00020000;
// Transactioning: every open here is direct; STGM_TRANSACTED is refused with STG_E_INVALIDFLAG.
constexpr DWORD STGM_DIRECT = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_PRIORITY = 0x00040000;
constexpr DWORD STGM_SIMPLE = 0x08000000;
constexpr DWORD STGM_NOSCRATCH = 0x00100000;
constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

// A list of element names to leave out, ending with a null pointer.
using SNB = LPOLESTR*;

inline constexpr IID IID_IEnumSTATSTG{0x0000000D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The elements of a storage as they were when EnumElements was called.
struct IEnumSTATSTG : public IUnknown {
    // Fills up to celt records (names allocated with CoTaskMemAlloc, the caller frees them); S_OK
    // when all celt were filled, S_FALSE when fewer remained. pceltFetched may be null only for celt 1.
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    // S_FALSE when fewer than celt elements remained to skip.
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    // A second enumerator over the same records at the same position.
    virtual HRESULT Clone(IEnumSTATSTG** ppenum) = 0;

protected:
    ~IEnumSTATSTG() = default;
};

// CopyTo, MoveElementTo, DestroyElement, RenameElement, SetElementTimes and SetStateBits answer
// E_NOTIMPL; Revert has nothing to undo in direct mode and answers S_OK.
struct IStorage : public IUnknown {
    // Creates a stream; an existing element of that name is replaced with STGM_CREATE, else
    // STG_E_FILEALREADYEXISTS. STG_E_ACCESSDENIED in a storage opened without write access or when
    // the element to replace is open.
    virtual HRESULT CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream** ppstm) = 0;
    // STG_E_FILENOTFOUND when there is no stream of that name; STG_E_ACCESSDENIED for more access than
    // the storage has or for a stream already open.
    virtual HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    virtual HRESULT CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                  IStorage** ppstg) = 0;
    // pstgPriority and snbExclude must be null.
    virtual HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                DWORD reserved, IStorage** ppstg) = 0;
    virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) = 0;
    virtual HRESULT MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                                  DWORD grfFlags) = 0;
    // On the root of a compound file opened for writing, writes the whole file: into a new file beside
    // the target that then replaces it, so a failed write leaves the previous file as it was. The
    // last Release of the root writes too when something changed since, but cannot report a failure:
    // callers that must know call Commit first. Elsewhere S_OK.
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    // reserved1 must be null and reserved3 0.
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT DestroyElement(const OLECHAR* pwcsName) = 0;
    virtual HRESULT RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
                                    const FILETIME* pmtime) = 0;
    // The class identifier stored with the storage (ReadClassStg reads it back).
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    // Type STGTY_STORAGE, the class identifier and the open mode; the root's name is its file path.
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStorage() = default;
};

using LPSTORAGE = IStorage*;
