// Saving a file through a storing archive, the way every save of a document-like file goes: written
// beside the target and moved over it whole, with the failure told in words that name the file.
#pragma once

#include "platform/base/AsideFile.h"
#include "platform/base/CException.h"

#include <cstddef>
#include <functional>
#include <string>

class CArchive;

namespace vell {

// Saves through a storing archive into an aside file of `target` and moves it over the target whole,
// so a failed save leaves the previous file and nothing beside it. Null when saved; otherwise the
// exception that says why, naming the target: a refused target, or what the write met (a full disk
// is "The disk is full", with the system's text).
OwnedException<> SaveThroughAsideFile(const std::string& target, AsideFile::Permissions permissions,
                                      const std::function<void(CArchive&)>& store);

// Writes `bytes` as the whole of `target` the same way: beside it first, then moved over it, so that
// a failure leaves the previous file or none, never a cut one. Null when written; otherwise the
// exception that names the target and the system's cause.
OwnedException<CFileException> WriteThroughAsideFile(const std::string& target, AsideFile::Permissions permissions,
                                                     const void* bytes, std::size_t size);

// The errno that stops writing `target` before anything is made, or 0 when it may be written: EISDIR
// for a folder standing there, the system's answer for a file we may not write (EACCES, EROFS on a
// read-only file system, EPERM for an immutable file) and for a path that cannot be looked at.
int TargetRefusal(const std::string& target);

// Why a file could not be put at `target`, from the errno of the call that failed: a missing folder
// on the way is said as such, everything else as the cause with the system's text.
OwnedException<CFileException> FileWriteError(const std::string& target, int osError);

// A command's own fixed words for a failure, with the file and the cause on the line under them
// when they are known: "Cannot create metafile !\n<file and cause>".
CString WithFileCause(const char* text, const CString& cause);

} // namespace vell
