/*
 * Registers server libraries in the test's registry by running the vregsvr tool once per distinct
 * tool, library list and starting hive contents, then reusing the outcome. RegisterServers reads
 * the current hive files and RegistrationOf looks that snapshot up in a process-wide cache. On a
 * miss, Register copies the snapshot into a temporary registry, runs the tool there for each
 * library and reads back the result. The kept result, or its failure text, then reaches the real
 * registry through WriteRegistry, which holds the directory lock while it deletes and replaces
 * hive files.
 */
#include "testsupport/RegisteredServers.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <tuple>
#include <vector>

namespace vell::test {

namespace {

namespace fs = std::filesystem;

// The hive files and their journals in a registry directory by name, with their contents.
using RegistryFiles = std::map<std::string, std::string>;

bool IsHiveFile(const fs::path& path)
{
    // Only hive files and journals are copied, compared and replaced; the lock file and staged
    // copies are left alone.
    return path.extension() == ".hive" || path.extension() == ".journal";
}

RegistryFiles ReadRegistry(const fs::path& directory)
{
    RegistryFiles files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (!IsHiveFile(entry.path()))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Keyed by file name alone, so the same contents can be written into any directory.
        files.emplace(entry.path().filename().string(), text.str());
    }
    return files;
}

// The lock the registry's writers hold on the directory, for the life of the object.
class DirectoryLock {
public:
    explicit DirectoryLock(const fs::path& directory)
        : m_fd(::open((directory / "registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~DirectoryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int m_fd;
};

// Writes each file under a temporary name and renames it into place, so that it is a new file to
// the registry's readers, as a hive the registry replaces is; removes the hive files `files` lacks.
std::string WriteRegistry(const fs::path& directory, const RegistryFiles& files)
{
    // Held across the deletions and renames, so writers sharing registry.lock never see a
    // half-replaced set.
    const DirectoryLock lock(directory);
    std::vector<fs::path> gone;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (IsHiveFile(entry.path()) && files.count(entry.path().filename().string()) == 0)
            gone.push_back(entry.path());
    }
    for (const fs::path& path : gone)
        fs::remove(path);
    for (const auto& [name, text] : files) {
        // The name ends in .copy, so a leftover from a failed write is never taken for a hive
        // file.
        const fs::path staged = directory / ("." + name + ".copy");
        {
            std::ofstream out(staged, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush())
                return "cannot write " + staged.string();
        }
        std::error_code error;
        fs::permissions(staged, fs::perms::owner_read | fs::perms::owner_write, error);
        if (!error)
            fs::rename(staged, directory / name, error);
        if (error)
            return "cannot replace " + (directory / name).string() + ": " + error.message();
    }
    // Empty text means every file was written.
    return {};
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// What the tool leaves in a registry that held `before`, or why it failed.
struct Registration {
    RegistryFiles after;
    std::string failure;
};

Registration Register(const std::string& vregsvr, const std::vector<std::string>& libraries,
                      const RegistryFiles& before)
{
    const TemporaryDirectory registry("vell-registered-servers");
    Registration registration;
    registration.failure = WriteRegistry(registry.Path(), before);
    if (!registration.failure.empty())
        return registration;
    for (const std::string& library : libraries) {
        const std::string command = "VELLICHORD_REGISTRY=" + Quoted(registry.Path().string()) + " " + Quoted(vregsvr)
            + " " + Quoted(library) + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // A tool killed by a signal counts as failed, as does any non-zero exit.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            registration.failure = "vregsvr failed on " + library;
            return registration;
        }
    }
    registration.after = ReadRegistry(registry.Path());
    return registration;
}

struct RegistrationKey {
    std::vector<std::string> command;
    RegistryFiles before;
    bool operator<(const RegistrationKey& other) const
    {
        return std::tie(command, before) < std::tie(other.command, other.before);
    }
};

// Kept for the life of the process.
const Registration& RegistrationOf(const std::string& vregsvr, const std::vector<std::string>& libraries,
                                   const RegistryFiles& before)
{
    static std::map<RegistrationKey, Registration> registrations;
    // The tool path comes first and library order counts, so registering a then b is a different
    // key from b then a.
    RegistrationKey key{{vregsvr}, before};
    key.command.insert(key.command.end(), libraries.begin(), libraries.end());
    const auto found = registrations.find(key);
    if (found != registrations.end())
        return found->second;
    // Failures are cached too, so a failing set is not retried in this process.
    return registrations.emplace(std::move(key), Register(vregsvr, libraries, before)).first->second;
}

} // namespace

std::string RegisterServers(const std::string& vregsvr, std::initializer_list<std::string> libraries)
{
    const fs::path directory(GetRegistryDirectory().GetString());
    std::error_code error;
    if (!fs::is_directory(directory, error))
        return "the registry " + directory.string() + " is no directory";
    // The current contents are part of the key: the same libraries over different contents run the
    // tool again.
    const Registration& registration = RegistrationOf(vregsvr, libraries, ReadRegistry(directory));
    if (!registration.failure.empty())
        return registration.failure;
    // Replaces the test's hive files with the kept ones, removing any that the tool's result
    // lacks.
    return WriteRegistry(directory, registration.after);
}

} // namespace vell::test
