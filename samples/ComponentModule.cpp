// The exported entry points of the sample component library.
#include "ComponentModule.h"

#include "ComponentLibrary.h"
#include "ComponentTypeEntry.h"
#include "LibraryRegistration.h"
#include "SampleIds.h"

namespace samples {

vell::ServerModule& ComponentModule()
{
    static vell::ServerModule module;
    return module;
}

} // namespace samples

namespace {

const samples::LibraryRegistration kRegistration{CLSID_SampleComponentLibrary, samples::SAMPLE_COMPONENT_LIBRARY_NAME,
                                                 COMPONENT_LIBRARIES_KEY};

CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vell::GetClassFactory<samples::ComponentLibrary>(samples::ComponentModule(), clsid,
                                                            CLSID_SampleComponentLibrary, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return samples::ComponentModule().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return samples::RegisterLibrary(kRegistration, LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return samples::UnregisterLibrary(kRegistration, LibraryPath());
}
