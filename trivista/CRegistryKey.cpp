/*
 * Wraps a single registry key handle under the current user's part of the registry, opened or
 * created on demand, with typed getters and setters for DWORD, string and binary values. Open
 * closes any earlier handle first, and a failed open shows the system's error text and leaves the
 * object closed. Every getter and setter checks the handle, so calls on a closed key return their
 * documented defaults and write nothing. The destructor closes the key.
 */
#include "trivista/CRegistryKey.h"

#include "platform/base/UiServices.h"

#include <algorithm>
#include <vector>

namespace trivista {

namespace {

// The system's wording for the codes a registry call answers; others by number.
CString SystemErrorText(DWORD code)
{
    // Registry calls return LONG codes, so the code is compared as LONG against the error
    // constants.
    switch (static_cast<LONG>(code)) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "Not enough storage is available to complete this operation.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_BAD_PATHNAME:
        return "The specified path is invalid.";
    case ERROR_BADDB:
        return "The configuration registry database is corrupt.";
    default: {
        CString text;
        // Example: code 1234 gives "System error 1234."
        text.Format("System error %lu.", static_cast<unsigned long>(code));
        return text;
    }
    }
}

} // namespace

void ReportSystemError(DWORD code)
{
    MessageBox(nullptr, SystemErrorText(code), "Error", MB_OK | MB_ICONINFORMATION);
}

int CRegistryKey::Open(const CString& subKey)
{
    CString path = kTrivistaRootKey;
    // An empty sub-key opens the root key itself; otherwise one backslash joins the two.
    if (!subKey.IsEmpty())
        path += "\\" + subKey;
    return Open(HKEY_CURRENT_USER, path);
}

int CRegistryKey::Open(HKEY root, const CString& path)
{
    // Closing first means an earlier handle is not leaked when the same object is opened again.
    Close();
    DWORD disposition = 0;
    // RegCreateKeyEx opens the key if it exists and creates it, with any missing parents, if it
    // does not; disposition tells which happened.
    const LONG result = RegCreateKeyEx(root, path, 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_hKey,
                                       &disposition);
    if (result != ERROR_SUCCESS) {
        // The handle is reset so that the getters and setters see no open key after a failure.
        m_hKey = nullptr;
        ReportSystemError(static_cast<DWORD>(result));
        return 0;
    }
    return disposition == REG_CREATED_NEW_KEY ? 2 : 1;
}

void CRegistryKey::Close()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

DWORD CRegistryKey::GetDWord(const CString& valueName) const
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A value whose stored size is not four bytes also gives -1: a two-byte binary reads with size
    // 2 and is refused.
    if (!m_hKey
        || RegQueryValueEx(m_hKey, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size)
               != ERROR_SUCCESS
        || size != sizeof(value))
        return static_cast<DWORD>(-1);
    return value;
}

LONG CRegistryKey::SetDWord(const CString& valueName, DWORD value) const
{
    if (!m_hKey)
        return 0;
    return RegSetValueEx(m_hKey, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

CString CRegistryKey::GetString(const CString& valueName) const
{
    DWORD size = 0;
    // The first query passes no buffer and only learns the stored size in bytes.
    if (!m_hKey || RegQueryValueEx(m_hKey, valueName, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    // One byte more than the stored size leaves room for a terminator when the stored string has
    // none.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    if (RegQueryValueEx(m_hKey, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &size)
        != ERROR_SUCCESS)
        return {};
    // The end is set at the size the second read reports, clamped into the buffer, so the text
    // always ends inside it.
    buffer[std::min<std::size_t>(size, buffer.size() - 1)] = '\0';
    return CString(buffer.data());
}

LONG CRegistryKey::SetString(const CString& valueName, const CString& value) const
{
    if (!m_hKey)
        return 0;
    // The length plus one stores the terminating zero with the text.
    return RegSetValueEx(m_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(value)),
                         static_cast<DWORD>(value.GetLength() + 1));
}

int CRegistryKey::GetBinary(const CString& valueName, void* buffer, DWORD size, DWORD* bytesRead) const
{
    // read carries the buffer's capacity into the call and the stored size back out.
    DWORD read = size;
    if (!m_hKey
        || RegQueryValueEx(m_hKey, valueName, nullptr, nullptr, static_cast<LPBYTE>(buffer), &read) != ERROR_SUCCESS)
        return -1;
    // bytesRead is only written on success.
    if (bytesRead)
        *bytesRead = read;
    return 1;
}

LONG CRegistryKey::SetBinary(const CString& valueName, const void* data, DWORD size) const
{
    if (!m_hKey)
        return 0;
    return RegSetValueEx(m_hKey, valueName, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

} // namespace trivista
