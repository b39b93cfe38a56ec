// The exported entry points of a sample library, answered for the library that links them in.
#include "LibraryRegistration.h"

#include "platform/base/CString.h"

namespace {

// This library's own absolute path: the code is linked into each library, so its address lies in it.
CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    const samples::LibraryServer& library = samples::ThisLibrary();
    return library.getClassFactory(library.module, clsid, library.registration.clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return samples::ThisLibrary().module.CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return samples::RegisterLibrary(samples::ThisLibrary().registration, LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return samples::UnregisterLibrary(samples::ThisLibrary().registration, LibraryPath());
}
