// The exported entry points of the sample signal library.
#include "SignalModule.h"

#include "LibraryRegistration.h"
#include "SampleIds.h"
#include "SignalLibrary.h"

namespace samples {

vell::ServerModule& SignalModule()
{
    static vell::ServerModule module;
    return module;
}

} // namespace samples

namespace {

const samples::LibraryRegistration kRegistration{CLSID_SampleSignalLibrary, samples::SAMPLE_SIGNAL_LIBRARY_NAME,
                                                 SIGNAL_LIBRARIES_KEY};

CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vell::GetClassFactory<samples::SignalLibrary>(samples::SignalModule(), clsid, CLSID_SampleSignalLibrary,
                                                         riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return samples::SignalModule().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return samples::RegisterLibrary(kRegistration, LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return samples::UnregisterLibrary(kRegistration, LibraryPath());
}
