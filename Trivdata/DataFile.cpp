#include "Trivdata/DataFile.h"

#include "platform/base/AsideFile.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/storage/Storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

} // namespace

HRESULT WriteDataFile(const std::u16string& file, IPersistStorage* object)
{
    if (!object)
        return E_POINTER;
    if (file.empty())
        return STG_E_INVALIDNAME;
    const std::filesystem::path target(vell::Utf8FromUtf16(file));
    // What creating the file in place refuses, the rename must refuse too: it would replace a
    // directory's entry or a read-only file regardless.
    mode_t permissions = 0;
    const vell::AsideFile::Target existing = vell::AsideFile::CheckTarget(target.string(), &permissions);
    if (existing == vell::AsideFile::Target::Refused)
        return STG_E_ACCESSDENIED;
    const bool replacing = existing == vell::AsideFile::Target::Replaceable;

    // The compound file writes by name and puts its own file in place, so the aside file is
    // named here rather than reserved.
    const std::filesystem::path aside = AsidePath(target);
    const std::u16string asideName = vell::Utf16FromUtf8(aside.string());
    IStorage* storage = nullptr;
    HRESULT hr = StgCreateDocfile(asideName.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage);
    if (FAILED(hr))
        return hr;
    hr = object->Save(storage, FALSE);
    // The write happens here; committing explicitly is the only way to hear that it failed.
    if (SUCCEEDED(hr))
        hr = storage->Commit(STGC_DEFAULT);
    storage->Release();
    if (SUCCEEDED(hr) && replacing)
        ::chmod(aside.c_str(), permissions);
    if (SUCCEEDED(hr) && std::rename(aside.c_str(), target.c_str()) != 0)
        hr = RenameError(errno);
    if (FAILED(hr))
        ::unlink(aside.c_str());
    return hr;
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
