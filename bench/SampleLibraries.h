// The sample libraries registered in a registry of the benchmark's own, loaded and registered as
// the application does at start-up, once per benchmark program.
#pragma once

#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "testsupport/TestPaths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vell::bench {

class SampleLibraries {
public:
    explicit SampleLibraries(const char* name)
    {
        m_registry = std::filesystem::temp_directory_path() / (std::string("vell-") + name + "-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_registry);
        vell::SetRegistryDirectory(m_registry.c_str());
        CoInitialize(nullptr);
        for (const char* path : {VELL_SAMPLE_SIGNALS_PATH, VELL_SAMPLE_COMPONENTS_PATH})
            Register(path);
        m_signals.LoadLibraries();
        m_components.LoadLibraries();
        vell::AppServices services;
        services.components = &m_components;
        services.signals = &m_signals;
        vell::SetAppServices(services);
        CDS_ComponentRegistration::RegisterLibraryComponents(m_components);
    }
    ~SampleLibraries()
    {
        CDS_ComponentRegistration::RemoveAll();
        vell::SetAppServices({});
        std::filesystem::remove_all(m_registry);
    }

private:
    static void Register(const char* path)
    {
        void* library = ::dlopen(path, RTLD_NOW);
        auto registerServer = library ? reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer")) : nullptr;
        if (registerServer == nullptr || FAILED(registerServer())) {
            std::fprintf(stderr, "cannot register %s\n", path);
            std::exit(1);
        }
    }

    std::filesystem::path m_registry;
    CDS_SignalLibraryMgr m_signals;
    CDS_ComponentLibraryMgr m_components;
};

// The libraries of the program, made on first use.
inline SampleLibraries& Libraries(const char* name)
{
    static SampleLibraries libraries(name);
    return libraries;
}

} // namespace vell::bench
