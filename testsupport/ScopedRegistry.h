// A registry of its own for a test: a temporary directory that both this process (through the
// directory override) and its child processes such as vregsvr (through $VELLICHORD_REGISTRY) use for
// the object's lifetime. Afterwards the override is gone and the variable is as it was before.
#pragma once

#include "platform/base/testing/TemporaryDirectory.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vell::test {

class ScopedRegistry {
public:
    explicit ScopedRegistry(const std::string& prefix = "vell-registry");
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    const std::filesystem::path& Directory() const { return m_directory.Path(); }

private:
    TemporaryDirectory m_directory;
    std::optional<std::string> m_previousVariable;
};

} // namespace vell::test
