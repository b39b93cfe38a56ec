/*
 * Implements the server support declared in ServerModule.h: a class factory that builds objects
 * through a create callback and keeps the module's lock count raised while it lives, a lookup that
 * hands out a factory only for a matching CLSID, and the registry writes behind self-registration.
 * Every registry access goes through the helpers setString, getString and deleteTree on
 * HKEY_CLASSES_ROOT. Each register call deletes the old tree first so stale subkeys do not
 * survive, then writes keys in a chain of && that stops at the first refusal and leaves earlier
 * writes in place. Type library entries are plain keys, read back by the two Find functions.
 */
#include "platform/com/ServerModule.h"

#include "platform/base/Registry.h"
#include "platform/com/ComError.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vell {

// dladdr names the loaded object containing `address`, and realpath makes that name absolute. If
// realpath fails, the name is returned as dladdr gave it, possibly relative. The result is empty
// when no loaded object contains the address.
CString ModulePath(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return CString();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return CString(info.dli_fname);
    return CString(resolved);
}

namespace {

// A null `value` only creates the key, which is how the empty keys Control, Programmable and
// Insertable are written. The size counts the terminating NUL, so "1.0" is stored as 4 bytes.
bool setString(HKEY root, const CString& keyPath, const char* name, const char* value)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    bool written = true;
    if (value) {
        written = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1))
                  == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return written;
}

// The string value `name` (null: the default) of a key; false when the key or value is missing.
bool getString(HKEY root, const CString& keyPath, const char* name, CString& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the size. A value of any type other than
    // REG_SZ counts as missing.
    bool found = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (found) {
        // `size` includes the terminator, so c_str() ends at the stored text.
        std::string text(size, '\0');
        found = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size)
                == ERROR_SUCCESS;
        value = CString(text.c_str());
    }
    RegCloseKey(key);
    return found;
}

// Deletes a key with everything below it; a missing key counts as deleted.
bool deleteTree(HKEY root, const CString& keyPath)
{
    const LONG deleted = RegDeleteTree(root, keyPath);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

// A null ProgID has nothing to write and counts as success. Its old tree is deleted first, so the
// ProgID ends up with exactly its description, its CLSID and, when given, CurVer.
bool registerProgId(const char* progId, const char* description, const CString& clsidText, const char* currentVersion)
{
    if (!progId)
        return true;
    const CString key(progId);
    if (!deleteTree(HKEY_CLASSES_ROOT, key) || !setString(HKEY_CLASSES_ROOT, key, nullptr, description)
        || !setString(HKEY_CLASSES_ROOT, key + "\\CLSID", nullptr, clsidText))
        return false;
    return !currentVersion || setString(HKEY_CLASSES_ROOT, key + "\\CurVer", nullptr, currentVersion);
}

// The caller must check that registration.control is non-null. For example, miscStatus 131473 is
// written as "131473", and module "lib.so" with bitmap 3 is written as "lib.so, 3".
bool registerControlKeys(const CString& classKey, const ClassRegistration& registration)
{
    const ControlKeys& keys = *registration.control;
    CString status;
    status.Format("%lu", static_cast<unsigned long>(keys.miscStatus));
    CString bitmap;
    bitmap.Format("%s, %u", registration.modulePath, keys.toolboxBitmapId);
    bool ok = setString(HKEY_CLASSES_ROOT, classKey + "\\Control", nullptr, nullptr)
              && setString(HKEY_CLASSES_ROOT, classKey + "\\MiscStatus", nullptr, "0")
              && setString(HKEY_CLASSES_ROOT, classKey + "\\MiscStatus\\1", nullptr, status)
              && setString(HKEY_CLASSES_ROOT, classKey + "\\ToolboxBitmap32", nullptr, bitmap)
              && setString(HKEY_CLASSES_ROOT, classKey + "\\Version", nullptr, keys.version);
    if (ok && keys.insertable)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\Insertable", nullptr, nullptr);
    return ok;
}

} // namespace

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object)
{
    return AnswerInterface<IClassFactory>(this, riid, object, IID_IUnknown, IID_IClassFactory);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    // The out pointer is cleared before any other check, so every failure leaves it null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // An object whose construction throws is not made; the exception stays on this side of the call.
    try {
        // m_create returns the query's result for `riid`.
        return m_create(m_module, m_context, riid, object);
    } catch (...) {
        *object = nullptr;
        return ConvertCurrentException().result;
    }
}

// Each LockServer(TRUE) must be matched by a FALSE; until then CanUnloadNow answers S_FALSE.
HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        m_module.Lock();
    else
        m_module.Unlock();
    return S_OK;
}

HRESULT GetClassFactory(ServerModule& module, REFCLSID requested, REFCLSID clsid, ClassFactory::CreateFunction create,
                        void* context, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (requested != clsid) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // The constructor locks the module, and the destructor unlocks it.
    auto* factory = new (std::nothrow) ClassFactory(module, create, context);
    if (!factory)
        return E_OUTOFMEMORY;
    // The factory is held across the query, as in the template's create function, so a failed
    // query does not leave it alive holding a module lock.
    const ComPtr<ClassFactory> held(factory);
    return held->QueryInterface(riid, object);
}

HRESULT RegisterClassObject(const ClassRegistration& registration)
{
    const CString clsidText = GuidToString(registration.clsid);
    const CString classKey = "CLSID\\" + clsidText;
    // The class tree is deleted before writing, so options dropped since the last registration
    // disappear.
    bool ok = deleteTree(HKEY_CLASSES_ROOT, classKey) && setString(HKEY_CLASSES_ROOT, classKey, nullptr, registration.description)
              && setString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", nullptr, registration.modulePath);
    if (ok && registration.threadingModel)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel", registration.threadingModel);
    if (ok && registration.progId)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\ProgID", nullptr, registration.progId);
    if (ok && registration.versionIndependentProgId)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\VersionIndependentProgID", nullptr,
                       registration.versionIndependentProgId);
    if (ok && registration.typeLib)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\TypeLib", nullptr, GuidToString(*registration.typeLib));
    if (ok && registration.programmable)
        ok = setString(HKEY_CLASSES_ROOT, classKey + "\\Programmable", nullptr, nullptr);
    if (ok && registration.control)
        ok = registerControlKeys(classKey, registration);
    // The ProgID is written after the class keys, and its Insertable key is written after it,
    // because registerProgId deletes the ProgID tree and would erase an earlier Insertable key.
    if (ok)
        ok = registerProgId(registration.progId, registration.description, clsidText, nullptr);
    if (ok && registration.control && registration.control->insertable && registration.progId)
        ok = setString(HKEY_CLASSES_ROOT, CString(registration.progId) + "\\Insertable", nullptr, nullptr);
    // The version-independent ProgID's CurVer names the versioned ProgID.
    if (ok)
        ok = registerProgId(registration.versionIndependentProgId, registration.description, clsidText,
                            registration.progId);
    // On failure, the keys already written stay in the registry.
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClassObject(const ClassRegistration& registration)
{
    bool ok = deleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(registration.clsid));
    // The deletion comes before `&& ok`, so every key is still tried after an earlier failure.
    if (registration.progId)
        ok = deleteTree(HKEY_CLASSES_ROOT, registration.progId) && ok;
    if (registration.versionIndependentProgId)
        ok = deleteTree(HKEY_CLASSES_ROOT, registration.versionIndependentProgId) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLibrary(REFGUID libid, const char* version, const char* helpString, const char* modulePath)
{
    // For example, version "1.0" gives TypeLib\{libid}\1.0, whose default value is the help
    // string, and whose subkey 0\linux holds the module path.
    const CString key = "TypeLib\\" + GuidToString(libid) + "\\" + version;
    const bool ok = setString(HKEY_CLASSES_ROOT, key, nullptr, helpString)
                    && setString(HKEY_CLASSES_ROOT, key + "\\0\\linux", nullptr, modulePath);
    return ok ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT UnregisterTypeLibrary(REFGUID libid, const char* version)
{
    const CString libKey = "TypeLib\\" + GuidToString(libid);
    if (!deleteTree(HKEY_CLASSES_ROOT, libKey + "\\" + version))
        return SELFREG_E_TYPELIB;
    // Drop the library key once no version is left under it.
    HKEY key = nullptr;
    // A library key that cannot be opened, for example one already gone, is not treated as an
    // error.
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD subKeys = 0;
        const bool empty = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr)
                               == ERROR_SUCCESS
                           && subKeys == 0;
        RegCloseKey(key);
        if (empty)
            RegDeleteKey(HKEY_CLASSES_ROOT, libKey);
    }
    return S_OK;
}

bool FindRegisteredTypeLibrary(REFGUID libid, const char* version, CString* helpString)
{
    CString text;
    HKEY key = nullptr;
    const CString keyPath = "TypeLib\\" + GuidToString(libid) + "\\" + version;
    // The key is opened only to test that it exists.
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    if (helpString)
        *helpString = getString(HKEY_CLASSES_ROOT, keyPath, nullptr, text) ? text : CString();
    return true;
}

bool FindClassTypeLibrary(REFCLSID clsid, GUID* libid, CString* version)
{
    const CString classKey = "CLSID\\" + GuidToString(clsid);
    CString libText;
    GUID found{};
    // A TypeLib value that does not parse as a GUID counts as no library.
    if (!getString(HKEY_CLASSES_ROOT, classKey + "\\TypeLib", nullptr, libText) || !GuidFromString(libText, found))
        return false;
    if (libid)
        *libid = found;
    if (version) {
        CString text;
        *version = getString(HKEY_CLASSES_ROOT, classKey + "\\Version", nullptr, text) ? text : CString("1.0");
    }
    return true;
}

} // namespace vell
