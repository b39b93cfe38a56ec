// Compound files: one file holding a tree of storages and streams in the public compound-file
// format, readable by other programs. Every open is direct: changes are kept in memory and the
// root's Commit or last Release writes the whole file beside the target and renames it over, so a
// failed write never harms the file that was there. An open file is used from one thread at a time.
//
// Also the class-identifier helpers and the saving of objects into streams behind their class
// identifier.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/storage/IPersistStream.h"
#include "platform/storage/IStorage.h"
#include "platform/storage/IStream.h"
#include "platform/storage/StorageErrors.h"

#include <cstddef>

// Creates a compound file at pwcsName (a UTF-16 path) and opens its root storage. grfMode needs
// write access; STGM_CREATE allows replacing an existing file, which stays as it was until the new
// one is written. STG_E_FILEALREADYEXISTS without STGM_CREATE when the file exists,
// STG_E_PATHNOTFOUND for a missing directory, STG_E_ACCESSDENIED where the file or directory may not
// be written, STG_E_INVALIDFLAG for STGM_TRANSACTED, STGM_CONVERT, STGM_DELETEONRELEASE and
// STGM_PRIORITY, STG_E_INVALIDNAME for a null or empty name.
HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);

// Opens an existing compound file; with write access its changes are written as StgCreateDocfile's
// are. pstgPriority and snbExclude must be null. STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND,
// STG_E_ACCESSDENIED as above; STG_E_FILEALREADYEXISTS for a file that is not a compound file and
// STG_E_DOCFILECORRUPT for one whose structure is damaged.
HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen);

// The class identifier of a storage, through its SetClass and Stat.
HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);

// A class identifier as 16 bytes at a stream's position (Data1, Data2, Data3 little-endian, then
// Data4). ReadClassStm answers STG_E_READFAULT when the stream ends before 16 bytes.
HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid);
HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid);

// Writes the object's class identifier, then its data through IPersistStream::Save with the changed
// state cleared. A null object writes CLSID_NULL and answers OLE_E_BLANK, so a reader of the stream
// stays in step.
HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm);

// Reads a class identifier, creates that class (CoCreateInstance) asking for iidInterface, and loads
// it through its IPersistStream. On any failure *ppvObj is null and the failure is returned.
// Whatever class the stream names is created: readers of files use OleLoadFromStreamOfClass.
HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj);

namespace vell {

class OutsideFileError;

// As StgOpenStorage. When the file itself is turned away before it is read (nothing there, a
// folder, no regular file, too large, not readable), `refusal` names it and says why; it is left
// as it was for a file that was read and found no compound file or damaged.
HRESULT StgOpenStorageFile(const OLECHAR* pwcsName, DWORD grfMode, IStorage** ppstgOpen, OutsideFileError& refusal);

// As OleLoadFromStream, for a stream that must hold an object of class `expected`: a stream naming
// any other class (CLSID_NULL included) answers CLASS_E_CLASSNOTAVAILABLE without creating
// anything, so a damaged or forged file cannot have an arbitrary registered class created and fed
// its bytes.
HRESULT OleLoadFromStreamOfClass(IStream* pStm, REFCLSID expected, REFIID iidInterface, void** ppvObj);

// Opens a compound file held in memory, read-only; the bytes are copied. The errors of
// StgOpenStorage for a file that is not a compound file or is damaged.
HRESULT StgOpenStorageOnMemory(const void* data, size_t size, IStorage** ppstgOpen);

} // namespace vell
