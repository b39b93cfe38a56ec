#include "platform/base/AsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace vell {

namespace {

constexpr int kReserveAttempts = 100;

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
    if (S_ISDIR(status.st_mode) || access(target.c_str(), W_OK) != 0)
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
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string prefix = DirectoryOf(target) + "/." + FileNameOf(target) + ".";
    for (int attempt = 0; attempt < kReserveAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const std::string candidate = prefix + suffix;
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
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
