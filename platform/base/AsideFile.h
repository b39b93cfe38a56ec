// A file written beside its target and renamed over it once whole, so that a write that fails or is
// abandoned leaves the previous file as it was. The file is hidden, in the target's directory (the
// rename stays within one file system) and named uniquely, so writers of the same target never
// share one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vell {

class AsideFile {
public:
    // What stands where a file is to be put.
    enum class Target {
        Missing,
        // A file we may write.
        Replaceable,
        // A directory, or a file we may not write: rename would fail late on the one and replace the
        // other regardless of its protection, so writers refuse both up front.
        Refused,
        // The path cannot be looked at; errno says why.
        Unreachable,
    };
    enum class Permissions {
        // Whatever the file was made with.
        AsCreated,
        // A target being replaced passes its permissions on to the new file.
        KeepTarget,
    };

    AsideFile() = default;
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;
    // Removes the file unless it was committed.
    ~AsideFile();

    // `permissions` receives the target's permission bits when it exists.
    static Target CheckTarget(const std::string& target, mode_t* permissions = nullptr);
    // True when `target` is missing or Replaceable.
    static bool MayReplace(const std::string& target);

    // Makes a new, empty file beside `target`, open for reading and writing, with `mode` filtered
    // by the umask. A file reserved before is removed first. False with errno set when no file can
    // be made (EEXIST when every name tried was taken).
    bool Reserve(const std::string& target, mode_t mode = 0666);
    bool IsReserved() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    // Writes all of `bytes` at the descriptor's position; false with errno set otherwise.
    bool Write(const void* bytes, std::size_t size);

    enum class Sync {
        // The file and its new name are on the disk when Commit returns.
        Now,
        // Every reader sees the whole new file at once, but after a power failure the old one or an
        // empty one may stand there instead; for writers that sync at a later point of their own.
        Later,
    };

    // Renames the file over the target, with the file forced to the disk before and the directory
    // after when `sync` says so. False with errno set when that fails: the file then stays reserved,
    // for another try or for Abandon.
    bool Commit(Permissions permissions, Sync sync = Sync::Now);
    // Closes and removes the file; nothing when none is reserved.
    void Abandon();

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_target;
};

} // namespace vell
