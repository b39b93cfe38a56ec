// The server library's four entry points.
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/com/ServerModule.h"

namespace trivista {

namespace {

COleControlModule& Module()
{
    return CTrivistaCtrlApp::Instance();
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
    return COleObjectFactory::RegisterServer(Module(), LIBID_MYTRIVISTACONTROLLib, kTrivistaTypeLibVersion,
                                             kTrivistaTypeLibHelp);
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return COleObjectFactory::UnregisterServer(Module(), LIBID_MYTRIVISTACONTROLLib, kTrivistaTypeLibVersion);
}

} // namespace trivista
