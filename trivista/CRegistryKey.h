// One registry key below the control's root key in HKEY_CURRENT_USER, held for one read or write
// sequence: made on the stack, opened, values read or written, closed or destroyed. Every persisted
// setting of the control goes through it. Callers rely on the getters' defaults when no key is open.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

namespace trivista {

// The control's root key under HKEY_CURRENT_USER.
inline constexpr const char* kTrivistaRootKey = "Software\\Corvanta Corporation\\Trivista";

// Shows the system's text for an error code in an ownerless information box captioned "Error".
void ReportSystemError(DWORD code);

class CRegistryKey {
public:
    CRegistryKey() = default;
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Closes any open key, then opens or creates the root key, or the sub-key below it when one is
    // given. 0 on failure (after the error box), 1 for an existing key, 2 for a new one.
    int Open(const CString& subKey);
    // The same on any root and full path, without the control's prefix.
    int Open(HKEY root, const CString& path);
    void Close();
    HKEY GetKey() const { return m_hKey; }

    // -1 when no key is open or the value cannot be read; the stored type is not examined.
    DWORD GetDWord(const CString& valueName) const;
    // The registry's result; 0 when no key is open (nothing is written).
    LONG SetDWord(const CString& valueName, DWORD value) const;
    // Empty when no key is open or the value cannot be read; a value of any length is read whole, so a
    // long axis label survives the next start instead of being replaced by its default.
    CString GetString(const CString& valueName) const;
    LONG SetString(const CString& valueName, const CString& value) const;
    // 1 on success, -1 when no key is open or the read fails (too small a buffer included).
    // `bytesRead`, when given, receives the stored size so that callers can refuse a record of the
    // wrong length.
    int GetBinary(const CString& valueName, void* buffer, DWORD size, DWORD* bytesRead = nullptr) const;
    LONG SetBinary(const CString& valueName, const void* data, DWORD size) const;

private:
    HKEY m_hKey = nullptr;
};

} // namespace trivista
