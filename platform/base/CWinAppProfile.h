// The application profile: settings grouped in sections, kept in the registry under
// HKEY_CURRENT_USER "Software\<registry key>\<profile name>", one sub-key per section. Integers are
// REG_DWORD, strings REG_SZ, binary data REG_BINARY.
//
// Until SetRegistryKey is called there is no profile store: reads answer their defaults and writes
// fail. Reads never create keys; writes create the keys they need.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

class CWinAppProfile {
public:
    // The profile name starts as the application's title.
    explicit CWinAppProfile(const char* appName);
    CWinAppProfile(const CWinAppProfile&) = delete;
    CWinAppProfile& operator=(const CWinAppProfile&) = delete;

    // Also resets the profile name to the application's title, so a different name must be set
    // after this call.
    void SetRegistryKey(const char* registryKey);
    // Null until SetRegistryKey.
    const char* GetRegistryKey() const { return m_hasRegistryKey ? m_registryKey.GetString() : nullptr; }
    void SetProfileName(const char* profileName);
    const char* GetProfileName() const { return m_profileName; }
    const char* GetAppName() const { return m_appName; }

    // "Software\<registry key>\<profile name>" opened (created when missing) for reading and writing;
    // null without a registry key or on failure. The caller closes it.
    HKEY GetAppRegistryKey();
    // The section's key below the application key, created when missing; as GetAppRegistryKey.
    HKEY GetSectionKey(const char* section);

    // The stored REG_DWORD, or `defaultValue` when it is missing or of another type.
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    // The stored REG_SZ, or `defaultValue` (empty when null) when it is missing or of another type.
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const;
    // A null `entry` deletes the whole section, a null `value` deletes the entry; deleting something
    // that is not there answers FALSE.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    // On success *data is a new[] block of *bytes bytes (non-null even for no bytes) that the caller
    // deletes with delete[]. On failure *data is null and *bytes 0.
    BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) const;
    BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

private:
    CString sectionPath(const char* section) const;
    // Opens an existing section, or null.
    HKEY openSection(const char* section, REGSAM access) const;
    BOOL writeValue(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD size);

    CString m_appName;
    CString m_registryKey;
    bool m_hasRegistryKey = false;
    CString m_profileName;
};
