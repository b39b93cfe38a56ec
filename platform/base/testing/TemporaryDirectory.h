// A fresh, empty directory of its own for a test, removed with everything in it when the object
// goes. The name is unique per object, so tests running side by side never share one.
#pragma once

#include <filesystem>
#include <string>

namespace vell::test {

class TemporaryDirectory {
public:
    // The directory is made below the system's temporary directory, its name starting with `prefix`.
    explicit TemporaryDirectory(const std::string& prefix = "vell-test");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace vell::test
