// The exported entry points of the data object server library.
#include "Trivdata/DOThumbnail.h"
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/ShellExt.h"
#include "Trivdata/TrivdataServer.h"

namespace {

// The address of a function defined here ties the path lookup to this library's own code.
CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    vell::ServerModule& module = trivdata::Module();
    // Only CLASS_E_CLASSNOTAVAILABLE passes on to the next class; any other result from a factory
    // lookup, success or failure, is returned as it is.
    const HRESULT hr = vell::GetClassFactory<DataObjectTVX>(module, clsid, CLSID_DataObjectTVX, riid, object);
    if (hr != CLASS_E_CLASSNOTAVAILABLE)
        return hr;
    const HRESULT thumbnail = vell::GetClassFactory<DOThumbnail>(module, clsid, CLSID_DOThumbnail, riid, object);
    if (thumbnail != CLASS_E_CLASSNOTAVAILABLE)
        return thumbnail;
    // The last class's answer is returned unchanged, so a clsid matching none of the three ends
    // with whatever this lookup gives.
    return vell::GetClassFactory<ShellExt>(module, clsid, CLSID_ShellExt, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return trivdata::Module().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return trivdata::RegisterServer(LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return trivdata::UnregisterServer(LibraryPath());
}
