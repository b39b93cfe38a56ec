// A module's version resource: the fixed file and product versions and the named entries of its
// string block. A server library declares its record once with VELL_VERSION_RESOURCE; a program
// reads the record of a library file by its path, as it would query the file's version block.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vell {

struct VersionEntry {
    const char* name;
    const char* value;
};

// What a library declares: versions as four 16-bit parts, most significant first (1.0.0.20 is
// {1, 0, 0, 20}), and its string entries.
struct VersionResource {
    WORD fileVersion[4];
    WORD productVersion[4];
    const VersionEntry* entries;
    size_t entryCount;
};

// What a reader gets: the fixed part as a version block carries it (major.minor in the high
// double word, build.revision in the low one) and a copy of the entries.
struct VersionInfo {
    DWORD fileVersionMS = 0;
    DWORD fileVersionLS = 0;
    DWORD productVersionMS = 0;
    DWORD productVersionLS = 0;
    std::vector<std::pair<CString, CString>> entries;

    // The value of entry `name`, or nullopt when the block has no such entry.
    std::optional<CString> Find(const char* name) const;
};

// The record of the library at `path`; nullopt when the file cannot be loaded or declares none.
std::optional<VersionInfo> ReadVersionInfo(const char* path);

} // namespace vell

// The symbol a library's record is exported under.
#define VELL_VERSION_RESOURCE_SYMBOL "VellVersionResource"
// Declares the library's record: VELL_VERSION_RESOURCE = {{1, 0, 0, 20}, {1, 0, 0, 18}, entries, count};
#define VELL_VERSION_RESOURCE extern "C" __attribute__((visibility("default"))) const vell::VersionResource VellVersionResource
