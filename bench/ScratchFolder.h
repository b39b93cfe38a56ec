// A fresh folder below the system's temporary folder for a benchmark's files, its name starting with
// `prefix`: two runs on one machine never share one. The caller removes it when done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vell::bench {

inline std::filesystem::path MakeScratchFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    return pattern;
}

} // namespace vell::bench
