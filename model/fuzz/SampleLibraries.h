// The libraries as the application holds them after start-up, for the fuzz targets whose records
// name components: the sample signal and component libraries registered in a temporary registry and
// loaded, every sample component type registered, then the built-in Subsystem type. Done once per
// process; everything stays for the whole run. Records may register user components (a component
// of a known type under a name the catalogue lacks); RemoveUserRegistrations forgets them again.
#pragma once

#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/CDS_Subsystem.h"
#include "platform/base/Log.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"
#include "testsupport/TestPaths.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vell::fuzz {

inline void RegisterServer(const char* path)
{
    void* library = ::dlopen(path, RTLD_NOW);
    auto registerIt = library != nullptr ? reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer")) : nullptr;
    if (registerIt == nullptr || FAILED(registerIt()))
        std::abort();
}

inline void LoadSampleLibraries(const char* target)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The registry is needed only while the libraries load.
    const vell::test::TemporaryDirectory registry(std::string("vell-") + target);
    SetRegistryDirectory(registry.Path().c_str());
    SetLogSink([](LogLevel, const CString&) {});
    SetMessageBoxService([](const MessageBoxRequest&) { return IDOK; });
    CoInitialize(nullptr);
    RegisterServer(VELL_SAMPLE_SIGNALS_PATH);
    RegisterServer(VELL_SAMPLE_COMPONENTS_PATH);

    struct Libraries {
        CDS_SignalLibraryMgr signals;
        CDS_ComponentLibraryMgr components;
    };
    // Kept for the whole run and never destroyed: at exit the sample libraries' own statics may
    // already be gone.
    static Libraries* libraries = new Libraries;
    libraries->signals.LoadLibraries();
    libraries->components.LoadLibraries();
    AppServices services;
    services.components = &libraries->components;
    services.signals = &libraries->signals;
    SetAppServices(services);
    CDS_ComponentRegistration::RegisterLibraryComponents(libraries->components);
    // The entry outlives the catalogue, whose Subsystem prototype points to it.
    static CDS_ComponentProperties* subsystem = CDS_Subsystem::RegisterBuiltInType().release();
    if (subsystem == nullptr)
        std::abort();
    // The catalogue goes before the statics it was built from.
    std::atexit([] { CDS_ComponentRegistration::RemoveAll(); });
}

// Drops the user registrations a read added, so every input meets the same catalogue. Pairs are
// unique, so each removal takes one registration away.
inline void RemoveUserRegistrations()
{
    const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
    for (;;) {
        const CDS_ComponentRegistration* user = nullptr;
        for (POSITION position = catalogue.GetHeadPosition(); position != nullptr && user == nullptr;) {
            const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
            if (!registration->IsSystem())
                user = registration;
        }
        if (user == nullptr)
            return;
        const INT_PTR before = catalogue.GetCount();
        CDS_ComponentRegistration::Remove(user->GetCLSID(), user->GetName());
        if (catalogue.GetCount() != before - 1)
            std::abort();
    }
}

} // namespace vell::fuzz
