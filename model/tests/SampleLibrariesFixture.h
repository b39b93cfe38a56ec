// The libraries as the application holds them after start-up: the sample signal and component
// libraries registered with vregsvr in a temporary registry, both managers loaded, every sample
// component type registered and the built-in Subsystem type registered after them. Tear-down
// follows the application's exit order.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/IParameter.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/CDS_Subsystem.h"
#include "model/tests/LibraryFixtures.h"
#include "samples/SampleIds.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/ScopedAppServices.h"
#include "testsupport/TestPaths.h"

#include <memory>
#include <optional>

inline constexpr const char* SAMPLE_COMPONENT_LIBRARY_NAME = "Vellichord Sample Components";

class SampleLibrariesTest : public LibraryRegistryTest {
protected:
    void SetUp() override
    {
        LibraryRegistryTest::SetUp();
        // Runs after the base SetUp, so the sample servers are registered into the temporary
        // registry that fixture prepares; a non-empty result fails the test before any manager
        // exists.
        ASSERT_EQ(vell::test::RegisterServers(VREGSVR_PATH, {VELL_SAMPLE_SIGNALS_PATH, VELL_SAMPLE_COMPONENTS_PATH}), "");

        m_signals = std::make_unique<CDS_SignalLibraryMgr>();
        m_components = std::make_unique<CDS_ComponentLibraryMgr>();
        vell::AppServices services;
        services.components = m_components.get();
        services.signals = m_signals.get();
        // The services point at both managers before either one loads, and they stay in force
        // until TearDown resets m_services.
        m_services.emplace(services);
        ASSERT_TRUE(m_signals->LoadLibraries());
        ASSERT_TRUE(m_components->LoadLibraries());
        // Component types can only be registered once m_components has loaded its libraries.
        CDS_ComponentRegistration::RegisterLibraryComponents(*m_components);

        m_subsystemEntry = CDS_Subsystem::RegisterBuiltInType();
        ASSERT_NE(m_subsystemEntry, nullptr);
    }

    void TearDown() override
    {
        // Managers go first, then the type registrations, then the services that pointed at the
        // managers, and the base registry last.
        m_signals.reset();
        m_components.reset();
        CDS_ComponentRegistration::RemoveAll();
        m_services.reset();
        m_subsystemEntry.reset();
        LibraryRegistryTest::TearDown();
    }

    static IComponent* ComponentOf(IExtObject* object) { return dynamic_cast<IComponent*>(object); }

    static IParameter* Parameter(IExtObject* component, const char* name)
    {
        // The object must be an IComponent, because the cast result is dereferenced. The method
        // returns null when no parameter has that name.
        IExtObject* parameter = ComponentOf(component)->GetParameters()->FindByName(name);
        return parameter != nullptr ? dynamic_cast<IParameter*>(parameter) : nullptr;
    }
    static double FloatValue(IExtObject* component, const char* name)
    {
        // Requires an existing parameter whose value pointer addresses a double, such as one made
        // by AddFloatParameter.
        return *static_cast<double*>(Parameter(component, name)->GetValuePtr());
    }

    // Kept optional so it can be emplaced once the managers exist and reset in TearDown.
    std::optional<vell::test::ScopedAppServices> m_services;
    std::unique_ptr<CDS_SignalLibraryMgr> m_signals;
    std::unique_ptr<CDS_ComponentLibraryMgr> m_components;
    std::unique_ptr<CDS_ComponentProperties> m_subsystemEntry;
};
