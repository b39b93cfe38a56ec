// The exported entry points of the Drawlet engine server library.
#include "RUX/Drawlet/DrawletServer.h"

namespace {

CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return drawlet::GetClassObject(clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return drawlet::Module().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return rux::RegisterEngineServer(drawlet::Server(), LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return rux::UnregisterEngineServer(drawlet::Server(), LibraryPath());
}
