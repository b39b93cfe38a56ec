/*
 * Puts a file in place by writing it beside its target and renaming it over the target, either
 * from a block of bytes or through a storing archive. Both writers ask TargetRefusal first, then
 * reserve an AsideFile, fill it and commit it. Each refusal or failure becomes an exception that
 * names the target. On any early return the AsideFile destructor removes the partial file.
 */
#include "platform/base/ArchiveSave.h"

#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <sys/stat.h>

#include <cerrno>

namespace vell {

int TargetRefusal(const std::string& target)
{
    switch (AsideFile::CheckTarget(target)) {
    case AsideFile::Target::Missing:
    case AsideFile::Target::Replaceable:
        return 0;
    case AsideFile::Target::Refused: {
        // The system's own answer: a read-only file system or an immutable file is not a matter
        // of permissions, and the user fixes each differently.
        const int refusal = errno;
        // CheckTarget refuses a directory before it calls access, so errno says nothing there;
        // stat tells a folder apart from a protected file.
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return EISDIR;
        // Falls back to EACCES when no errno was left behind.
        return refusal != 0 ? refusal : EACCES;
    }
    case AsideFile::Target::Unreachable:
        return errno;
    }
    return 0;
}

OwnedException<CFileException> FileWriteError(const std::string& target, int osError)
{
    return OwnedException<CFileException>(
        new CFileException(CauseOfOpenError(osError, CString(target)), osError, CString(target)));
}

CString WithFileCause(const char* text, const CString& cause)
{
    return cause.IsEmpty() ? CString(text) : CString(text) + "\n" + cause;
}

OwnedException<CFileException> WriteThroughAsideFile(const std::string& target, AsideFile::Permissions permissions,
                                                     const void* bytes, std::size_t size)
{
    if (const int refused = TargetRefusal(target))
        return FileWriteError(target, refused);
    AsideFile aside;
    // Each failing step leaves its own errno, which becomes the cause.
    if (!aside.Reserve(target) || !aside.Write(bytes, size) || !aside.Commit(permissions))
        return FileWriteError(target, errno);
    return nullptr;
}

OwnedException<> SaveThroughAsideFile(const std::string& target, AsideFile::Permissions permissions,
                                      const std::function<void(CArchive&)>& store)
{
    // Turns the typed file exception into the generic owned exception this function returns.
    const auto refusal = [&target](int osError) { return OwnedException<>(FileWriteError(target, osError).release()); };
    if (const int refused = TargetRefusal(target))
        return refusal(refused);
    AsideFile aside;
    if (!aside.Reserve(target))
        return refusal(errno);
    try {
        CFile file(aside.Descriptor());
        // The archive writes to the aside descriptor but takes its file name from here, so archive
        // errors name the file being saved.
        file.SetFilePath(target.c_str());
        CArchive ar(&file, CArchive::store, 4096);
        store(ar);
        // Close writes the last buffered bytes; if it fails it throws here, before Commit, so the
        // target is never replaced by a short file.
        ar.Close();
    } catch (CException* e) {
        // The caller gets the caught exception.
        return OwnedException<>(e);
    }
    if (!aside.Commit(permissions))
        return refusal(errno);
    return nullptr;
}

} // namespace vell
