#include "platform/base/RegistryStore_p.h"

#include "platform/base/AsideFile.h"
#include "platform/base/CString.h"
#include "platform/base/Log.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/WinError.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <vector>

namespace vell::registry {

namespace {

// What tells one version of a hive file from another without reading it. Every fold replaces the
// file and every write to its journal moves its modification time on, each time later than the one
// before, so a later version never has the identity of an earlier one, even where the file system
// gives it the inode number the earlier one freed. For that same reason the device, inode and size
// alone (sameFile) name one file only while it is held open.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::time_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The same file, whatever was appended to its journal since.
bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size;
}

FileIdentity identityOf(const struct stat& status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// Where the cached tree stands with the journal beside its hive file.
enum class JournalState {
    // No journal file.
    None,
    // A journal continuing the hive; its records up to `journalEnd` are in the tree.
    Current,
    // A journal whose header is not whole yet: its writer is still at it, or died at it.
    Unfinished,
    // A journal that continues another version of the hive: its writes were folded into the hive
    // by a process that died before removing it, or it was left beside a hive put there by hand.
    Spent,
};

// A journal past this size is folded into its hive at the write that took it there.
constexpr off_t kJournalFoldSize = 1 << 20;

struct HiveCache {
    std::string path;
    std::string journalPath;
    bool loaded = false;
    bool damaged = false;
    FileIdentity identity;
    // The size and digest of the hive text the tree was read from, which a new journal names.
    JournalBase base;
    Key root;
    JournalState journal = JournalState::None;
    FileIdentity journalIdentity;
    // The number in the header of the journal the tree follows.
    std::uint64_t journalId = 0;
    // Where the last whole record of the journal ends.
    off_t journalEnd = 0;
    // The journal file this process last wrote to, kept open for the next write, and which file it
    // is: while it is open no other file can take its inode number, so a journal at the path with
    // the same device and inode is this very file.
    int journalFd = -1;
    dev_t journalFdDevice = 0;
    ino_t journalFdInode = 0;
    // The hive's file system keeps modification times exactly as they are set, so that a time set
    // need not be read back.
    bool exactTimes = false;
    // The hive as this process left it when it last released the directory lock, if it knows.
    bool leftKnown = false;
    FileIdentity left;
    // This process wrote to the hive since its writes were last folded into the hive and synced.
    bool unflushed = false;
    // Memory for the text of the next fold and for journal reads and records, kept so that large
    // hives and bursts of writes do not fault in fresh pages every time.
    std::string text;
    std::string bytes;
};

// The directory lock's file, kept open between calls so that a burst of writes pays only for taking
// and releasing the lock.
struct LockFile {
    std::string directory;
    int fd = -1;
};

// What the user is told of a refused or damaged file, and the registry directory it lies in.
struct Notice {
    std::string directory;
    CString text;
};

struct State {
    std::mutex mutex;
    LockFile lockFile;
    std::string directoryOverride;
    std::function<void(const CString&)> hook;
    std::function<void(const std::string&)> readHook;
    HiveCache caches[kHiveCount];
    // The files whose refusal was said this session: a file refused on every call is said once.
    std::set<std::string> refusalsSaid;
    // Said, and waiting for the program to show them to the user.
    std::vector<Notice> notices;
    // The hive file of the last write that did not land, and the system's cause; kept until taken.
    std::string failedWrite;
    int failedWriteError = 0;
};

void flushAtExit();
void forgetInheritedFiles();

State& createState()
{
    State& created = *new State;
    std::atexit(flushAtExit);
    pthread_atfork(nullptr, nullptr, forgetInheritedFiles);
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

    // Reports `message` about `file` and keeps it for the user, unless this session said one of
    // that file already.
    void ReportOnce(const std::string& file, CString message)
    {
        if (!state().refusalsSaid.insert(file).second)
            return;
        Tell(file, message);
        Report(std::move(message));
    }

    // Keeps `message` about `file` for the program to show the user.
    void Tell(const std::string& file, const CString& message)
    {
        const std::size_t slash = file.rfind('/');
        state().notices.push_back({slash == std::string::npos ? "." : file.substr(0, slash), message});
    }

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

// The journal of the hive file at `hivePath`, beside it.
std::string journalPathOf(const std::string& hivePath)
{
    return hivePath.substr(0, hivePath.size() - std::string_view(".hive").size()) + ".journal";
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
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
    if (isDirectory(directory))
        return true;
    // A file where the directory should be: that, not the EEXIST of mkdir, is why nothing lands.
    errno = ENOTDIR;
    return false;
}

// No other writer finished a write to the hive since this process last released the directory lock.
bool asLeft(const HiveCache& cache)
{
    return cache.leftKnown && cache.loaded && cache.identity == cache.left;
}

void closeFile(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The exclusive lock every writer of the directory's hives holds, in this process and in others,
// taken for work on the hive of `cache`.
class DirectoryLock {
public:
    enum class Create { No, Directories };

    // With Create::Directories the directory and its parents are made when the lock file cannot be
    // opened: trying to make them on every write would cost a writer more than the write.
    DirectoryLock(const std::string& directory, HiveCache& cache, Create create = Create::No)
        : m_cache(cache), m_create(create)
    {
        LockFile& file = state().lockFile;
        if (file.directory != directory)
            closeFile(file.fd);
        m_reused = file.fd >= 0;
        take(directory);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock()
    {
        if (!m_held)
            return;
        m_cache.leftKnown = m_cache.loaded;
        m_cache.left = m_cache.identity;
        flock(state().lockFile.fd, LOCK_UN);
    }

    bool Held() const { return m_held; }

    // A lock taken on a file kept from an earlier call is only sure to exclude other writers while
    // the hive is as this process left it: once someone else changed it, the lock file may have
    // been removed and made anew, and other processes lock the new one.
    bool NeedsRenewal() const { return m_held && m_reused && !asLeft(m_cache); }

    // Takes the lock again on the file at the path now.
    bool Renew()
    {
        LockFile& file = state().lockFile;
        const std::string directory = file.directory;
        closeFile(file.fd);
        m_reused = false;
        take(directory);
        return m_held;
    }

private:
    // Locks the kept lock file, or else the one at the path, opened and kept.
    void take(const std::string& directory)
    {
        LockFile& file = state().lockFile;
        if (file.fd < 0) {
            const std::string path = directory + "/registry.lock";
            file.directory = directory;
            file.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (file.fd < 0 && m_create == Create::Directories && makeDirectories(directory))
                file.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        }
        m_held = file.fd >= 0 && lockExclusive(file.fd);
        if (!m_held)
            closeFile(file.fd);
    }

    HiveCache& m_cache;
    Create m_create;
    bool m_held = false;
    bool m_reused = false;
};

// Hives and journals hold settings and server registrations: a few hundred kilobytes in years of
// use. Anything beyond this is not a hive, or one that no reader should take in.
constexpr ULONGLONG kMaxHiveBytes = 64ULL << 20;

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
// the old file or the new one, never a part of either, and syncs both to the disk. Hives are private
// to the user whatever the umask or the file they replace.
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
    if (!ready || !aside.Commit(AsideFile::Permissions::AsCreated, AsideFile::Sync::Now))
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

// Writes all of `bytes` at `offset`.
bool writeAt(int fd, const std::string& bytes, off_t offset)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Reads up to `size` bytes at `offset` into `bytes`; fewer where the file ends sooner.
bool readAt(int fd, std::string& bytes, std::size_t size, off_t offset)
{
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return true;
}

// The number a new journal's header carries. It need not be secret, only differ from that of every
// journal a reader of the same path may still follow.
std::uint64_t newJournalId()
{
    std::uint64_t id = 0;
    if (getrandom(&id, sizeof id, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof id))
        return id;
    static std::uint64_t drawn = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t seed[] = {static_cast<std::uint64_t>(now.tv_sec), static_cast<std::uint64_t>(now.tv_nsec),
                                  static_cast<std::uint64_t>(getpid()), ++drawn};
    return Digest(std::string_view(reinterpret_cast<const char*>(seed), sizeof seed));
}

// Keeps a file open, and so keeps its inode number from being given to a file made after it is removed.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { Reset(-1); }

    void Reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

// Reads the hive file afresh into the cached tree, with no journal applied yet. The file stays open
// in `held`: while it is, no other file can take its inode number, so a later stat of the path that
// finds the same device, inode and size has found this very file.
LONG readHiveFile(Session& session, HiveCache& cache, FileIdentity identity, OpenFile& held)
{
    cache.loaded = false;
    cache.damaged = false;
    cache.root.Clear();
    cache.journal = JournalState::None;
    cache.journalIdentity = {};
    cache.journalId = 0;
    cache.journalEnd = 0;
    closeFile(cache.journalFd);
    cache.text.clear();
    if (identity.exists) {
        OutsideFileError refusal;
        held.Reset(OpenOutsideDescriptor(cache.path.c_str(), kMaxHiveBytes, &refusal));
        const int fd = held.Descriptor();
        if (fd < 0) {
            session.ReportOnce(cache.path, refusal.GetErrorMessage()
                                               + " The settings it holds are not used, and no setting can be saved, "
                                                 "until it is moved away.");
            return ERROR_CANTREAD;
        }
        struct stat status {};
        const bool read = fstat(fd, &status) == 0 && ReadToEnd(fd, kMaxHiveBytes, cache.text);
        if (!read)
            return ERROR_CANTREAD;
        identity = identityOf(status);
    }
    HiveTextError error;
    const bool whole = !identity.exists || ReadHiveText(cache.text, cache.root, error);
    cache.identity = identity;
    cache.base = BaseOf(cache.text);
    cache.loaded = true;
    if (whole)
        return ERROR_SUCCESS;
    cache.damaged = true;
    cache.root.Clear();
    const CString message = damageMessage(cache.path, error);
    session.Tell(cache.path, message);
    session.Report(message);
    return ERROR_BADDB;
}

enum class JournalRead {
    // The journal is as the tree last followed it.
    Unchanged,
    // The new whole records are applied.
    Followed,
    // The journal is not the one the tree follows: removed, replaced, cut below what was read, or
    // continuing another version of the hive.
    Foreign,
    // The journal at the path is no file the registry can read: a folder, a pipe, a device, one too
    // large to be a journal, or one that fails its read. Nothing of it can ever be applied.
    Refused,
    // Reading it failed for want of resources; it may be read later.
    Failed,
};

// A journal refused by followJournal: why, and which file it was.
struct JournalRefusal {
    CString text;
    dev_t device = 0;
    ino_t inode = 0;
};

// Errors of the moment, after which the same file may well be read.
bool isPassing(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR || error == EAGAIN
        || error == ENOBUFS;
}

// Sorts a failed open or read of the journal: refused for good, or failed for now.
JournalRead refuseJournal(const HiveCache& cache, int error, CString text, JournalRefusal& refusal)
{
    if (isPassing(error))
        return JournalRead::Failed;
    struct stat status {};
    // The path itself, a link included, is what is set aside.
    if (lstat(cache.journalPath.c_str(), &status) != 0)
        return errno == ENOENT ? JournalRead::Foreign : JournalRead::Failed;
    refusal = {std::move(text), status.st_dev, status.st_ino};
    return JournalRead::Refused;
}

// Applies the records the journal gained since the tree last followed it. A record cut short or
// failing its digest ends what is read: its writer has not finished it, or never will.
JournalRead followJournal(HiveCache& cache, JournalRefusal& refusal)
{
    struct stat status {};
    if (stat(cache.journalPath.c_str(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return JournalRead::Failed;
        return cache.journal == JournalState::None ? JournalRead::Unchanged : JournalRead::Foreign;
    }
    FileIdentity identity = identityOf(status);
    if (cache.journal != JournalState::None) {
        if (identity.device != cache.journalIdentity.device || identity.inode != cache.journalIdentity.inode)
            return JournalRead::Foreign;
        const bool allRead = cache.journal != JournalState::Current || identity.size == cache.journalEnd;
        if (identity == cache.journalIdentity && allRead)
            return JournalRead::Unchanged;
        if (cache.journal == JournalState::Spent || identity.size < cache.journalEnd)
            return JournalRead::Foreign;
    }
    OutsideFileError refused;
    const int fd = OpenOutsideDescriptor(cache.journalPath.c_str(), kMaxHiveBytes, &refused);
    if (fd < 0) {
        const int openError = errno;
        return openError == ENOENT ? JournalRead::Foreign
                                   : refuseJournal(cache, openError, refused.GetErrorMessage(), refusal);
    }
    const off_t from = cache.journal == JournalState::Current ? cache.journalEnd : 0;
    // Where the tree follows the journal already, its header is read again: a journal started after
    // it was removed may have the same inode number and have grown to the same size, and only the
    // number in its header tells.
    bool sameJournal = true;
    cache.bytes.clear();
    bool read = fstat(fd, &status) == 0;
    if (read && from > 0) {
        JournalBase base;
        std::uint64_t id = 0;
        read = readAt(fd, cache.bytes, kJournalHeaderSize, 0);
        sameJournal = read && ReadJournalHeader(cache.bytes, base, id) && base == cache.base && id == cache.journalId;
        cache.bytes.clear();
    }
    read = read && lseek(fd, from, SEEK_SET) == from && ReadToEnd(fd, kMaxHiveBytes, cache.bytes);
    const int readError = errno;
    close(fd);
    if (!read) {
        const CString cause = readError == EFBIG ? CString("is larger than any journal")
                                                 : CString("cannot be read (") + std::strerror(readError) + ")";
        return refuseJournal(cache, readError, OutsideFileText(cache.journalPath.c_str(), cause), refusal);
    }
    identity = identityOf(status);
    if (!sameJournal
        || (cache.journal != JournalState::None
            && (identity.device != cache.journalIdentity.device || identity.inode != cache.journalIdentity.inode)))
        return JournalRead::Foreign;
    cache.journalIdentity = identity;

    std::string_view bytes = cache.bytes;
    off_t end = from;
    if (cache.journal != JournalState::Current) {
        JournalBase base;
        std::uint64_t id = 0;
        if (!ReadJournalHeader(bytes, base, id)) {
            if (bytes.size() >= kJournalHeaderSize)
                return JournalRead::Foreign;
            cache.journal = JournalState::Unfinished;
            cache.journalEnd = 0;
            return JournalRead::Followed;
        }
        if (base != cache.base)
            return JournalRead::Foreign;
        cache.journal = JournalState::Current;
        cache.journalId = id;
        bytes.remove_prefix(kJournalHeaderSize);
        end = static_cast<off_t>(kJournalHeaderSize);
    }
    std::vector<Change> changes;
    while (const std::size_t size = ReadJournalRecord(bytes, changes)) {
        for (const Change& change : changes)
            ApplyChange(cache.root, change);
        bytes.remove_prefix(size);
        end += static_cast<off_t>(size);
    }
    cache.journalEnd = end;
    return JournalRead::Followed;
}

// Renames `from` to `to` unless something stands at `to`; 0, or the errno value. Where the file
// system cannot rename on that condition, the directory lock keeps other writers from making `to`
// between the look and the rename.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    struct stat status {};
    if (lstat(to.c_str(), &status) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Renames a journal nothing can be read from to a name of its own beside it, never over another
// file, so that the hive is used alone and the next write starts a fresh journal; the file itself is
// kept for whoever wants to look at it. Under the directory lock, taken here unless the caller
// holds it, so that no writer's fresh journal is moved in its place. True when the journal at the
// path is no longer the one refused; the tree must then be read again.
bool setAsideJournal(Session& session, HiveCache& cache, const JournalRefusal& refusal, bool locked)
{
    cache.loaded = false;
    std::optional<DirectoryLock> lock;
    if (!locked) {
        lock.emplace(directoryOf(cache.path), cache);
        if (lock->NeedsRenewal())
            lock->Renew();
    }
    struct stat status {};
    if (lstat(cache.journalPath.c_str(), &status) != 0 || status.st_dev != refusal.device
        || status.st_ino != refusal.inode)
        return true;
    int error = 0;
    std::string aside;
    if (lock && !lock->Held()) {
        error = EAGAIN;
    } else {
        for (int attempt = 1; attempt <= 100; ++attempt) {
            aside = cache.journalPath + ".refused";
            if (attempt > 1)
                aside.append("-").append(std::to_string(attempt));
            error = renameNoReplace(cache.journalPath, aside);
            if (error != EEXIST)
                break;
        }
    }
    if (error != 0) {
        CString message = refusal.text;
        message.AppendFormat(" It could not be renamed (%s), so no setting in '%s' can be read or saved until it "
                             "is moved away.",
                             std::strerror(error), cache.path.c_str());
        session.ReportOnce(cache.journalPath, message);
        return false;
    }
    closeFile(cache.journalFd);
    CString message = refusal.text;
    message.AppendFormat(" It was renamed to '%s'; settings are read from '%s' alone, and the next change of a "
                         "setting starts a new journal.",
                         aside.c_str(), cache.path.c_str());
    // Said each time: every journal set aside is a file of its own the user may look for.
    session.Tell(cache.journalPath, message);
    session.Report(message);
    return true;
}

// Brings the cached tree up to date with the hive file at `cache.path` and its journal. `locked`:
// the caller holds the directory lock.
LONG load(Session& session, HiveCache& cache, bool locked)
{
    for (;;) {
        FileIdentity identity;
        struct stat status {};
        if (stat(cache.path.c_str(), &status) == 0)
            identity = identityOf(status);
        else if (errno != ENOENT && errno != ENOTDIR)
            return ERROR_CANTREAD;
        if (cache.loaded && cache.identity == identity)
            return cache.damaged ? ERROR_BADDB : ERROR_SUCCESS;
        // Only a newer modification time: another process added to the journal, or the file was
        // edited in place.
        const bool appended = cache.loaded && !cache.damaged && identity.exists && sameFile(identity, cache.identity);
        OpenFile hive;
        if (!appended) {
            if (const LONG result = readHiveFile(session, cache, identity, hive))
                return result;
            if (state().readHook)
                state().readHook(cache.path);
        }
        JournalRefusal refusal;
        const JournalRead read = followJournal(cache, refusal);
        if (read == JournalRead::Refused) {
            if (setAsideJournal(session, cache, refusal, locked))
                continue;
            return ERROR_CANTREAD;
        }
        if (read == JournalRead::Failed) {
            cache.loaded = false;
            return ERROR_CANTREAD;
        }
        // A fold between reading the hive and reading the journal pairs a hive with a journal that
        // does not continue it; the hive tells, as every fold replaces it, and the file read is still
        // open, so that its replacement cannot have its inode number. Where only the journal was read,
        // the number in its header has told whether it is still the one the tree follows.
        FileIdentity after;
        if (stat(cache.path.c_str(), &status) == 0)
            after = identityOf(status);
        if (!sameFile(after, cache.identity) || (appended && read != JournalRead::Followed)) {
            cache.loaded = false;
            continue;
        }
        if (read == JournalRead::Foreign) {
            // The hive stood still from before the journal was opened until after it was read, so
            // the journal continues some other version of it: its writes are in no file we use.
            cache.journal = JournalState::Spent;
        }
        // The time from before the journal was read: records added since make it newer again.
        if (appended)
            cache.identity = identity;
        return ERROR_SUCCESS;
    }
}

// Brings the cached tree up to date under the directory lock.
LONG loadLocked(Session& session, HiveCache& cache, DirectoryLock& lock)
{
    const LONG result = load(session, cache, true);
    if (!lock.NeedsRenewal())
        return result;
    if (!lock.Renew())
        return ERROR_CANTWRITE;
    return load(session, cache, true);
}

// Writes the tree into the hive file, synced.
bool writeHiveFile(HiveCache& cache)
{
    FileIdentity written;
    WriteHiveText(cache.root, cache.text);
    if (!replaceFile(cache.path, cache.text, cache.identity, written))
        return false;
    cache.identity = written;
    cache.base = BaseOf(cache.text);
    return true;
}

void removeJournal(HiveCache& cache)
{
    // Left behind, it continues the hive no longer and is passed over.
    if (cache.journal != JournalState::None)
        unlink(cache.journalPath.c_str());
    cache.journal = JournalState::None;
    cache.journalIdentity = {};
    cache.journalId = 0;
    cache.journalEnd = 0;
    closeFile(cache.journalFd);
}

// Writes the tree into the hive file, synced, and then removes the journal whose records it now
// holds. A crash between the two leaves a journal that no longer continues the hive, so its writes
// are neither lost nor applied twice. Needs the directory lock and a tree up to date.
LONG fold(HiveCache& cache)
{
    if (cache.journal == JournalState::None)
        return ERROR_SUCCESS;
    if (cache.journal == JournalState::Current && cache.journalEnd > static_cast<off_t>(kJournalHeaderSize)
        && !writeHiveFile(cache))
        return ERROR_CANTWRITE;
    removeJournal(cache);
    return ERROR_SUCCESS;
}

// Folds the journal of the cached hive when this process wrote to it since the last fold, so that its
// writes are in the hive file on the disk.
LONG flushLocked(Session& session, HiveCache& cache)
{
    if (!cache.unflushed)
        return ERROR_SUCCESS;
    DirectoryLock lock(directoryOf(cache.path), cache);
    if (!lock.Held())
        return ERROR_CANTWRITE;
    if (const LONG result = loadLocked(session, cache, lock))
        return result;
    const LONG result = fold(cache);
    if (result == ERROR_SUCCESS)
        cache.unflushed = false;
    return result;
}

// Points the cache at the hive file at `path`.
void usePath(Session& session, HiveCache& cache, const std::string& path)
{
    if (cache.path == path)
        return;
    // What was written where the registry lived before still goes to the disk.
    flushLocked(session, cache);
    cache.path = path;
    cache.journalPath = journalPathOf(path);
    cache.loaded = false;
    cache.unflushed = false;
    closeFile(cache.journalFd);
    cache.exactTimes = false;
    cache.leftKnown = false;
}

// Opens the journal the tree follows for writing, unless the file kept from this process's last
// write is still that journal. True when it is.
bool openJournal(HiveCache& cache)
{
    const bool kept = cache.journalFd >= 0 && cache.journalFdDevice == cache.journalIdentity.device
                   && cache.journalFdInode == cache.journalIdentity.inode;
    if (kept)
        return true;
    closeFile(cache.journalFd);
    cache.journalFd = open(cache.journalPath.c_str(), O_WRONLY | O_CLOEXEC);
    return false;
}

// Appends the record of `changes`, already applied to the tree, to the journal; starts a journal
// when the hive has none that continues it. One write, not synced: a process that dies after it
// loses nothing, and a power failure before the next fold may take it back.
bool appendToJournal(HiveCache& cache, const std::vector<Change>& changes)
{
    std::string& bytes = cache.bytes;
    bytes.clear();
    const bool append = cache.journal == JournalState::Current;
    const std::uint64_t id = append ? cache.journalId : newJournalId();
    if (!append)
        AppendJournalHeader(bytes, cache.base, id);
    AppendJournalRecord(bytes, changes);
    // Where the hive is as this process left it, no other writer finished a write since, so the
    // journal it kept ends where its last record does. A writer that died in its write may have
    // left a tail past that: the new record covers it, and what is left of it fails the digest of
    // a record, so readers stop there as they stop at any torn tail.
    bool endKnown = false;
    if (append) {
        endKnown = openJournal(cache) && asLeft(cache);
    } else {
        closeFile(cache.journalFd);
        if (unlink(cache.journalPath.c_str()) != 0 && errno != ENOENT)
            return false;
        cache.journalFd = open(cache.journalPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (cache.journalFd >= 0)
            fchmod(cache.journalFd, 0600);
    }
    const int fd = cache.journalFd;
    if (fd < 0)
        return false;
    const off_t at = append ? cache.journalEnd : 0;
    struct stat status {};
    // What lies past the last whole record is a write that never finished; the new record replaces it.
    const bool cut = endKnown || (fstat(fd, &status) == 0 && (status.st_size == at || ftruncate(fd, at) == 0));
    const bool written = cut && writeAt(fd, bytes, at);
    if (!written) {
        const int cause = errno;
        if (append)
            (void)ftruncate(fd, at);
        else
            unlink(cache.journalPath.c_str());
        closeFile(cache.journalFd);
        errno = cause;
        return false;
    }
    cache.journal = JournalState::Current;
    // The modification time is one from before the write, so that a reader of this process that
    // finds the journal changed reads its header again rather than trust it unchanged.
    if (!endKnown) {
        cache.journalIdentity = identityOf(status);
        cache.journalFdDevice = status.st_dev;
        cache.journalFdInode = status.st_ino;
    }
    cache.journalIdentity.size = at + static_cast<off_t>(bytes.size());
    cache.journalId = id;
    cache.journalEnd = cache.journalIdentity.size;
    return true;
}

// Moves the modification time of the hive file on, so that readers of other processes look at the
// journal. False when the hive has no file or its time did not move: a file system that keeps
// coarse times may round the new one back to the old. Where the first time set reads back exactly,
// later ones are trusted to.
bool announceAppend(HiveCache& cache)
{
    if (!cache.identity.exists)
        return false;
    const timespec time = nextModificationTime(cache.identity);
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    if (utimensat(AT_FDCWD, cache.path.c_str(), times, 0) != 0)
        return false;
    FileIdentity moved = cache.identity;
    moved.mtimeSeconds = time.tv_sec;
    moved.mtimeNanoseconds = time.tv_nsec;
    if (!cache.exactTimes) {
        struct stat status {};
        if (stat(cache.path.c_str(), &status) != 0)
            return false;
        const FileIdentity stored = identityOf(status);
        if (!sameFile(stored, cache.identity) || stored == cache.identity)
            return false;
        cache.exactTimes = stored == moved;
        moved = stored;
    }
    cache.identity = moved;
    return true;
}

void flushAtExit()
{
    Session session;
    for (HiveCache& cache : state().caches)
        flushLocked(session, cache);
}

// A child shares the open files of its parent, and with them the parent's hold on the directory
// lock: it must open its own.
void forgetInheritedFiles()
{
    State& shared = state();
    closeFile(shared.lockFile.fd);
    for (HiveCache& cache : shared.caches)
        closeFile(cache.journalFd);
}

// Works on the hive's cache inside a session. Out of memory, the cache may hold a half-made tree or a
// half-applied change, so it is loaded again next time: the files still hold the truth.
template <typename Work>
LONG withHiveCache(Hive hive, Work work)
{
    Session session;
    HiveCache& cache = state().caches[static_cast<int>(hive)];
    try {
        return work(session, cache);
    } catch (const std::bad_alloc&) {
        cache.loaded = false;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// Points the cache at the hive's file in the session's directory; the directory, empty when there
// is none (and the cache is left as it was).
std::string useHiveFile(Session& session, HiveCache& cache, Hive hive)
{
    std::string directory = directoryLocked();
    if (!directory.empty())
        usePath(session, cache, hivePath(directory, hive));
    return directory;
}

// Writes the changes `plan` lists into the hive of `cache` (WriteHive).
LONG writeLocked(Session& session, HiveCache& cache, Hive hive,
                 const std::function<LONG(const Key& root, std::vector<Change>& changes)>& plan)
{
    const std::string directory = useHiveFile(session, cache, hive);
    if (directory.empty())
        return ERROR_CANTOPEN;
    DirectoryLock lock(directory, cache, DirectoryLock::Create::Directories);
    if (!lock.Held())
        return ERROR_CANTWRITE;
    if (const LONG result = loadLocked(session, cache, lock))
        return result;
    std::vector<Change> changes;
    const LONG planned = plan(cache.root, changes);
    if (planned != ERROR_SUCCESS || changes.empty())
        return planned;
    for (const Change& change : changes)
        ApplyChange(cache.root, change);
    // A hive with no file gets one at once, which readers notice; a journal beside no file
    // would go unnoticed.
    if (!cache.identity.exists) {
        if (!writeHiveFile(cache)) {
            cache.loaded = false;
            return ERROR_CANTWRITE;
        }
        removeJournal(cache);
        cache.unflushed = false;
        return ERROR_SUCCESS;
    }
    if (!appendToJournal(cache, changes)) {
        // The tree holds a change that no file does.
        cache.loaded = false;
        return ERROR_CANTWRITE;
    }
    cache.unflushed = true;
    // Readers look at the hive file alone until it tells them to look at the journal. A journal
    // too long to replay cheaply is folded instead, which readers notice too.
    if (cache.journalEnd <= kJournalFoldSize && announceAppend(cache))
        return ERROR_SUCCESS;
    if (fold(cache) == ERROR_SUCCESS)
        cache.unflushed = false;
    else if (!announceAppend(cache))
        return ERROR_CANTWRITE;
    return ERROR_SUCCESS;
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
    return withHiveCache(hive, [&](Session& session, HiveCache& cache) {
        const std::string directory = useHiveFile(session, cache, hive);
        if (directory.empty())
            return ERROR_CANTOPEN;
        if (const LONG result = load(session, cache, false))
            return result;
        return read(cache.root);
    });
}

LONG WriteHive(Hive hive, const std::function<LONG(const Key& root, std::vector<Change>& changes)>& plan)
{
    return withHiveCache(hive, [&](Session& session, HiveCache& cache) -> LONG {
        const LONG result = writeLocked(session, cache, hive, plan);
        // errno still holds the system's answer to the call that failed: nothing since has failed.
        if (result == ERROR_CANTWRITE) {
            state().failedWrite = cache.path;
            state().failedWriteError = errno;
        }
        return result;
    });
}

void TakeWriteFailure(std::string& file, int& osError)
{
    const Session session;
    file = std::move(state().failedWrite);
    osError = state().failedWriteError;
    state().failedWrite.clear();
    state().failedWriteError = 0;
}

LONG FlushHive(Hive hive)
{
    return withHiveCache(hive, [](Session& session, HiveCache& cache) { return flushLocked(session, cache); });
}

bool HasUnflushedWrites(Hive hive)
{
    const Session session;
    return state().caches[static_cast<int>(hive)].unflushed;
}

std::vector<CString> TakeNotices()
{
    const Session session;
    const std::string directory = directoryLocked();
    std::vector<CString> taken;
    for (const Notice& notice : state().notices) {
        if (notice.directory == directory)
            taken.push_back(notice.text);
    }
    state().notices.clear();
    return taken;
}

void SetReadHook(std::function<void(const std::string& hivePath)> hook)
{
    const Session session;
    state().readHook = std::move(hook);
}

} // namespace vell::registry
