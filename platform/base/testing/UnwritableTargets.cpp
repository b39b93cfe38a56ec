/*
 * Builds four write targets that cannot succeed, one for each failure a user can meet, then checks
 * that a failed write left each of them as it was. MakeUnwritableTargets lays out the fixtures
 * inside the given directory. A test runs its writer against each target, running the full-disk
 * one inside a ScopedFileSizeLimit. TargetLeftAlone then compares what is on disk with what was
 * laid out. PreviousBytes is the content both sides agree on for the full-disk file.
 */
#include "platform/base/testing/UnwritableTargets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace vell::test {

namespace {

// A folder no process may make files in: sysfs takes no new files, from root neither.
std::filesystem::path UnwritableFolder()
{
    return "/sys";
}

std::string Bytes(const std::filesystem::path& path)
{
    // Reads in binary so the comparison with PreviousBytes is byte for byte; a file that cannot be
    // opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

const std::string& PreviousBytes()
{
    // Built once, on the first call; its 4096 bytes are far past the default 16-byte limit of
    // ScopedFileSizeLimit.
    static const std::string bytes(4096, 'p');
    return bytes;
}

std::vector<UnwritableTarget> MakeUnwritableTargets(const std::filesystem::path& directory, const std::string& fileName)
{
    const std::filesystem::path plainFile = directory / "plain-file";
    // This plain file stands as the parent of the "file as folder" target, so any attempt to
    // create that target fails.
    std::ofstream(plainFile) << "a file, not a folder";
    const std::filesystem::path full = directory / "full";
    std::filesystem::create_directories(full);
    // Seeds the full-disk target with the previous content that TargetLeftAlone expects back.
    std::ofstream(full / fileName, std::ios::binary) << PreviousBytes();
    // A name of its own, so that suites side by side never meet there.
    std::random_device random;
    const std::string unwritable = (UnwritableFolder() / (std::to_string(random()) + "-" + fileName)).string();
    // The "missing" folder is never created here.
    const std::string missing = (directory / "missing" / fileName).string();
    return {
        {"read-only folder", unwritable, "Access to the file was denied in '" + unwritable + "'.", false},
        {"missing folder", missing,
         "The folder '" + (directory / "missing").string() + "' does not exist, so '" + missing + "' cannot be reached.",
         false},
        {"file as folder", (plainFile / fileName).string(),
         "The path is invalid in '" + (plainFile / fileName).string() + "'. (Not a directory)", false},
        {"full disk", (full / fileName).string(),
         "The disk is full in '" + (full / fileName).string() + "'. (File too large)", true},
    };
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of ending the
    // process; the old disposition is kept for the destructor.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        throw std::runtime_error("cannot read the file size limit");
    rlimit small = m_previous;
    small.rlim_cur = bytes;
    // Only the soft limit changes and the hard limit stays, so the destructor can raise the soft
    // limit back.
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        throw std::runtime_error("cannot set the file size limit");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    // Restores in the reverse order of setup: the limit first, then the signal's disposition.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_handler);
}

std::string TargetLeftAlone(const UnwritableTarget& target)
{
    const std::filesystem::path path = target.path;
    std::error_code error;
    // A full-disk target must still hold exactly PreviousBytes; any other target must not exist at
    // all.
    if (target.fullDisk) {
        if (Bytes(path) != PreviousBytes())
            return "the previous file was changed: " + std::to_string(std::filesystem::file_size(path, error)) + " bytes";
    } else if (std::filesystem::exists(path, error)) {
        return "a file was left at the target";
    }
    const std::filesystem::path folder = path.parent_path();
    // Among the made targets, the scan runs for the full folder, and for the missing folder only
    // if a write created it; a file's parent here is no directory, and /sys is skipped.
    if (!std::filesystem::is_directory(folder, error) || folder == UnwritableFolder())
        return {};
    // With the error code, a folder that cannot be listed yields no entries; any entry other than
    // the target counts as left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path() != path)
            return "a file was left beside the target: " + entry.path().filename().string();
    }
    return {};
}

} // namespace vell::test
