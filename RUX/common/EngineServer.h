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

struct EngineServer {
    const GUID& typeLib;
    const char* typeLibHelp;
    const char* engineValueName; // the server's value in the engine key
    const CLSID& entryClass; // its data
    std::span<const EngineClass> classes; // in the order of the object map
    vell::ServerModule& module; // whose lock count DllCanUnloadNow answers
    std::span<const CreatableClass> creatable;
};

// DllGetClassObject of a server: the class object of the creatable class named, else
// CLASS_E_CLASSNOTAVAILABLE and a null object.
HRESULT GetEngineClassObject(const EngineServer& server, REFCLSID clsid, REFIID riid, void** object);

// Sets the server's engine value (a failure there is not reported), then registers every class and
// the type library and answers that.
HRESULT RegisterEngineServer(const EngineServer& server, const char* modulePath);
// Deletes the server's engine value only (a failure there is not reported), then every class and
// the type library.
HRESULT UnregisterEngineServer(const EngineServer& server, const char* modulePath);

} // namespace rux

// The four entry points of an engine server library, answered by the EngineServer that server
// (an expression) names. The library's path is found through a function of internal linkage, which
// no other loaded library can stand in for.
#define VELL_ENGINE_SERVER_EXPORTS(server)                                                      \
    namespace {                                                                                 \
    CString EngineLibraryPath()                                                                 \
    {                                                                                           \
        return vell::ModulePath(reinterpret_cast<const void*>(&EngineLibraryPath));             \
    }                                                                                           \
    }                                                                                           \
    VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)    \
    {                                                                                           \
        return rux::GetEngineClassObject(server, clsid, riid, object);                          \
    }                                                                                           \
    VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()                                                \
    {                                                                                           \
        return (server).module.CanUnloadNow();                                                  \
    }                                                                                           \
    VELL_SERVER_EXPORT HRESULT DllRegisterServer()                                              \
    {                                                                                           \
        return rux::RegisterEngineServer(server, EngineLibraryPath());                          \
    }                                                                                           \
    VELL_SERVER_EXPORT HRESULT DllUnregisterServer()                                            \
    {                                                                                           \
        return rux::UnregisterEngineServer(server, EngineLibraryPath());                        \
    }
