/*
 * Entry points for compound files and for class-identifier streams. The file and memory opens
 * check their arguments and mode, have CompoundDocument create or load the contents, and wrap the
 * result in a root storage through OpenRoot with the same mode. The class helpers store a CLSID
 * either as 16 bytes through GuidToBytes and GuidFromBytes, or through a storage's SetClass and
 * Stat. OleSaveToStream writes the class and then the object's data. Both loaders read the class
 * back with ReadSavedClass and then create and load the object in CreateAndLoad;
 * OleLoadFromStreamOfClass first refuses any class but the expected one.
 */
#include "platform/storage/Storage.h"

#include "platform/base/OutsideFile.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/storage/CompoundFile_p.h"
#include "platform/storage/CompoundStorage_p.h"

#include <string>

namespace {

using vell::storage::CompoundDocument;

// Modes we cannot honour: every open is direct, and files are neither converted nor deleted by us.
constexpr DWORD kRefusedModes = STGM_TRANSACTED | STGM_CONVERT | STGM_DELETEONRELEASE | STGM_PRIORITY;
// CheckFileMode refuses any mode with a bit outside this set.
constexpr DWORD kKnownModes = 3 | 0x70 | STGM_CREATE | STGM_SIMPLE | STGM_NOSCRATCH | STGM_NOSNAPSHOT
                              | STGM_DIRECT_SWMR | kRefusedModes;

HRESULT CheckFileMode(DWORD mode)
{
    const DWORD share = mode & 0x70;
    // Example: mode 3 gives (3 & 3) == 3 and is refused. A mode carrying STGM_TRANSACTED passes
    // the known-bits test but fails the refused-bits test. Every failed test gives the same
    // STG_E_INVALIDFLAG.
    if ((mode & 3) == 3 || share > STGM_SHARE_DENY_NONE || (mode & ~kKnownModes) != 0 || (mode & kRefusedModes) != 0)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

HRESULT OpenRoot(std::shared_ptr<CompoundDocument> document, const OLECHAR* name, DWORD mode, IStorage** ppstgOpen)
{
    // A null name becomes an empty string, as for a document opened from memory.
    return vell::storage::NewRootStorage(std::move(document), name ? std::u16string(name) : std::u16string(), mode,
                                         ppstgOpen);
}

// Creates the class `clsid` asking for iidInterface and loads it from the rest of the stream.
HRESULT CreateAndLoad(IStream* pStm, REFCLSID clsid, REFIID iidInterface, void** ppvObj)
{
    vell::ComPtr<IUnknown> object;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iidInterface, object.ReleaseAndGetVoidAddressOf());
    if (FAILED(hr))
        return hr;
    vell::ComPtr<IPersistStream> persist;
    // A class without IPersistStream fails here, and `object` releases the new instance, so
    // *ppvObj keeps the null that ReadSavedClass put there.
    hr = object.As(IID_IPersistStream, persist);
    if (SUCCEEDED(hr))
        hr = persist->Load(pStm);
    if (FAILED(hr))
        return hr;
    *ppvObj = object.Detach();
    return S_OK;
}

// Reads the class identifier that starts a saved object, with the checks of both loading forms.
HRESULT ReadSavedClass(IStream* pStm, void** ppvObj, CLSID& clsid)
{
    // *ppvObj is nulled before the stream is checked, so every later failure in either loader
    // leaves it null.
    if (!ppvObj)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    if (!pStm)
        return E_INVALIDARG;
    return ReadClassStm(pStm, &clsid);
}

} // namespace

HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName || !*pwcsName)
        return STG_E_INVALIDNAME;
    if (reserved != 0)
        return STG_E_INVALIDPARAMETER;
    // Creating needs write access on top of a mode that CheckFileMode accepts; both failures
    // answer STG_E_INVALIDFLAG.
    if (FAILED(CheckFileMode(grfMode)) || !vell::storage::ModeCanWrite(grfMode))
        return STG_E_INVALIDFLAG;
    std::shared_ptr<CompoundDocument> document;
    const HRESULT hr = CompoundDocument::Create(vell::Utf8FromUtf16(pwcsName), grfMode, document);
    if (FAILED(hr))
        return hr;
    return OpenRoot(std::move(document), pwcsName, grfMode, ppstgOpen);
}

namespace {

HRESULT OpenStorageFile(const OLECHAR* pwcsName, DWORD grfMode, IStorage** ppstgOpen, vell::OutsideFileError* refusal)
{
    // Opening an existing file refuses STGM_CREATE as well as the modes CheckFileMode refuses.
    if (FAILED(CheckFileMode(grfMode)) || (grfMode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    std::shared_ptr<CompoundDocument> document;
    // `refusal` is null when the call comes from StgOpenStorage.
    const HRESULT hr = CompoundDocument::OpenFile(vell::Utf8FromUtf16(pwcsName), grfMode, document, refusal);
    if (FAILED(hr))
        return hr;
    return OpenRoot(std::move(document), pwcsName, grfMode, ppstgOpen);
}

} // namespace

HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName || !*pwcsName)
        return STG_E_INVALIDNAME;
    // Priority opens, exclusion lists and a non-zero reserved value are not supported.
    if (pstgPriority || snbExclude || reserved != 0)
        return STG_E_INVALIDPARAMETER;
    return OpenStorageFile(pwcsName, grfMode, ppstgOpen, nullptr);
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid)
{
    if (!pStg)
        return E_INVALIDARG;
    return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid)
{
    if (!pStg || !pclsid)
        return E_INVALIDARG;
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name, so nothing needs to be freed afterwards.
    const HRESULT hr = pStg->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    *pclsid = stat.clsid;
    return S_OK;
}

HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid)
{
    if (!pStm)
        return E_INVALIDARG;
    BYTE bytes[16];
    vell::storage::GuidToBytes(rclsid, bytes);
    ULONG written = 0;
    const HRESULT hr = pStm->Write(bytes, sizeof bytes, &written);
    if (FAILED(hr))
        return hr;
    // A stream that takes fewer than 16 bytes without failing counts as full; writing 10 of 16
    // answers STG_E_MEDIUMFULL.
    return written == sizeof bytes ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid)
{
    if (!pStm || !pclsid)
        return E_INVALIDARG;
    BYTE bytes[16];
    ULONG read = 0;
    const HRESULT hr = pStm->Read(bytes, sizeof bytes, &read);
    if (FAILED(hr))
        return hr;
    // A short read, for example 5 bytes left in the stream, answers STG_E_READFAULT and leaves
    // *pclsid unchanged.
    if (read != sizeof bytes)
        return STG_E_READFAULT;
    *pclsid = vell::storage::GuidFromBytes(bytes);
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm)
{
    if (!pStm)
        return E_INVALIDARG;
    if (!pPStm) {
        // With no object, GUID_NULL is still written, so the stream holds the 16 bytes a loader
        // expects; a failed write is returned in place of OLE_E_BLANK.
        const HRESULT hr = WriteClassStm(pStm, GUID_NULL);
        return FAILED(hr) ? hr : OLE_E_BLANK;
    }
    CLSID clsid{};
    HRESULT hr = pPStm->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    hr = WriteClassStm(pStm, clsid);
    if (FAILED(hr))
        return hr;
    // TRUE asks the object to clear its changed state after saving.
    return pPStm->Save(pStm, TRUE);
}

HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj)
{
    CLSID clsid{};
    const HRESULT hr = ReadSavedClass(pStm, ppvObj, clsid);
    if (FAILED(hr))
        return hr;
    return CreateAndLoad(pStm, clsid, iidInterface, ppvObj);
}

namespace vell {

HRESULT OleLoadFromStreamOfClass(IStream* pStm, REFCLSID expected, REFIID iidInterface, void** ppvObj)
{
    CLSID clsid{};
    const HRESULT hr = ReadSavedClass(pStm, ppvObj, clsid);
    if (FAILED(hr))
        return hr;
    // The check runs before CreateAndLoad, so a stream naming another class creates nothing.
    if (clsid != expected)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CreateAndLoad(pStm, clsid, iidInterface, ppvObj);
}

HRESULT StgOpenStorageFile(const OLECHAR* pwcsName, DWORD grfMode, IStorage** ppstgOpen, OutsideFileError& refusal)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName || !*pwcsName)
        return STG_E_INVALIDNAME;
    return OpenStorageFile(pwcsName, grfMode, ppstgOpen, &refusal);
}

HRESULT StgOpenStorageOnMemory(const void* data, size_t size, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!data && size > 0)
        return STG_E_INVALIDPOINTER;
    std::shared_ptr<CompoundDocument> document;
    const HRESULT hr = CompoundDocument::OpenMemory(data, size, document);
    if (FAILED(hr))
        return hr;
    // A document opened from memory always uses read access with exclusive sharing and no name,
    // whatever the caller wanted.
    return OpenRoot(std::move(document), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, ppstgOpen);
}

} // namespace vell
