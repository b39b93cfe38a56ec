// Paths that stand where a reader expects a file and are no file a reader can take: a named pipe,
// whose plain open waits for a writer; a folder; a link to /dev/zero, which never ends; and a
// sparse file one byte over the reader's size limit. Readers of outside files must refuse each at
// once and say why.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vell::test {

struct SpecialFile {
    const char* kind;
    std::string path;
    // What the refusal's message says about it.
    const char* cause;
};

// Makes the four in `directory` (which must exist); the oversized file has `maxBytes` + 1 bytes.
std::vector<SpecialFile> MakeSpecialFiles(const std::filesystem::path& directory, std::uintmax_t maxBytes);

} // namespace vell::test
