#include "Trivdata/DataFile.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/AsideFile.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/storage/Storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace trivdata {

namespace {

// Beside the target, hidden, so that the rename stays within one file system.
std::filesystem::path AsidePath(const std::filesystem::path& target)
{
    // Appended rather than concatenated: GCC 12 optimising reports a false overlap (-Wrestrict) in
    // "." + std::string.
    std::string name(".");
    name += target.filename().string();
    name += ".saving";
    return target.parent_path() / name;
}

HRESULT RenameError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return STG_E_ACCESSDENIED;
    case ENOSPC:
        return STG_E_MEDIUMFULL;
    }
    return STG_E_WRITEFAULT;
}

bool OneOf(int error, std::initializer_list<int> errors)
{
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

// The system's error behind a storage error of the file system, for the words that tell the user:
// `seen` (errno where the failure surfaced) when it is one that gives that storage error, else the
// most likely one; 0 for an error that is no file system's.
int SystemErrorOf(HRESULT hr, int seen)
{
    switch (hr) {
    case STG_E_ACCESSDENIED:
        return OneOf(seen, {EACCES, EPERM, EROFS, EISDIR, ETXTBSY}) ? seen : EACCES;
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
        return OneOf(seen, {ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP}) ? seen : ENOENT;
    case STG_E_MEDIUMFULL:
        return OneOf(seen, {ENOSPC, EFBIG, EDQUOT}) ? seen : ENOSPC;
    case STG_E_TOOMANYOPENFILES:
        return OneOf(seen, {EMFILE, ENFILE}) ? seen : EMFILE;
    case STG_E_WRITEFAULT:
        return seen != 0 ? seen : EIO;
    default:
        return 0;
    }
}

} // namespace

HRESULT WriteDataFile(const std::u16string& file, IPersistStorage* object, CString* why)
{
    if (!object)
        return E_POINTER;
    if (file.empty())
        return STG_E_INVALIDNAME;
    const std::filesystem::path target(vell::Utf8FromUtf16(file));
    int seen = 0;
    const auto fail = [&](HRESULT hr) {
        const int osError = SystemErrorOf(hr, seen);
        if (why && osError != 0)
            *why = vell::FileWriteError(target.string(), osError)->GetErrorMessage();
        return hr;
    };
    // What creating the file in place refuses, the rename must refuse too: it would replace a
    // directory's entry or a read-only file regardless.
    mode_t permissions = 0;
    const vell::AsideFile::Target existing = vell::AsideFile::CheckTarget(target.string(), &permissions);
    if (existing == vell::AsideFile::Target::Refused) {
        seen = vell::TargetRefusal(target.string());
        return fail(STG_E_ACCESSDENIED);
    }
    const bool replacing = existing == vell::AsideFile::Target::Replaceable;

    // The compound file writes by name and puts its own file in place, so the aside file is
    // named here rather than reserved.
    const std::filesystem::path aside = AsidePath(target);
    const std::u16string asideName = vell::Utf16FromUtf8(aside.string());
    IStorage* storage = nullptr;
    errno = 0;
    HRESULT hr = StgCreateDocfile(asideName.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage);
    if (FAILED(hr)) {
        seen = errno;
        return fail(hr);
    }
    hr = object->Save(storage, FALSE);
    // The write happens here; committing explicitly is the only way to hear that it failed.
    if (SUCCEEDED(hr)) {
        errno = 0;
        hr = storage->Commit(STGC_DEFAULT);
        seen = errno;
    }
    storage->Release();
    if (SUCCEEDED(hr) && replacing)
        ::chmod(aside.c_str(), permissions);
    if (SUCCEEDED(hr) && std::rename(aside.c_str(), target.c_str()) != 0) {
        seen = errno;
        hr = RenameError(seen);
    }
    if (FAILED(hr))
        ::unlink(aside.c_str());
    return FAILED(hr) ? fail(hr) : hr;
}

HRESULT CopyCurrentFileName(const std::optional<std::u16string>& fileName, LPOLESTR* ppszFileName)
{
    if (!ppszFileName)
        return E_POINTER;
    *ppszFileName = nullptr;
    if (!fileName)
        return S_OK;
    const size_t bytes = (fileName->size() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy, fileName->c_str(), bytes);
    *ppszFileName = copy;
    return S_OK;
}

} // namespace trivdata
