// The exported entry points of the RuxGL engine server library.
#include "RUX/RuxGL/RuxGLServer.h"

namespace {

CString LibraryPath()
{
    return vell::ModulePath(reinterpret_cast<const void*>(&LibraryPath));
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return ruxgl::GetClassObject(clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return ruxgl::Module().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return rux::RegisterEngineServer(ruxgl::Server(), LibraryPath());
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return rux::UnregisterEngineServer(ruxgl::Server(), LibraryPath());
}
