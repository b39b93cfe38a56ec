// The hive files on disk: where they live, the cache of their parsed trees, the journal beside each
// hive that takes every write, and the lock that orders writers of several processes. Internal to the
// registry.
#pragma once

#include "platform/base/RegistryHive_p.h"

#include <functional>
#include <string>
#include <vector>

class CString;

namespace vell::registry {

enum class Hive { LocalMachine, CurrentUser, ClassesRoot };
inline constexpr int kHiveCount = 3;

const char* HiveName(Hive hive);

// Effective directory: the override, else $VELLICHORD_REGISTRY, else the per-user configuration
// directory.
std::string Directory();
void SetDirectoryOverride(std::string directory);
void SetDiagnosticHook(std::function<void(const CString&)> hook);

// Runs `read` on the current tree of `hive` and returns its result, or the error that kept the
// hive from being read (ERROR_BADDB for a damaged file).
LONG ReadHive(Hive hive, const std::function<LONG(const Key& root)>& read);

// Runs `plan` on the current tree of `hive` under the registry's exclusive file lock; when it
// succeeds, the changes it lists are applied to the tree and appended to the hive's journal as one
// record, which every reader of the hive applies from then on. Not synced to the disk: FlushHive
// does that, and so does the exit of the process.
LONG WriteHive(Hive hive, const std::function<LONG(const Key& root, std::vector<Change>& changes)>& plan);

// The hive file of the last write since the last call that did not land (ERROR_CANTWRITE) and the
// errno of the call that failed; an empty file when every write landed. Forgets it.
void TakeWriteFailure(std::string& file, int& osError);

// Folds the journal of `hive` into its file, synced to the disk, when this process wrote to the hive
// since the last flush.
LONG FlushHive(Hive hive);

// What the user is to hear of the files of the registry directory in use: hives and journals refused
// or damaged, each said once. Forgets every notice, of other directories too.
std::vector<CString> TakeNotices();

// Whether this process wrote to `hive` since the last flush; for tests.
bool HasUnflushedWrites(Hive hive);

// For tests: runs under the registry's process lock each time a hive file has been read afresh, while
// it is still open and before its journal is read. It must not call the registry.
void SetReadHook(std::function<void(const std::string& hivePath)> hook);

} // namespace vell::registry
