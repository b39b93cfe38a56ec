/*
 * Implements the Win32 registry calls over hives held by the registry store, so an HKEY is an id
 * in a table rather than an OS handle. Each open handle records its hive, key path and access
 * rights. Every call resolves that path again through ReadHive or WriteHive, so a key deleted in
 * the meantime answers ERROR_KEY_DELETED. Writes are planned as Change records in a lambda. A hive
 * is flushed when its last open handle closes, or at once when none is open. The vell functions at
 * the end forward directory, diagnostic and write-failure queries to the store.
 */
#include "platform/base/Registry.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/CString.h"
#include "platform/base/RegistryStore_p.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using vell::registry::Change;
using vell::registry::Hive;
using vell::registry::Key;
using vell::registry::Value;

namespace {

// The standard delete right, which KEY_ALL_ACCESS includes.
constexpr REGSAM kDeleteRight = 0x00010000;
// A handle holding any one of these rights passes the check in RegDeleteKey and RegDeleteTree; it
// does not need all three.
constexpr REGSAM kModifyRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | kDeleteRight;

// The predefined roots as HKEY values. They are never stored in the table: HandleTable answers
// them directly with full access.
constexpr ULONG_PTR kClassesRoot = 0x80000000u;
constexpr ULONG_PTR kCurrentUser = 0x80000001u;
constexpr ULONG_PTR kLocalMachine = 0x80000002u;

// What a handle stands for: a key path in a hive, re-resolved on every call.
struct KeyHandle {
    Hive hive = Hive::CurrentUser;
    // Key names from the hive root down; the path is empty for a predefined root.
    std::vector<std::string> path;
    // The rights asked for when the key was opened; each call checks them against the rights it
    // needs.
    REGSAM access = 0;
};

// Maps handle ids to KeyHandles under one mutex and counts the open handles of each hive, which
// decides when writes are flushed.
class HandleTable {
public:
    HKEY Add(KeyHandle handle)
    {
        const std::lock_guard lock(m_mutex);
        // Ids start at 0x100 and step by 4. Because the counter only grows, a closed id is not
        // handed out again in the normal run of things.
        const ULONG_PTR id = m_next;
        m_next += 4;
        const Hive hive = handle.hive;
        m_handles.emplace(id, std::move(handle));
        ++m_open[static_cast<int>(hive)];
        return reinterpret_cast<HKEY>(id);
    }

    // Predefined roots are answered before the lock is taken. A found handle is copied out, so the
    // caller works on it without holding the lock.
    bool Find(HKEY key, KeyHandle& handle)
    {
        const auto id = reinterpret_cast<ULONG_PTR>(key);
        if (findPredefined(id, handle))
            return true;
        const std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(id);
        if (it == m_handles.end())
            return false;
        handle = it->second;
        return true;
    }

    // `lastOfHive` tells whether no other handle to a key of the same hive is open.
    bool Remove(HKEY key, Hive& hive, bool& lastOfHive)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(reinterpret_cast<ULONG_PTR>(key));
        if (it == m_handles.end())
            return false;
        hive = it->second.hive;
        m_handles.erase(it);
        lastOfHive = --m_open[static_cast<int>(hive)] == 0;
        return true;
    }

    bool AnyOpen(Hive hive)
    {
        const std::lock_guard lock(m_mutex);
        return m_open[static_cast<int>(hive)] > 0;
    }

private:
    static bool findPredefined(ULONG_PTR id, KeyHandle& handle)
    {
        switch (id) {
        case kClassesRoot: handle = {Hive::ClassesRoot, {}, KEY_ALL_ACCESS}; return true;
        case kCurrentUser: handle = {Hive::CurrentUser, {}, KEY_ALL_ACCESS}; return true;
        case kLocalMachine: handle = {Hive::LocalMachine, {}, KEY_ALL_ACCESS}; return true;
        default: return false;
        }
    }

    std::mutex m_mutex;
    std::unordered_map<ULONG_PTR, KeyHandle> m_handles;
    // Indexed by the Hive value and sized by kHiveCount.
    int m_open[vell::registry::kHiveCount] = {};
    ULONG_PTR m_next = 0x100;
};

// Never destroyed, so that static objects may still close their keys while the program exits.
HandleTable& handles()
{
    static HandleTable& table = *new HandleTable;
    return table;
}

bool isPredefined(HKEY key)
{
    const auto id = reinterpret_cast<ULONG_PTR>(key);
    return id == kClassesRoot || id == kCurrentUser || id == kLocalMachine;
}

// Any byte below 0x20 rejects the name. The cast to unsigned BYTE makes bytes of 0x80 and above
// count as ordinary.
bool hasControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<BYTE>(c) < 0x20; });
}

// Splits a backslash-separated key path; one trailing backslash is tolerated.
LONG splitPath(LPCSTR text, std::vector<std::string>& path)
{
    // A null or empty text names no subkey: the path stays as it was, and the call means the key
    // itself.
    if (!text || !*text)
        return ERROR_SUCCESS;
    std::string_view rest(text);
    if (rest.back() == '\\')
        rest.remove_suffix(1);
    // For "a\\b\\", the trailing backslash is dropped, giving a and b. "a\\\\b", or a leading
    // backslash, yields an empty name and ERROR_BAD_PATHNAME. A lone "\\" is empty after the trim
    // and fails the same way. The loop runs once more with start equal to the size to take the
    // last name.
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\\', start), rest.size());
        const std::string_view name = rest.substr(start, end - start);
        if (name.empty() || hasControlCharacter(name))
            return ERROR_BAD_PATHNAME;
        path.emplace_back(name);
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

std::vector<std::string> joined(const std::vector<std::string>& parent, const std::vector<std::string>& child)
{
    std::vector<std::string> path = parent;
    path.insert(path.end(), child.begin(), child.end());
    return path;
}

// A null value name becomes the empty name, so null and "" address the same value.
std::string_view valueNameOf(LPCSTR name)
{
    return name ? std::string_view(name) : std::string_view();
}

// The handle's path is resolved inside the read, so a key removed since the handle was opened
// gives ERROR_KEY_DELETED before `read` runs.
LONG readKey(const KeyHandle& handle, const std::function<LONG(const Key&)>& read)
{
    return vell::registry::ReadHive(handle.hive, [&](const Key& root) -> LONG {
        const Key* key = root.Find(handle.path);
        return key ? read(*key) : ERROR_KEY_DELETED;
    });
}

// A write through a predefined root while no key of its hive is open goes to the disk at once: no
// close would follow to flush it. The change is made either way, so a failed sync (retried at exit)
// does not turn it into a failure.
LONG flushUnlessOpen(Hive hive, LONG result)
{
    if (result == ERROR_SUCCESS && !handles().AnyOpen(hive))
        vell::registry::FlushHive(hive);
    return result;
}

// Plans changes to the handle's key, which must still be there; the changes name keys from the root.
LONG writeKey(const KeyHandle& handle, const std::function<LONG(const Key&, std::vector<Change>&)>& plan)
{
    return vell::registry::WriteHive(handle.hive, [&](const Key& root, std::vector<Change>& changes) -> LONG {
        const Key* key = root.Find(handle.path);
        return key ? plan(*key, changes) : ERROR_KEY_DELETED;
    });
}

// Copies `name` with its terminator into a buffer of `*size` characters.
LONG copyName(const std::string& name, LPSTR buffer, LPDWORD size)
{
    // There must be room for the terminator: a 5-character name needs *size of at least 6. On
    // success, *size becomes the length without the terminator; on ERROR_MORE_DATA it is left as
    // given.
    if (*size <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The value-data half of the query protocol shared by RegQueryValueEx and RegEnumValue.
LONG copyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // The type is stored before any size check. With data null and dataSize set, the caller learns
    // the size. A buffer that is too small gets the needed size and ERROR_MORE_DATA: for example,
    // 12 bytes of data against a buffer of 8 sets *dataSize to 12.
    if (type)
        *type = value.type;
    if (!dataSize)
        return ERROR_SUCCESS;
    const auto size = static_cast<DWORD>(value.data.size());
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size > 0)
        std::memcpy(data, value.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// The class strings of keys are not kept: every key's class is empty.
LONG copyEmptyClass(LPSTR keyClass, LPDWORD keyClassSize)
{
    // A null class buffer asks for nothing. Otherwise the buffer receives only the terminator and
    // a size of 0, as long as *keyClassSize is at least 1.
    if (!keyClass)
        return ERROR_SUCCESS;
    if (!keyClassSize)
        return ERROR_INVALID_PARAMETER;
    return copyName({}, keyClass, keyClassSize);
}

// The open key a call starts from and the path of its subkey below it.
LONG findSubKey(HKEY key, LPCSTR subKey, KeyHandle& parent, std::vector<std::string>& path)
{
    if (!handles().Find(key, parent))
        return ERROR_INVALID_HANDLE;
    return splitPath(subKey, path);
}

// Opening or creating no subkey answers the key itself, as long as it is open.
LONG answerSameKey(HKEY key, PHKEY result)
{
    // Returns the same HKEY rather than a new table entry, so closing the result also closes the
    // caller's original handle.
    KeyHandle handle;
    if (!handles().Find(key, handle))
        return ERROR_INVALID_HANDLE;
    *result = key;
    return ERROR_SUCCESS;
}

LONG openHandle(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result)
{
    KeyHandle parent;
    std::vector<std::string> path;
    if (const LONG error = findSubKey(key, subKey, parent, path))
        return error;
    // This only checks that the key exists. The new handle stores the full path from the hive
    // root, so it is resolved again from the root on every call.
    const LONG error =
        readKey(parent, [&](const Key& start) { return start.Find(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
    if (error != ERROR_SUCCESS)
        return error;
    *result = handles().Add({parent.hive, joined(parent.path, path), access});
    return ERROR_SUCCESS;
}

LONG createHandle(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition)
{
    KeyHandle parent;
    std::vector<std::string> path;
    if (const LONG error = findSubKey(key, subKey, parent, path))
        return error;
    // A hive holding it could not be read again.
    if (parent.path.size() + path.size() > vell::registry::kMaxKeyDepth)
        return ERROR_BAD_PATHNAME;
    // Most calls open a key that is already there; they need no write and no lock.
    bool exists = false;
    LONG error = readKey(parent, [&](const Key& start) {
        exists = start.Find(path) != nullptr;
        return ERROR_SUCCESS;
    });
    if (error == ERROR_SUCCESS && !exists) {
        // Existence is tested again inside the write, because another thread may have created the
        // key between the read and the write. KEY_CREATE_SUB_KEY on the parent is needed only when
        // the key really is missing.
        error = writeKey(parent, [&](const Key& start, std::vector<Change>& changes) -> LONG {
            exists = start.Find(path) != nullptr;
            if (exists)
                return ERROR_SUCCESS;
            if (!(parent.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            changes.push_back({Change::Kind::CreateKey, joined(parent.path, path), {}, 0, {}});
            return ERROR_SUCCESS;
        });
    }
    if (error != ERROR_SUCCESS)
        return error;
    // A key that is found only in the second check still reports REG_OPENED_EXISTING_KEY.
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = handles().Add({parent.hive, joined(parent.path, path), access});
    return ERROR_SUCCESS;
}

} // namespace

// The reserved argument is ignored. *result is cleared first, so it is null on every failure after
// the null check.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return openHandle(key, subKey, access, result);
}

// With a subkey, this opens it with full access; without one, it answers the key itself.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (subKey && *subKey)
        return openHandle(key, subKey, KEY_ALL_ACCESS, result);
    return answerSameKey(key, result);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPCSTR, DWORD options, REGSAM access, const void*, PHKEY result,
                    LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Only non-volatile keys are created; any other option value, including the volatile flag, is
    // refused.
    if (options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    return createHandle(key, subKey, access, result, disposition);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (subKey && *subKey)
        return createHandle(key, subKey, KEY_ALL_ACCESS, result, nullptr);
    return answerSameKey(key, result);
}

// Closing a predefined root always succeeds and leaves the hive counts unchanged.
LONG RegCloseKey(HKEY key)
{
    if (isPredefined(key))
        return ERROR_SUCCESS;
    Hive hive = Hive::CurrentUser;
    bool lastOfHive = false;
    if (!handles().Remove(key, hive, lastOfHive))
        return ERROR_INVALID_HANDLE;
    // The handle is gone whatever the flush says; what it could not sync is synced at exit.
    if (lastOfHive)
        vell::registry::FlushHive(hive);
    return ERROR_SUCCESS;
}

// Looks up an open key and checks that it was opened with one of `rights`.
static LONG findHandle(HKEY key, REGSAM rights, KeyHandle& handle)
{
    if (!handles().Find(key, handle))
        return ERROR_INVALID_HANDLE;
    // Any single bit of `rights` in the handle's access is enough.
    return (handle.access & rights) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// An open key opened with one of `rights` and the path of a subkey below it.
static LONG findHandleAndPath(HKEY key, REGSAM rights, LPCSTR subKey, KeyHandle& handle, std::vector<std::string>& path)
{
    if (const LONG error = findHandle(key, rights, handle))
        return error;
    return splitPath(subKey, path);
}

// Reads the key behind an open handle, which must have been opened with one of `rights`.
static LONG readOpenKey(HKEY key, REGSAM rights, const std::function<LONG(const Key&)>& read)
{
    KeyHandle handle;
    if (const LONG error = findHandle(key, rights, handle))
        return error;
    return readKey(handle, read);
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // A data buffer without a size is refused before the handle is looked up.
    if (reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return readOpenKey(key, KEY_QUERY_VALUE, [&](const Key& current) {
        const Value* value = current.FindValue(valueNameOf(valueName));
        return value ? copyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize)
{
    // REG_DWORD must be exactly 4 bytes; other types accept any size, including 0 with null data.
    if (reserved != 0 || (!data && dataSize > 0) || (type == REG_DWORD && dataSize != 4))
        return ERROR_INVALID_PARAMETER;
    KeyHandle handle;
    if (const LONG error = findHandle(key, KEY_SET_VALUE, handle))
        return error;
    std::vector<BYTE> bytes(data, data + dataSize);
    // A REG_SZ without a terminating zero gets one, so "abc" passed as 3 bytes is stored as 4.
    if (type == REG_SZ && (bytes.empty() || bytes.back() != 0))
        bytes.push_back(0);
    const std::string_view name = valueNameOf(valueName);
    return flushUnlessOpen(handle.hive, writeKey(handle, [&](const Key& current, std::vector<Change>& changes) {
        const Value* existing = current.FindValue(name);
        // A value with the same type and bytes plans no change.
        if (!existing || existing->type != type || existing->data != bytes)
            changes.push_back({Change::Kind::SetValue, handle.path, std::string(name), type, std::move(bytes)});
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    KeyHandle handle;
    if (const LONG error = findHandle(key, KEY_SET_VALUE, handle))
        return error;
    return flushUnlessOpen(handle.hive, writeKey(handle, [&](const Key& current, std::vector<Change>& changes) {
        // Deleting a missing value fails with ERROR_FILE_NOT_FOUND rather than succeeding.
        if (!current.FindValue(valueNameOf(valueName)))
            return ERROR_FILE_NOT_FOUND;
        changes.push_back({Change::Kind::DeleteValue, handle.path, std::string(valueNameOf(valueName)), 0, {}});
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    KeyHandle handle;
    std::vector<std::string> path;
    if (const LONG error = findHandleAndPath(key, kModifyRights, subKey, handle, path))
        return error;
    const std::vector<std::string> target = joined(handle.path, path);
    // Through a predefined root with no subkey, the target would be the hive root itself, which is
    // refused. Through an opened handle, an empty subkey deletes that handle's own key.
    if (target.empty())
        return ERROR_ACCESS_DENIED;
    // Calls WriteHive directly instead of writeKey, because the plan needs the root to resolve
    // both the handle's key and the target. Only a key without subkeys is deleted; its values do
    // not block the deletion.
    const auto plan = [&](const Key& root, std::vector<Change>& changes) -> LONG {
        if (!root.Find(handle.path))
            return ERROR_KEY_DELETED;
        const Key* doomed = root.Find(target);
        if (!doomed)
            return ERROR_FILE_NOT_FOUND;
        if (!doomed->Children().empty())
            return ERROR_ACCESS_DENIED;
        changes.push_back({Change::Kind::DeleteKey, target, {}, 0, {}});
        return ERROR_SUCCESS;
    };
    return flushUnlessOpen(handle.hive, vell::registry::WriteHive(handle.hive, plan));
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey)
{
    KeyHandle handle;
    std::vector<std::string> path;
    if (const LONG error = findHandleAndPath(key, kModifyRights, subKey, handle, path))
        return error;
    return flushUnlessOpen(handle.hive, writeKey(handle, [&](const Key& current, std::vector<Change>& changes) -> LONG {
        // An empty subkey clears the key's values and subkeys but keeps the key itself; an already
        // empty key plans no change.
        if (path.empty()) {
            if (!current.Values().empty() || !current.Children().empty())
                changes.push_back({Change::Kind::ClearKey, handle.path, {}, 0, {}});
            return ERROR_SUCCESS;
        }
        if (!current.Find(path))
            return ERROR_FILE_NOT_FOUND;
        // The subkey is looked up below the current key, but the change names it from the hive
        // root.
        changes.push_back({Change::Kind::DeleteKey, joined(handle.path, path), {}, 0, {}});
        return ERROR_SUCCESS;
    }));
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize)
{
    if (!valueName || !valueNameSize || reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return readOpenKey(key, KEY_QUERY_VALUE, [&](const Key& current) {
        // Indices follow the order of the key's Values; an index past the end answers
        // ERROR_NO_MORE_ITEMS.
        if (index >= current.Values().size())
            return ERROR_NO_MORE_ITEMS;
        const Value& value = current.Values()[index];
        // A name buffer that is too small fails before any data is copied.
        if (const LONG error = copyName(value.name, valueName, valueNameSize))
            return error;
        return copyData(value, type, data, dataSize);
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD keyClassSize, PFILETIME lastWriteTime)
{
    if (!name || !nameSize || reserved)
        return ERROR_INVALID_PARAMETER;
    return readOpenKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const Key& current) {
        if (index >= current.Children().size())
            return ERROR_NO_MORE_ITEMS;
        // The name follows copyName's rule, and the last write time is always reported as zero.
        if (const LONG error = copyName(current.Children()[index]->Name(), name, nameSize))
            return error;
        if (lastWriteTime)
            *lastWriteTime = {};
        return copyEmptyClass(keyClass, keyClassSize);
    });
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    // nameSize is passed as the address of this call's own copy, so the length written back is not
    // seen by the caller.
    return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD keyClassSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime)
{
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    // Needs KEY_QUERY_VALUE even for the subkey counts. Name lengths are in characters without the
    // terminator, and data sizes are in bytes. Class length, security descriptor size and time are
    // always zero.
    return readOpenKey(key, KEY_QUERY_VALUE, [&](const Key& current) {
        DWORD longestKey = 0;
        for (const auto& child : current.Children())
            longestKey = std::max(longestKey, static_cast<DWORD>(child->Name().size()));
        DWORD longestName = 0;
        DWORD largestData = 0;
        for (const Value& value : current.Values()) {
            longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
            largestData = std::max(largestData, static_cast<DWORD>(value.data.size()));
        }
        const auto store = [](LPDWORD out, DWORD number) {
            if (out)
                *out = number;
        };
        store(subKeys, static_cast<DWORD>(current.Children().size()));
        store(maxSubKeyLength, longestKey);
        store(maxClassLength, 0);
        store(values, static_cast<DWORD>(current.Values().size()));
        store(maxValueNameLength, longestName);
        store(maxValueLength, largestData);
        store(securityDescriptorSize, 0);
        if (lastWriteTime)
            *lastWriteTime = {};
        return copyEmptyClass(keyClass, keyClassSize);
    });
}

// Flushes the whole hive of the key, predefined roots included, and returns the store's result.
LONG RegFlushKey(HKEY key)
{
    KeyHandle handle;
    if (!handles().Find(key, handle))
        return ERROR_INVALID_HANDLE;
    return vell::registry::FlushHive(handle.hive);
}

namespace vell {

void SetRegistryDirectory(const CString& directory)
{
    registry::SetDirectoryOverride(directory.str());
}

CString GetRegistryDirectory()
{
    return CString(registry::Directory());
}

void SetRegistryDiagnosticHook(std::function<void(const CString&)> hook)
{
    registry::SetDiagnosticHook(std::move(hook));
}

std::vector<CString> TakeRegistryNotices()
{
    return registry::TakeNotices();
}

// An empty file name from the store means there is no failure and gives an empty string. Otherwise
// the text is the file-write error message built from that file and its OS error.
CString TakeRegistryWriteFailure()
{
    std::string file;
    int osError = 0;
    registry::TakeWriteFailure(file, osError);
    if (file.empty())
        return {};
    return FileWriteError(file, osError)->GetErrorMessage();
}

} // namespace vell
