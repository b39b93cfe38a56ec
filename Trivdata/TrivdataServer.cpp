/*
 * Registers and unregisters the library's three COM classes, the ".tvx" file type with its icon,
 * thumbnail extractor and property-sheet handler, the shell's approval values and the type
 * library. One builder per class supplies the class entries, and both directions use the same
 * builders, so the keys removed match the keys written. Registration stops at the first failure.
 * Unregistration ignores every step's result except the type library's. g_module is the single
 * module object that Module hands out.
 */
#include "Trivdata/TrivdataServer.h"

#include "Trivdata/DOThumbnail.h"
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/ShellExt.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"

#include <cstring>

namespace trivdata {
namespace {

vell::ServerModule g_module;

vell::ClassRegistration DataObjectRegistration(const char* modulePath)
{
    // Only the data object gets ProgIDs, a type library id and a true last field; the thumbnail
    // and shell classes pass nullptr and false there.
    return {CLSID_DataObjectTVX, DataObjectTVX::kDescription, DataObjectTVX::kProgId,
            DataObjectTVX::kVersionIndependentProgId, "Apartment", modulePath, &LIBID_MYTRIVDATALib, true};
}

vell::ClassRegistration ThumbnailRegistration(const char* modulePath)
{
    return {CLSID_DOThumbnail, DOThumbnail::kDescription, nullptr, nullptr, "Apartment", modulePath, nullptr, false};
}

// Creates or opens key under root and writes value there as REG_SZ; a null name writes the key's
// default value.
LONG SetString(HKEY root, const CString& key, const char* name, const CString& value)
{
    HKEY handle = nullptr;
    LONG result = RegCreateKey(root, key, &handle);
    if (result != ERROR_SUCCESS)
        return result;
    // The byte count includes the terminator, e.g. 5 for "Data".
    result = RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                           static_cast<DWORD>(value.GetLength() + 1));
    // The key is closed whatever the write returned, and that write's result is what the caller
    // sees.
    RegCloseKey(handle);
    return result;
}

vell::ClassRegistration ShellExtRegistration(const char* modulePath)
{
    return {CLSID_ShellExt, ShellExt::kDescription, nullptr, nullptr, "Apartment", modulePath, nullptr, false};
}

CString ShellExtClassText()
{
    return CString(vell::GuidToString(CLSID_ShellExt));
}

CString ThumbnailClassText()
{
    return CString(vell::GuidToString(CLSID_DOThumbnail));
}

} // namespace

vell::ServerModule& Module()
{
    return g_module;
}

HRESULT RegisterServer(const char* modulePath)
{
    HRESULT hr = vell::RegisterClassObject(DataObjectRegistration(modulePath));
    if (SUCCEEDED(hr))
        hr = vell::RegisterClassObject(ThumbnailRegistration(modulePath));
    if (SUCCEEDED(hr))
        hr = vell::RegisterClassObject(ShellExtRegistration(modulePath));
    // A failed class registration returns before any file-type key is touched.
    if (FAILED(hr))
        return hr;

    const CString fileType(kFileType);
    const CString extractKey = fileType + "\\ShellEx\\" + kExtractImageKey;
    // Clears any earlier extractor subkey first, so that the value written below is the only one
    // under it; the result is ignored.
    RegDeleteTree(HKEY_CLASSES_ROOT, extractKey);
    // The && chain stops at the first SetString that fails and leaves the later keys unwritten;
    // every such failure becomes SELFREG_E_CLASS. The icon value is the module path followed by
    // ",1", which is icon index 1 in the library.
    const bool written =
        SetString(HKEY_CLASSES_ROOT, kFileExtension, nullptr, fileType) == ERROR_SUCCESS
        && SetString(HKEY_CLASSES_ROOT, fileType, nullptr, kFileTypeDescription) == ERROR_SUCCESS
        && SetString(HKEY_CLASSES_ROOT, fileType + "\\DefaultIcon", nullptr, CString(modulePath) + ",1")
               == ERROR_SUCCESS
        && SetString(HKEY_CLASSES_ROOT, extractKey, nullptr, ThumbnailClassText()) == ERROR_SUCCESS
        && SetString(HKEY_LOCAL_MACHINE, kApprovedKey, ThumbnailClassText(), kApprovedText) == ERROR_SUCCESS
        && SetString(HKEY_CLASSES_ROOT, fileType + "\\" + ShellExt::kHandlersKey, nullptr, ShellExtClassText())
               == ERROR_SUCCESS
        && SetString(HKEY_LOCAL_MACHINE, kApprovedKey, ShellExtClassText(), kApprovedText) == ERROR_SUCCESS;
    if (!written)
        return SELFREG_E_CLASS;
    // The type library is registered only after every registry write has succeeded, and its result
    // becomes the function's result.
    return vell::RegisterTypeLibrary(LIBID_MYTRIVDATALib, kTypeLibVersion, kTypeLibHelp, modulePath);
}

HRESULT UnregisterServer(const char* modulePath)
{
    // Each step runs whatever the earlier ones returned, so a partly registered library is still
    // removed as far as each step can go.
    vell::UnregisterClassObject(DataObjectRegistration(modulePath));
    vell::UnregisterClassObject(ThumbnailRegistration(modulePath));
    vell::UnregisterClassObject(ShellExtRegistration(modulePath));
    RegDeleteTree(HKEY_CLASSES_ROOT, kFileExtension);
    RegDeleteTree(HKEY_CLASSES_ROOT, kFileType);
    HKEY approved = nullptr;
    // Only the two values this library added are deleted; the Approved key itself stays.
    if (RegOpenKey(HKEY_LOCAL_MACHINE, kApprovedKey, &approved) == ERROR_SUCCESS) {
        RegDeleteValue(approved, ThumbnailClassText());
        RegDeleteValue(approved, ShellExtClassText());
        RegCloseKey(approved);
    }
    return vell::UnregisterTypeLibrary(LIBID_MYTRIVDATALib, kTypeLibVersion);
}

} // namespace trivdata
