/*
 * Keeps the application's settings under HKEY_CURRENT_USER, at Software, then the registry key,
 * then the profile name, then the section. Until SetRegistryKey names a key, reads return their
 * defaults and writes fail. Reads open an existing section and never create one. Writes go through
 * GetSectionKey, which creates each level of the path in turn. Each key a function opens is closed
 * by a ScopedKey on return, except the one GetAppRegistryKey or GetSectionKey hands to its caller.
 */
#include "platform/base/CWinAppProfile.h"

#include <cstring>
#include <memory>

namespace {

// Closes a key when the reading or writing function is done with it.
class ScopedKey {
public:
    explicit ScopedKey(HKEY key) : m_key(key) {}
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    ~ScopedKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }

    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key;
};

HKEY createKey(HKEY parent, const char* subKey)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The call's status is not checked: callers test the returned handle for null instead.
    RegCreateKeyEx(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                   &disposition);
    return key;
}

} // namespace

CWinAppProfile::CWinAppProfile(const char* appName) : m_appName(appName), m_profileName(appName)
{
}

void CWinAppProfile::SetRegistryKey(const char* registryKey)
{
    m_registryKey = registryKey;
    m_hasRegistryKey = registryKey != nullptr;
    // The profile name is reset to the application name here, so a SetProfileName call must come
    // after this one to take effect.
    m_profileName = m_appName;
}

void CWinAppProfile::SetProfileName(const char* profileName)
{
    m_profileName = profileName;
}

CString CWinAppProfile::sectionPath(const char* section) const
{
    // With registry key "Key", profile "App" and section "Prefs", this gives
    // Software\Key\App\Prefs, relative to HKEY_CURRENT_USER.
    return "Software\\" + m_registryKey + '\\' + m_profileName + '\\' + section;
}

HKEY CWinAppProfile::GetAppRegistryKey()
{
    if (!m_hasRegistryKey)
        return nullptr;
    const ScopedKey software(createKey(HKEY_CURRENT_USER, "Software"));
    if (!software)
        return nullptr;
    const ScopedKey company(createKey(software.Get(), m_registryKey));
    if (!company)
        return nullptr;
    // The intermediate handles close on return, and only this last key goes to the caller, who
    // must close it.
    return createKey(company.Get(), m_profileName);
}

HKEY CWinAppProfile::GetSectionKey(const char* section)
{
    const ScopedKey application(GetAppRegistryKey());
    if (!application)
        return nullptr;
    return createKey(application.Get(), section);
}

HKEY CWinAppProfile::openSection(const char* section, REGSAM access) const
{
    if (!m_hasRegistryKey || !section)
        return nullptr;
    HKEY key = nullptr;
    // The key is opened, not created, so a section that was never written leaves key null and the
    // reader returns its default.
    RegOpenKeyEx(HKEY_CURRENT_USER, sectionPath(section), 0, access, &key);
    return key;
}

UINT CWinAppProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const
{
    const ScopedKey key(openSection(section, KEY_READ));
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!key || RegQueryValueEx(key.Get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    // A value written as -1 is stored as 0xFFFFFFFF and comes back as 4294967295, which turns back
    // into -1 as an int.
    return value;
}

BOOL CWinAppProfile::WriteProfileInt(const char* section, const char* entry, int value)
{
    const auto number = static_cast<DWORD>(value);
    return writeValue(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

CString CWinAppProfile::GetProfileString(const char* section, const char* entry, const char* defaultValue) const
{
    const ScopedKey key(openSection(section, KEY_READ));
    DWORD type = REG_NONE;
    DWORD size = 0;
    // This first query passes no buffer and learns only the type and the size in bytes, terminator
    // included.
    if (!key || RegQueryValueEx(key.Get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return CString(defaultValue);
    CString text;
    char* buffer = text.GetBuffer(static_cast<int>(size));
    const bool read =
        RegQueryValueEx(key.Get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS
        && type == REG_SZ;
    // The text ends at its terminator. A value that grew since the size query reads as the default.
    text.ReleaseBuffer(read ? -1 : 0);
    return read ? text : CString(defaultValue);
}

BOOL CWinAppProfile::WriteProfileString(const char* section, const char* entry, const char* value)
{
    if (!entry) {
        const ScopedKey application(GetAppRegistryKey());
        // A null entry deletes the whole section with its subkeys. An empty section name is
        // refused, because RegDeleteTree would then empty the application's own key.
        return application && section && *section && RegDeleteTree(application.Get(), section) == ERROR_SUCCESS;
    }
    if (!value) {
        const ScopedKey key(openSection(section, KEY_WRITE));
        return key && RegDeleteValue(key.Get(), entry) == ERROR_SUCCESS;
    }
    // strlen plus one stores the terminator as well, as REG_SZ data includes it.
    return writeValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                      static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL CWinAppProfile::GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) const
{
    *data = nullptr;
    *bytes = 0;
    const ScopedKey key(openSection(section, KEY_READ));
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The outputs were cleared above, so each failure leaves a null pointer and 0 bytes.
    if (!key || RegQueryValueEx(key.Get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || type != REG_BINARY)
        return FALSE;
    auto buffer = std::make_unique<BYTE[]>(size);
    if (RegQueryValueEx(key.Get(), entry, nullptr, &type, buffer.get(), &size) != ERROR_SUCCESS || type != REG_BINARY)
        return FALSE;
    // Ownership passes to the caller, who frees it with delete[].
    *data = buffer.release();
    *bytes = size;
    return TRUE;
}

BOOL CWinAppProfile::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes)
{
    return writeValue(section, entry, REG_BINARY, data, bytes);
}

BOOL CWinAppProfile::writeValue(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD size)
{
    // Unlike the readers, this creates any missing key on the path before it writes.
    const ScopedKey key(GetSectionKey(section));
    return key && RegSetValueEx(key.Get(), entry, 0, type, data, size) == ERROR_SUCCESS;
}
