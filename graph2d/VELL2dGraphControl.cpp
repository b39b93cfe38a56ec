// The server library's four entry points.
#include "graph2d/CVELL2dGraphControlApp.h"
#include "platform/com/ServerModule.h"

namespace {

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
    const CString path = vell::ModulePath(&Module());
    if (FAILED(vell::RegisterTypeLibrary(LIBID_VELL2DGRAPHCONTROLLib, kVELL2dGraphControlTypeLibVersion,
                                         kVELL2dGraphControlTypeLibHelp, path)))
        return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(Module(), TRUE) ? S_OK : SELFREG_E_CLASS;
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    if (FAILED(vell::UnregisterTypeLibrary(LIBID_VELL2DGRAPHCONTROLLib, kVELL2dGraphControlTypeLibVersion)))
        return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(Module(), FALSE) ? S_OK : SELFREG_E_CLASS;
}
