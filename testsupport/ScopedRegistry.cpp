/*
 * Points this process and its children at the object's temporary directory, then on destruction
 * clears the override and puts the variable back as it was found.
 */
#include "testsupport/ScopedRegistry.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

#include <cstdlib>

namespace vell::test {

namespace {

constexpr const char* REGISTRY_VARIABLE = "VELLICHORD_REGISTRY";

} // namespace

ScopedRegistry::ScopedRegistry(const std::string& prefix)
    : m_directory(prefix)
{
    // Read before setenv overwrites it; an unset variable leaves nullopt, so the destructor
    // removes it rather than setting it.
    if (const char* previous = std::getenv(REGISTRY_VARIABLE))
        m_previousVariable = previous;
    ::setenv(REGISTRY_VARIABLE, m_directory.Path().c_str(), 1);
    SetRegistryDirectory(CString(m_directory.Path().string()));
}

ScopedRegistry::~ScopedRegistry()
{
    SetRegistryDirectory("");
    if (m_previousVariable)
        ::setenv(REGISTRY_VARIABLE, m_previousVariable->c_str(), 1);
    else
        ::unsetenv(REGISTRY_VARIABLE);
}

} // namespace vell::test
