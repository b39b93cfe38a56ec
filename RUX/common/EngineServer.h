// What the two engine servers share of their registration: every class's keys and ProgIDs, the type
// library, and the server's value in the engine key, the registry value through which a client
// finds the installed engines.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

#include <span>

namespace rux {

// Under HKEY_CURRENT_USER: one value per installed engine, its entry object's class id in braces.
inline constexpr const char* kEngineKey = "Software\\Corvanta Corporation\\Trivista\\Engine";

struct EngineClass {
    CLSID clsid;
    const char* description;
    const char* progId; // "Server.Class.1"
    const char* versionIndependentProgId; // "Server.Class"
    const char* threadingModel; // nullptr: no value
    bool withTypeLibAndCurVer;
};

struct EngineServer {
    const GUID& typeLib;
    const char* typeLibHelp;
    const char* engineValueName; // the server's value in the engine key
    const CLSID& entryClass; // its data
    std::span<const EngineClass> classes;
};

// A class whose objects a server's class objects create.
struct CreatableClass {
    const CLSID& clsid;
    HRESULT (*getFactory)(vell::ServerModule& module, REFCLSID requested, REFCLSID clsid, REFIID riid, void** object);
};

template <class T>
constexpr CreatableClass Creatable(const CLSID& clsid)
{
    return {clsid, &vell::GetClassFactory<T>};
}

// DllGetClassObject of a server: the class object of the creatable class named, else
// CLASS_E_CLASSNOTAVAILABLE and a null object.
HRESULT GetEngineClassObject(vell::ServerModule& module, std::span<const CreatableClass> classes, REFCLSID clsid,
                             REFIID riid, void** object);

// Sets the server's engine value (a failure there is not reported), then registers every class and
// the type library and answers that.
HRESULT RegisterEngineServer(const EngineServer& server, const char* modulePath);
// Deletes the server's engine value only (a failure there is not reported), then every class and
// the type library.
HRESULT UnregisterEngineServer(const EngineServer& server, const char* modulePath);

} // namespace rux
