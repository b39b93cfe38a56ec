// The server library's four entry points.
#include "graph2d/CVELL2dGraphControlApp.h"
#include "platform/com/ServerModule.h"

namespace graph2d {

namespace {

// Every entry point reaches the module through the application's single instance, so all four act
// on the same server.
COleControlModule& Module()
{
    return CVELL2dGraphControlApp::Instance();
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return COleObjectFactory::GetClassObject(Module(), clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return Module().Server().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    // Registration and unregistration name the same type library id and version, so the two
    // address the same type library.
    return COleObjectFactory::RegisterServer(Module(), LIBID_VELL2DGRAPHCONTROLLib, kVELL2dGraphControlTypeLibVersion,
                                             kVELL2dGraphControlTypeLibHelp);
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return COleObjectFactory::UnregisterServer(Module(), LIBID_VELL2DGRAPHCONTROLLib,
                                               kVELL2dGraphControlTypeLibVersion);
}

} // namespace graph2d
