// A fresh, empty directory of its own for a test, removed with everything in it when the object
// goes. The name is unique per object, so tests running side by side never share one.
// Header-only: fuzz targets and benchmarks, built without the test libraries, use it too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vell::test {

class TemporaryDirectory {
public:
    // The directory is made below the system's temporary directory, its name starting with `prefix`.
    explicit TemporaryDirectory(const std::string& prefix = "vell-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary directory from " + pattern);
        m_path = pattern;
    }
    ~TemporaryDirectory()
    {
        // A test that failed half-way may leave anything behind; removal must not throw from here.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Points TMPDIR at a fresh directory for the object's life, so that what the code under test puts in
// the system's temporary folder under a name of its own (a help page, say) stays this test's; the
// previous value comes back at the end.
class ScopedTemporaryFolder {
public:
    ScopedTemporaryFolder()
        : m_directory("vell-tmpdir")
    {
        if (const char* previous = ::getenv("TMPDIR"))
            m_previous = previous;
        ::setenv("TMPDIR", m_directory.Path().c_str(), 1);
    }
    ~ScopedTemporaryFolder()
    {
        if (m_previous)
            ::setenv("TMPDIR", m_previous->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_directory.Path(); }

private:
    TemporaryDirectory m_directory;
    std::optional<std::string> m_previous;
};

// One directory for the whole run of a program that has no fixture to own one (a fuzz target, a
// corpus replay, a benchmark), made on the first call and removed when the program exits normally.
// Anything that writes there at exit (the registry flushes its hives then) must have started after
// the first call, so that it is done before the removal.
inline const std::filesystem::path& RunDirectory(const std::string& prefix)
{
    static const TemporaryDirectory directory(prefix);
    return directory.Path();
}

} // namespace vell::test
