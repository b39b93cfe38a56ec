// The server library's four entry points.
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/com/ServerModule.h"
#include "platform/com/VersionResource.h"

#include <iterator>

namespace trivista {

namespace {

// Every entry point goes through the one application instance, so class objects, the unload check
// and registration all work on the same module.
COleControlModule& Module()
{
    return CTrivistaCtrlApp::Instance();
}

constexpr vell::VersionEntry kVersionEntries[] = {
    {"OLESelfRegister", ""},
};

} // namespace

// The library registers itself (OLESelfRegister) through the entry points below.
VELL_VERSION_RESOURCE = {{1, 0, 0, 20}, {1, 0, 0, 18}, kVersionEntries, std::size(kVersionEntries)};

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return COleObjectFactory::GetClassObject(Module(), clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    // Follows the COM rule for this export: S_OK when no objects or locks are alive and the
    // library may be unloaded, S_FALSE otherwise.
    return Module().Server().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    // Registers the class factories together with the type library, under the library id and
    // version from TrivistaIds.h.
    return COleObjectFactory::RegisterServer(Module(), LIBID_MYTRIVISTACONTROLLib, kTrivistaTypeLibVersion,
                                             kTrivistaTypeLibHelp);
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    // Uses the same library id and version as DllRegisterServer, so both calls refer to the same
    // type library entry.
    return COleObjectFactory::UnregisterServer(Module(), LIBID_MYTRIVISTACONTROLLib, kTrivistaTypeLibVersion);
}

} // namespace trivista
