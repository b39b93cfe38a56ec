// What DllRegisterServer of a sample library writes: its class under HKEY_CLASSES_ROOT and its entry
// in one of the library lists under HKEY_LOCAL_MACHINE that the application reads at start-up (a
// REG_SZ value named after the library whose data is the class identifier in registry form).
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

inline constexpr const char* COMPONENT_LIBRARIES_KEY =
    "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Component libraries";
inline constexpr const char* SIGNAL_LIBRARIES_KEY =
    "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Signal libraries";

namespace samples {

struct LibraryRegistration {
    CLSID clsid;
    const char* libraryName; // the value's name in the list, and the class description
    const char* listKey;     // COMPONENT_LIBRARIES_KEY or SIGNAL_LIBRARIES_KEY
};

// The module path is the library's own absolute path.
HRESULT RegisterLibrary(const LibraryRegistration& library, const char* modulePath);
// Removes the class and the list value; the list key stays for the other libraries. Parts already
// gone are not an error.
HRESULT UnregisterLibrary(const LibraryRegistration& library, const char* modulePath);

// What the exported entry points of a sample library answer with. The entry points are shared by
// both libraries; each defines ThisLibrary once, so each answers for its own.
struct LibraryServer {
    vell::ServerModule& module; // held by everything of the library that is alive
    LibraryRegistration registration;
    // The class factory of the library object, for the registration's class only.
    HRESULT (*getClassFactory)(vell::ServerModule& module, REFCLSID requested, REFCLSID clsid, REFIID riid,
                               void** object);
};

const LibraryServer& ThisLibrary();

} // namespace samples
