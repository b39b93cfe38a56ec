#include "platform/base/RegistryStore_p.h"

#include "platform/base/AsideFile.h"
#include "platform/base/CString.h"
#include "platform/base/Log.h"
#include "platform/base/WinError.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <vector>

namespace vell::registry {

namespace {

// What tells one version of a hive file from another without reading it. Every write replaces the
// file (new inode) and gives it a modification time later than the one it replaces, so a reused
// inode number with an equal size still differs here.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::time_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identityOf(const struct stat& status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

struct HiveCache {
    std::string path;
    bool loaded = false;
    bool damaged = false;
    FileIdentity identity;
    Key root;
    // The file at `path` was replaced by this process and not yet synced to the disk.
    bool unflushed = false;
    // Memory for the text of the next write, kept so that writing a large hive does not fault in
    // fresh pages every time.
    std::string text;
};

struct State {
    std::mutex mutex;
    std::string directoryOverride;
    std::function<void(const CString&)> hook;
    HiveCache caches[kHiveCount];
};

void flushAtExit();

State& createState()
{
    State& created = *new State;
    std::atexit(flushAtExit);
    return created;
}

// Never destroyed, so that static objects may still use the registry while the program exits.
State& state()
{
    static State& instance = createState();
    return instance;
}

// Holds the registry's process lock for one call. Diagnostics are delivered only after the lock is
// released, so a hook or a log sink may itself use the registry. Without a hook they go to the log:
// a damaged hive means lost settings, which nobody should have to guess at.
class Session {
public:
    Session() : m_lock(state().mutex) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ~Session()
    {
        const std::function<void(const CString&)> hook = state().hook;
        m_lock.unlock();
        for (const CString& message : m_messages) {
            if (hook)
                hook(message);
            else
                Log(LogLevel::Warning, message);
        }
    }

    void Report(CString message) { m_messages.push_back(std::move(message)); }

private:
    std::unique_lock<std::mutex> m_lock;
    std::vector<CString> m_messages;
};

std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string directoryLocked()
{
    if (!state().directoryOverride.empty())
        return state().directoryOverride;
    if (const char* variable = std::getenv("VELLICHORD_REGISTRY"); variable && *variable)
        return variable;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/vellichord/registry";
    const std::string home = homeDirectory();
    if (home.empty())
        return {};
    return home + "/.config/vellichord/registry";
}

std::string hivePath(const std::string& directory, Hive hive)
{
    return directory + '/' + HiveName(hive) + ".hive";
}

bool syncPath(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Forces a hive file and its entry in the directory to the disk. Whoever replaced the file since
// synced their own version, or will.
LONG flushLocked(HiveCache& cache)
{
    if (!cache.unflushed)
        return ERROR_SUCCESS;
    const bool synced = syncPath(cache.path, 0) || errno == ENOENT;
    const std::size_t slash = cache.path.rfind('/');
    syncPath(slash == std::string::npos ? "." : cache.path.substr(0, slash), O_DIRECTORY);
    if (!synced)
        return ERROR_CANTWRITE;
    cache.unflushed = false;
    return ERROR_SUCCESS;
}

bool isDirectory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Like `mkdir -p`, with every directory it creates private to the user.
bool makeDirectories(const std::string& directory)
{
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
        const std::string parent = directory.substr(0, slash);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return isDirectory(directory);
}

// The exclusive lock every writer of the directory's hives holds, in this process and in others.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& directory)
        : m_fd(open((directory + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            close(m_fd);
            m_fd = -1;
        }
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// A modification time later than the previous version's even when the clock is coarse or was set
// back, so readers in other processes always notice the new version.
timespec nextModificationTime(const FileIdentity& previous)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (!previous.exists)
        return now;
    timespec later{previous.mtimeSeconds, previous.mtimeNanoseconds + 1};
    if (later.tv_nsec == 1000000000L) {
        later.tv_sec += 1;
        later.tv_nsec = 0;
    }
    const bool nowIsLater = now.tv_sec > later.tv_sec || (now.tv_sec == later.tv_sec && now.tv_nsec >= later.tv_nsec);
    return nowIsLater ? now : later;
}

// Writes `text` to a file beside `path` and renames it over `path`, so that a reader sees either
// the old file or the new one, never a part of either. Hives are private to the user whatever the
// umask or the file they replace. Nothing is synced here: flushLocked syncs once for many writes.
bool replaceFile(const std::string& path, const std::string& text, const FileIdentity& previous,
                 FileIdentity& written)
{
    AsideFile aside;
    if (!aside.Reserve(path, 0600))
        return false;
    const int fd = aside.Descriptor();
    const timespec times[2] = {{0, UTIME_NOW}, nextModificationTime(previous)};
    struct stat status {};
    const bool ready = fchmod(fd, 0600) == 0 && aside.Write(text.data(), text.size()) && futimens(fd, times) == 0
                    && fstat(fd, &status) == 0;
    if (!ready || !aside.Commit(AsideFile::Permissions::AsCreated, AsideFile::Sync::Later))
        return false;
    written = identityOf(status);
    return true;
}

CString damageMessage(const std::string& path, const HiveTextError& error)
{
    CString message;
    message.Format("registry hive %s is damaged at line %d: %s; the hive is left unchanged and is not used",
                   path.c_str(), error.line, error.message.c_str());
    return message;
}

// Brings the cached tree of `hive` up to date with its file.
LONG refresh(Session& session, HiveCache& cache, const std::string& path)
{
    if (cache.path != path) {
        // What was written where the registry lived before still goes to the disk.
        flushLocked(cache);
        cache.path = path;
        cache.loaded = false;
        cache.unflushed = false;
    }
    FileIdentity identity;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        identity = identityOf(status);
    else if (errno != ENOENT && errno != ENOTDIR)
        return ERROR_CANTREAD;
    if (cache.loaded && cache.identity == identity)
        return cache.damaged ? ERROR_BADDB : ERROR_SUCCESS;

    cache.loaded = false;
    cache.damaged = false;
    cache.root.Clear();
    std::string text;
    if (identity.exists) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return ERROR_CANTREAD;
        const bool read = fstat(fd, &status) == 0 && readAll(fd, text);
        close(fd);
        if (!read)
            return ERROR_CANTREAD;
        identity = identityOf(status);
    }
    HiveTextError error;
    const bool whole = !identity.exists || ReadHiveText(text, cache.root, error);
    cache.identity = identity;
    cache.loaded = true;
    if (whole)
        return ERROR_SUCCESS;
    cache.damaged = true;
    cache.root.Clear();
    session.Report(damageMessage(path, error));
    return ERROR_BADDB;
}

void flushAtExit()
{
    const Session session;
    for (HiveCache& cache : state().caches)
        flushLocked(cache);
}

} // namespace

const char* HiveName(Hive hive)
{
    switch (hive) {
    case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Hive::CurrentUser: return "HKEY_CURRENT_USER";
    case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    }
    return "";
}

std::string Directory()
{
    const Session session;
    return directoryLocked();
}

void SetDirectoryOverride(std::string directory)
{
    const Session session;
    state().directoryOverride = std::move(directory);
}

void SetDiagnosticHook(std::function<void(const CString&)> hook)
{
    const Session session;
    state().hook = std::move(hook);
}

LONG ReadHive(Hive hive, const std::function<LONG(const Key& root)>& read)
{
    Session session;
    try {
        const std::string directory = directoryLocked();
        if (directory.empty())
            return ERROR_CANTOPEN;
        HiveCache& cache = state().caches[static_cast<int>(hive)];
        const LONG result = refresh(session, cache, hivePath(directory, hive));
        if (result != ERROR_SUCCESS)
            return result;
        return read(cache.root);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LONG WriteHive(Hive hive, const std::function<LONG(Key& root, bool& changed)>& change)
{
    Session session;
    HiveCache& cache = state().caches[static_cast<int>(hive)];
    try {
        const std::string directory = directoryLocked();
        if (directory.empty())
            return ERROR_CANTOPEN;
        if (!makeDirectories(directory))
            return ERROR_CANTWRITE;
        const DirectoryLock lock(directory);
        if (!lock.Held())
            return ERROR_CANTWRITE;
        const std::string path = hivePath(directory, hive);
        const LONG result = refresh(session, cache, path);
        if (result != ERROR_SUCCESS)
            return result;
        bool changed = false;
        const LONG changeResult = change(cache.root, changed);
        if (changeResult != ERROR_SUCCESS || !changed)
            return changeResult;
        FileIdentity written;
        WriteHiveText(cache.root, cache.text);
        if (!replaceFile(path, cache.text, cache.identity, written)) {
            cache.loaded = false;
            return ERROR_CANTWRITE;
        }
        cache.identity = written;
        cache.unflushed = true;
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        // The change may have been half applied; the file still holds the truth.
        cache.loaded = false;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LONG FlushHive(Hive hive)
{
    const Session session;
    return flushLocked(state().caches[static_cast<int>(hive)]);
}

bool HasUnflushedWrites(Hive hive)
{
    const Session session;
    return state().caches[static_cast<int>(hive)].unflushed;
}

} // namespace vell::registry
