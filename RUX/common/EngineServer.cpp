/*
 * Registers, unregisters and hands out class objects for an engine server described by an
 * EngineServer. GetEngineClassObject scans the creatable list for the class id. Registration
 * writes the engine value, then each class in order, then the type library. Unregistration removes
 * them in the same order but carries on past failures.
 */
#include "RUX/common/EngineServer.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/com/ServerModule.h"

namespace rux {

namespace {

// The same version string serves both registration and unregistration, so unregistering removes
// the entry that registration wrote.
constexpr const char* kTypeLibVersion = "1.0";

vell::ClassRegistration RegistrationOf(const EngineServer& server, const EngineClass& engineClass,
                                       const char* modulePath)
{
    // Only classes flagged withTypeLibAndCurVer point at the server's type library.
    return {engineClass.clsid,
            engineClass.description,
            engineClass.progId,
            engineClass.versionIndependentProgId,
            engineClass.threadingModel,
            modulePath,
            engineClass.withTypeLibAndCurVer ? &server.typeLib : nullptr,
            false};
}

void SetEngineValue(const EngineServer& server)
{
    HKEY key = nullptr;
    // RegCreateKeyEx creates the key when it is absent. If that fails, the value is silently not
    // written.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kEngineKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return;
    // The class id in braces with its terminating zero.
    const CString data = vell::GuidToString(server.entryClass);
    RegSetValueEx(key, server.engineValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.GetString()),
                  static_cast<DWORD>(data.GetLength() + 1));
    RegCloseKey(key);
}

void DeleteEngineValue(const EngineServer& server)
{
    HKEY key = nullptr;
    // RegOpenKey creates nothing, so a missing key means there is nothing to delete.
    if (RegOpenKey(HKEY_CURRENT_USER, kEngineKey, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValue(key, server.engineValueName);
    RegCloseKey(key);
}

} // namespace

HRESULT GetEngineClassObject(const EngineServer& server, REFCLSID clsid, REFIID riid, void** object)
{
    for (const CreatableClass& creatable : server.creatable) {
        // The first matching entry wins, and any later duplicate of the same class id is never
        // reached.
        if (creatable.clsid == clsid)
            return creatable.getFactory(server.module, clsid, creatable.clsid, riid, object);
    }
    if (object)
        *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT RegisterEngineServer(const EngineServer& server, const char* modulePath)
{
    SetEngineValue(server);
    for (const EngineClass& engineClass : server.classes) {
        const HRESULT hr = vell::RegisterClassObject(RegistrationOf(server, engineClass, modulePath));
        // Registration stops at the first failing class. Later classes and the type library are
        // left unregistered, while the engine value already written stays.
        if (FAILED(hr))
            return hr;
        // Classes registered without a type library carry no current-version key either.
        if (!engineClass.withTypeLibAndCurVer)
            RegDeleteTree(HKEY_CLASSES_ROOT, CString(engineClass.versionIndependentProgId) + "\\CurVer");
    }
    return vell::RegisterTypeLibrary(server.typeLib, kTypeLibVersion, server.typeLibHelp, modulePath);
}

HRESULT UnregisterEngineServer(const EngineServer& server, const char* modulePath)
{
    DeleteEngineValue(server);
    HRESULT result = S_OK;
    for (const EngineClass& engineClass : server.classes) {
        const HRESULT hr = vell::UnregisterClassObject(RegistrationOf(server, engineClass, modulePath));
        // The result is replaced only while it still shows success, so the first failure is the
        // one kept.
        if (SUCCEEDED(result))
            result = hr;
    }
    const HRESULT hr = vell::UnregisterTypeLibrary(server.typeLib, kTypeLibVersion);
    // The type library is unregistered even after a class failed, but a class failure takes
    // precedence in the answer.
    return SUCCEEDED(result) ? hr : result;
}

} // namespace rux
