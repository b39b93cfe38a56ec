// Places a file cannot be written to, one of each kind a user meets: a folder nobody may write
// (root included, so a test may run as root), a folder that is not there, a file standing where a
// folder should be, and a full disk (a file size limit, with a previous file at the target). A
// writer pointed at any of them must say which file and why, and leave the target as it was: the
// previous file whole, or no file at all.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace vell::test {

struct UnwritableTarget {
    const char* kind;
    std::string path;
    // Words of the message that give the cause.
    std::string cause;
    // Write under ScopedFileSizeLimit; the target then holds PreviousBytes() beforehand.
    bool fullDisk;
};

// What stands at a full disk's target before the write: more than the limit lets a write reach.
const std::string& PreviousBytes();

// The four targets for a file named `fileName`, made in `directory` (which must exist).
std::vector<UnwritableTarget> MakeUnwritableTargets(const std::filesystem::path& directory, const std::string& fileName);

// Writes fail once a file passes `bytes` for the life of the object (errno EFBIG, SIGXFSZ ignored), as
// on a full disk; the limit and the signal's handling come back at the end.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes = 16);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
};

// Empty when the target is as the write found it (the previous bytes for a full disk, nothing
// otherwise) and no file of the write is left beside it; else what is wrong.
std::string TargetLeftAlone(const UnwritableTarget& target);

} // namespace vell::test
