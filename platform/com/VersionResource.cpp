/*
 * Loads a library file by path, looks up its exported version record and copies it into a
 * VersionInfo, packing each four-part version into a high and a low double word. Find then
 * searches the copied entries by name.
 */
#include "platform/com/VersionResource.h"

#include <dlfcn.h>


namespace vell {

std::optional<CString> VersionInfo::Find(const char* name) const
{
    for (const auto& [key, value] : entries) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<VersionInfo> ReadVersionInfo(const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    std::optional<VersionInfo> info;
    if (const auto* record = static_cast<const VersionResource*>(dlsym(handle, VELL_VERSION_RESOURCE_SYMBOL))) {
        // The parts {1, 0, 0, 20} give a high double word of 0x00010000 (major.minor) and a low
        // one of 0x00000014 (build.revision).
        const auto high = [](const WORD* parts) { return static_cast<DWORD>(parts[0]) << 16 | parts[1]; };
        const auto low = [](const WORD* parts) { return static_cast<DWORD>(parts[2]) << 16 | parts[3]; };
        info.emplace();
        info->fileVersionMS = high(record->fileVersion);
        info->fileVersionLS = low(record->fileVersion);
        info->productVersionMS = high(record->productVersion);
        info->productVersionLS = low(record->productVersion);
        for (size_t i = 0; i < record->entryCount; ++i)
            info->entries.emplace_back(record->entries[i].name, record->entries[i].value);
    }
    // Everything the record points to lives in the loaded image, so it is all read before the
    // handle is closed.
    dlclose(handle);
    return info;
}

} // namespace vell
