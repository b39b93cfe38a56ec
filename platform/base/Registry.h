// The registry calls with their Win32 signatures over 8-bit strings. Three hives, HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, each kept as a text file in one directory (see
// vell::SetRegistryDirectory). Every call returns a Win32 error code (WinError.h).
//
// Behaviour callers may rely on:
// - Key and value names are case-insensitive (ASCII), and keep the case they were created with.
//   Key paths are separated by backslashes; an empty or leading path segment is ERROR_BAD_PATHNAME.
// - Values and sub-keys enumerate in insertion order; setting an existing value keeps its place.
// - A handle names a key by its path, not a snapshot: changes made by other handles or other
//   processes show in its later calls, and once its key is deleted it answers ERROR_KEY_DELETED.
// - Reading needs KEY_QUERY_VALUE (values) or KEY_ENUMERATE_SUB_KEYS (sub-keys); setting and deleting
//   values KEY_SET_VALUE; creating sub-keys KEY_CREATE_SUB_KEY; deleting keys any of the write rights.
//   Otherwise ERROR_ACCESS_DENIED.
// - REG_SZ data always ends with a zero byte: RegSetValueEx adds one when the caller's data lacks it.
//   REG_DWORD data must be 4 bytes.
// - Every write is in its hive's files when the call returns: appended to a journal beside the hive
//   file (HKEY_CURRENT_USER.journal beside HKEY_CURRENT_USER.hive), which every reader of the
//   registry applies. So other processes, and copies of both files, see it from then on, and a
//   process killed after the call has lost nothing. A write lands whole or not at all: no reader and
//   no crash meets half of it. Each write moves the hive file's modification time on.
// - The journal is folded into the hive file, which is then replaced whole and the journal removed,
//   when a write is synced (below) and when the journal grows past 1 MiB; the first write to a hive
//   with no file creates the file at once. The hive file's form is the same as ever, but what it
//   holds alone lags behind the registry by the writes still in the journal.
// - A write is synced to the disk, and so survives a power failure, once the last handle open on a
//   key of its hive is closed, at RegFlushKey, at once when made through a predefined root with no
//   handle of its hive open, and when the process exits through exit(). Until then a power failure
//   may take it back. A process that wrote nothing syncs nothing.
// - A hive file that cannot be parsed makes every call on that hive answer ERROR_BADDB; it is never
//   overwritten, and the diagnostic hook hears of it once per damaged version of the file. A hive
//   that is no file the registry reads (a folder, a pipe, a device, one too large) makes every call
//   on it answer ERROR_CANTREAD, and the hook hears of it once a session.
// - A journal nothing can be read from (the same kinds, or one whose read fails) is renamed to
//   "<hive>.journal.refused" (or "-2", "-3", ... where that name is taken; never deleted, never over
//   another file): the hive is then used alone and the next write starts a fresh journal. Where it
//   cannot be renamed, calls on the hive answer ERROR_CANTREAD. The hook hears of either.
// - The class strings, security and last-write times of keys are not kept; they read as empty/zero.
#pragma once

#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

class CString;

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

// The predefined roots; handles to them never need closing.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_RESERVED = 0;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// `options` is ignored. An empty or null sub-key opens a new handle to `key` itself.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// All access. An empty or null sub-key hands back `key` itself, not a new handle.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
// Creates the missing keys along `subKey`. `keyClass` and `security` are ignored; only
// REG_OPTION_NON_VOLATILE is accepted. `disposition` (may be null) tells whether the last key was
// created or already there.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPCSTR keyClass, DWORD options, REGSAM access,
                    const void* security, PHKEY result, LPDWORD disposition);
// All access. An empty or null sub-key hands back `key` itself, not a new handle.
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);

// A null or empty name is the key's default value. With `data` null the size alone is reported; a
// buffer smaller than the value gives ERROR_MORE_DATA with the needed size in *dataSize.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Refuses (ERROR_ACCESS_DENIED) a key that still has sub-keys. An empty sub-key deletes `key` itself.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes `subKey` with everything below it; with an empty sub-key, everything below `key`.
LONG RegDeleteTree(HKEY key, LPCSTR subKey);

// Name sizes are in characters: on entry the buffer's size including the terminator, on success the
// name's length without it. A name buffer too small gives ERROR_MORE_DATA and leaves it unchanged.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize);
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD keyClassSize, PFILETIME lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
// Lengths of names are in characters without the terminator; of value data in bytes.
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD keyClassSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);
// Syncs to the disk what this process wrote to the key's hive and has not synced yet.
LONG RegFlushKey(HKEY key);

namespace vell {

// Where the hive files live. The override set here wins over $VELLICHORD_REGISTRY, which wins over
// $XDG_CONFIG_HOME/vellichord/registry (default ~/.config/vellichord/registry). An empty path
// removes the override. Open handles follow the directory.
void SetRegistryDirectory(const CString& directory);
CString GetRegistryDirectory();

// Receives one line of text for each damaged hive file found: the file's path, the line and what is
// wrong there. Called outside the registry's lock. Without a hook (an empty one restores that) the
// line goes to the platform log as a warning.
void SetRegistryDiagnosticHook(std::function<void(const CString&)> hook);

// What the user must be told of the registry's files in use, each of which the diagnostic hook heard
// too: a hive refused or damaged, a journal set aside or one that could not be. Each text names the
// file, the cause and what the registry does about it. Takes the notices gathered since the last
// call, so each is shown once; the program shows them at start-up.
std::vector<CString> TakeRegistryNotices();

// Why the last registry write since the last call did not reach its file: the hive file and the
// system's cause, as every failed write of a file is said; empty when every write since landed, or
// when one failed for a reason the notices above tell. Forgets it, so each failure is said once.
CString TakeRegistryWriteFailure();

} // namespace vell
