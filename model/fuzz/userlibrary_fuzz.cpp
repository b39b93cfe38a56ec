// The user component library file is read at every start-up from the user's data directory: any
// bytes must be read or refused with the archive exception (the catalogue then as it was), never
// crash or leak. The sample libraries are loaded and registered once, as the application does.
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Log.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/com/Com.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Libraries {
    CDS_SignalLibraryMgr signals;
    CDS_ComponentLibraryMgr components;
};

void registerServer(const char* path)
{
    void* library = ::dlopen(path, RTLD_NOW);
    auto registerIt = library != nullptr ? reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer")) : nullptr;
    if (registerIt == nullptr || FAILED(registerIt()))
        std::abort();
}

INT_PTR systemRegistrations()
{
    INT_PTR count = 0;
    const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
    for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;)
        count += catalogue.GetNext(position)->IsSystem() ? 1 : 0;
    return count;
}

// Drops the user registrations a read added, so every input meets the same catalogue. Pairs are
// unique, so each removal takes one registration away.
void removeUserRegistrations()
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static bool done = false;
    if (done)
        return 0;
    done = true;
    static const std::filesystem::path registry =
        std::filesystem::temp_directory_path() / ("vell-userlibrary-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(registry);
    vell::SetRegistryDirectory(registry.c_str());
    vell::SetLogSink([](vell::LogLevel, const CString&) {});
    vell::SetMessageBoxService([](const vell::MessageBoxRequest&) { return IDOK; });
    CoInitialize(nullptr);
    registerServer(VELL_SAMPLE_SIGNALS_PATH);
    registerServer(VELL_SAMPLE_COMPONENTS_PATH);
    // Kept for the whole run and never destroyed: at exit the sample libraries' own statics may
    // already be gone.
    static Libraries* libraries = new Libraries;
    libraries->signals.LoadLibraries();
    libraries->components.LoadLibraries();
    vell::AppServices services;
    services.components = &libraries->components;
    services.signals = &libraries->signals;
    vell::SetAppServices(services);
    CDS_ComponentRegistration::RegisterLibraryComponents(libraries->components);
    // The catalogue goes before the statics it was built from.
    std::atexit([] { CDS_ComponentRegistration::RemoveAll(); });
    std::filesystem::remove_all(registry);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool initialized = (LLVMFuzzerInitialize(nullptr, nullptr), true);
    static_cast<void>(initialized);
    const INT_PTR system = systemRegistrations();
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        CDS_ComponentRegistration::SerializeUserLibrary(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    // System registrations are never replaced or removed by a file.
    if (systemRegistrations() != system)
        std::abort();
    removeUserRegistrations();
    return 0;
}
