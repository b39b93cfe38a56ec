#include "platform/base/AsideFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace vell {

namespace {

constexpr int kReserveAttempts = 100;
constexpr std::size_t kSuffixLength = 6;

// Aside files older than this were left by a writer that ended before this program started.
const timespec kProgramStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncDirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Locks the whole of an open file for as long as it stays open, so that other writers see it is in
// use. Locks of the open file, not the process: one process's own writers see each other's too.
bool LockWhole(int fd, short type)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool IsAsideName(const char* name, const std::string& prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0 || std::strlen(name) != prefix.size() + kSuffixLength)
        return false;
    for (const char* digit = name + prefix.size(); *digit; ++digit) {
        if (!std::isxdigit(static_cast<unsigned char>(*digit)))
            return false;
    }
    return true;
}

bool IsOlderThanProgram(const struct stat& status)
{
    return status.st_mtim.tv_sec < kProgramStart.tv_sec
        || (status.st_mtim.tv_sec == kProgramStart.tv_sec && status.st_mtim.tv_nsec < kProgramStart.tv_nsec);
}

// Removes aside files of `target` that a save killed midway left behind: older than this program and
// not locked by a writer still at work. A writer takes its lock right after making its file, so an
// old file without a lock has no writer left.
void RemoveStaleAsideFiles(const std::string& target)
{
    const std::string directory = DirectoryOf(target);
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return;
    // Appended, not concatenated: GCC 12's -Wrestrict misreads "." + name at -O3 (a known false
    // positive of its string concatenation).
    std::string prefix(1, '.');
    prefix += FileNameOf(target);
    prefix += '.';
    while (const dirent* entry = readdir(listing)) {
        if (!IsAsideName(entry->d_name, prefix))
            continue;
        const int fd = openat(dirfd(listing), entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        // A read lock is refused while any writer holds its write lock.
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && IsOlderThanProgram(status) && LockWhole(fd, F_RDLCK))
            unlinkat(dirfd(listing), entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

} // namespace

AsideFile::~AsideFile()
{
    Abandon();
}

AsideFile::Target AsideFile::CheckTarget(const std::string& target, mode_t* permissions)
{
    struct stat status {};
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT ? Target::Missing : Target::Unreachable;
    if (permissions)
        *permissions = status.st_mode & 07777;
    if (S_ISDIR(status.st_mode))
        return Target::Refused;
    // A file refused leaves errno as access set it (EACCES, EROFS, EPERM for an immutable file): the
    // writers pass it on as the cause.
    errno = 0;
    if (access(target.c_str(), W_OK) != 0)
        return Target::Refused;
    return Target::Replaceable;
}

bool AsideFile::MayReplace(const std::string& target)
{
    const Target state = CheckTarget(target);
    return state == Target::Missing || state == Target::Replaceable;
}

bool AsideFile::Reserve(const std::string& target, mode_t mode)
{
    Abandon();
    // Saves killed midway leave their files for ever unless the next save of the target removes them.
    RemoveStaleAsideFiles(target);
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string prefix = DirectoryOf(target) + "/." + FileNameOf(target) + ".";
    for (int attempt = 0; attempt < kReserveAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const std::string candidate = prefix + suffix;
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // A file system without locks still takes the file; only its age then keeps it.
            LockWhole(fd, F_WRLCK);
            m_fd = fd;
            m_path = candidate;
            m_target = target;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AsideFile::Write(const void* bytes, std::size_t size)
{
    const auto* from = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = write(m_fd, from + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool AsideFile::Commit(Permissions permissions, Sync sync)
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    if (sync == Sync::Now && fsync(m_fd) != 0)
        return false;
    struct stat status {};
    if (permissions == Permissions::KeepTarget && stat(m_target.c_str(), &status) == 0)
        fchmod(m_fd, status.st_mode & 07777);
    if (rename(m_path.c_str(), m_target.c_str()) != 0)
        return false;
    // The file is in place: a late close error cannot undo that.
    close(m_fd);
    m_fd = -1;
    m_path.clear();
    if (sync == Sync::Now)
        SyncDirectory(DirectoryOf(m_target));
    return true;
}

void AsideFile::Abandon()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    unlink(m_path.c_str());
    m_fd = -1;
    m_path.clear();
}

} // namespace vell
