// The hive files on disk: where they live, the cache of their parsed trees, and the lock-and-rename
// protocol that keeps them whole when several processes write at once. Internal to the registry.
#pragma once

#include "platform/base/RegistryHive_p.h"

#include <functional>
#include <string>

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

// Runs `change` on the current tree of `hive` under the registry's exclusive file lock and, when it
// succeeds and sets `changed`, replaces the hive file atomically. A change that fails must leave the
// tree as it found it. The new file is not synced to the disk: FlushHive does that, and so does
// the exit of the process.
LONG WriteHive(Hive hive, const std::function<LONG(Key& root, bool& changed)>& change);

// Forces the file of `hive`, when this process replaced it since the last flush, to the disk.
LONG FlushHive(Hive hive);

// Whether this process replaced the file of `hive` since the last flush; for tests.
bool HasUnflushedWrites(Hive hive);

} // namespace vell::registry
