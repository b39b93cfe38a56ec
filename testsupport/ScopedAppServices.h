// Application services for the length of a test: the given ones are in force while the object lives,
// the ones before it come back when it goes. Header-only, so it adds no link dependency on the model
// for tests that never use it.
#pragma once

#include "model/AppServices.h"

namespace vell::test {

class ScopedAppServices {
public:
    explicit ScopedAppServices(const AppServices& services = {})
        : m_previous(GetAppServices())
    {
        SetAppServices(services);
    }
    ~ScopedAppServices() { SetAppServices(m_previous); }
    ScopedAppServices(const ScopedAppServices&) = delete;
    ScopedAppServices& operator=(const ScopedAppServices&) = delete;

    // The services in force before this object, to build the new ones on.
    const AppServices& Previous() const { return m_previous; }

private:
    AppServices m_previous;
};

} // namespace vell::test
