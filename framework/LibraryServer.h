// What makes a shared library a component or signal library the application loads: its server
// module, its library object's class, the registration DllRegisterServer writes, and the four
// exported entry points. A library defines one function answering its LibraryServer and names it
// once with VELL_LIBRARY_SERVER in one of its sources:
//
//     const vell::LibraryServer& ThisLibrary()
//     {
//         static vell::ServerModule module;
//         static const vell::LibraryServer library{
//             module, {CLSID_MyLibrary, "My Components", COMPONENT_LIBRARIES_KEY},
//             &vell::GetClassFactory<MyLibrary>};
//         return library;
//     }
//     VELL_LIBRARY_SERVER(ThisLibrary)
//
// DllRegisterServer then writes the class under HKEY_CLASSES_ROOT (with the library's own absolute
// path) and the library's value in its list under HKEY_LOCAL_MACHINE, which the application reads at
// start-up; DllUnregisterServer removes both.
#pragma once

#include "framework/LibraryKeys.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

namespace vell {

struct LibraryRegistration {
    CLSID clsid;             // the library object's class, never another library's
    const char* libraryName; // the value's name in the list, and the class description
    const char* listKey;     // COMPONENT_LIBRARIES_KEY or SIGNAL_LIBRARIES_KEY
};

// The module path is the library's own absolute path. A class that another existing file holds is
// refused while vregsvr refuses takeovers (E_CLASS_HELD_ELSEWHERE, platform/com/ClassOwnership.h).
HRESULT RegisterLibrary(const LibraryRegistration& library, const char* modulePath);
// Removes the class and the list value; the list key stays for the other libraries. Parts already
// gone are not an error. A class another existing file holds is left, with its list value.
HRESULT UnregisterLibrary(const LibraryRegistration& library, const char* modulePath);

// What the exported entry points of a library answer with.
struct LibraryServer {
    ServerModule& module; // held by everything of the library that is alive
    LibraryRegistration registration;
    // The class factory of the library object, for the registration's class only
    // (GetClassFactory<LibraryClass>, ServerModule.h).
    HRESULT (*getClassFactory)(ServerModule& module, REFCLSID requested, REFCLSID clsid, REFIID riid, void** object);
};

// The entry points' work, for VELL_LIBRARY_SERVER.
HRESULT LibraryGetClassObject(const LibraryServer& library, REFCLSID clsid, REFIID riid, void** object);
HRESULT LibraryCanUnloadNow(const LibraryServer& library);

} // namespace vell

// Defines the four exported entry points for the library whose LibraryServer `serverFunction`
// answers. Use it once per library, at file scope in one source. The path helper is a function of
// the library itself, so its address lies in the library, whichever libraries are loaded beside it.
#define VELL_LIBRARY_SERVER(serverFunction)                                                                  \
    static CString VellThisLibraryPath()                                                                     \
    {                                                                                                        \
        return vell::ModulePath(reinterpret_cast<const void*>(&VellThisLibraryPath));                        \
    }                                                                                                        \
    VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)                 \
    {                                                                                                        \
        return vell::LibraryGetClassObject(serverFunction(), clsid, riid, object);                           \
    }                                                                                                        \
    VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()                                                             \
    {                                                                                                        \
        return vell::LibraryCanUnloadNow(serverFunction());                                                  \
    }                                                                                                        \
    VELL_SERVER_EXPORT HRESULT DllRegisterServer()                                                           \
    {                                                                                                        \
        return vell::RegisterLibrary(serverFunction().registration, VellThisLibraryPath());                  \
    }                                                                                                        \
    VELL_SERVER_EXPORT HRESULT DllUnregisterServer()                                                         \
    {                                                                                                        \
        return vell::UnregisterLibrary(serverFunction().registration, VellThisLibraryPath());                \
    }
