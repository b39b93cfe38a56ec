// The data object's server and the engines registered with vregsvr in a registry of the tests' own,
// so that the data sets' objects and the engines are created by class id as the control creates them.
#include "platform/com/Com.h"
#include "testsupport/ScopedRegistry.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace trivista {

namespace {

class TrivdataRegistration : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_registry = std::make_unique<vell::test::ScopedRegistry>("trivista-registry");
        // The engines too, for the tests that draw on them.
        for (const char* server : {vell::test::paths::TrivdataServer(), vell::test::paths::RuxGLServer(),
                                   vell::test::paths::DrawletServer()}) {
            const std::string command =
                std::string("'") + vell::test::paths::Vregsvr() + "' '" + server + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << server;
        }
    }
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        m_registry.reset();
    }

private:
    std::unique_ptr<vell::test::ScopedRegistry> m_registry;
};

[[maybe_unused]] auto* const registration = ::testing::AddGlobalTestEnvironment(new TrivdataRegistration);

} // namespace

} // namespace trivista
