#include "platform/base/testing/TemporaryDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace vell::test {

TemporaryDirectory::TemporaryDirectory(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory from " + pattern);
    m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // A test that failed half-way may leave anything behind; removal must not throw from here.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace vell::test
