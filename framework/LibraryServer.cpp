/*
 * Writes and removes a library's registration in two places: its class entry, through the
 * class-ownership helpers, and its value in the library list the application reads. It also
 * answers the exported class-object and unload queries from the library's factory function and
 * server module. Unregistering stops early when the class belongs to another file, so that file's
 * list value survives.
 */
#include "framework/LibraryServer.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/com/ClassOwnership.h"
#include "platform/com/ServerModule.h"

namespace vell {
namespace {

ClassRegistration ClassOf(const LibraryRegistration& library, const char* modulePath)
{
    return {library.clsid, library.libraryName, nullptr, nullptr, "Both", modulePath, nullptr, false};
}

} // namespace

HRESULT RegisterLibrary(const LibraryRegistration& library, const char* modulePath)
{
    const HRESULT registered = RegisterOwnClass(ClassOf(library, modulePath));
    // The list value is written only after the class entry succeeds, so a refused or failed class
    // leaves the list untouched.
    if (FAILED(registered))
        return registered;

    HKEY list = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, library.listKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                       &list, nullptr)
        != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const CString clsidText = GuidToString(library.clsid);
    const LONG written = RegSetValueEx(list, library.libraryName, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(clsidText.GetString()),
                                       static_cast<DWORD>(clsidText.GetLength() + 1));
    RegCloseKey(list);
    return written == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterLibrary(const LibraryRegistration& library, const char* modulePath)
{
    const HRESULT unregistered = UnregisterOwnClass(ClassOf(library, modulePath));
    // The list value belongs to whichever file holds the class now.
    if (unregistered == E_CLASS_HELD_ELSEWHERE)
        return unregistered;
    HKEY list = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, library.listKey, 0, KEY_SET_VALUE, &list) != ERROR_SUCCESS)
        return unregistered;
    const LONG deleted = RegDeleteValue(list, library.libraryName);
    RegCloseKey(list);
    // A value that is already missing counts as removed.
    if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
        return SELFREG_E_CLASS;
    return unregistered;
}

HRESULT LibraryGetClassObject(const LibraryServer& library, REFCLSID clsid, REFIID riid, void** object)
{
    return library.getClassFactory(library.module, clsid, library.registration.clsid, riid, object);
}

HRESULT LibraryCanUnloadNow(const LibraryServer& library)
{
    return library.module.CanUnloadNow();
}

} // namespace vell
