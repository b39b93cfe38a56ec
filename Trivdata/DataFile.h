// Writing ".tvx" data files. A compound file's root writes whatever it holds when it is released, so
// a save that fails part-way must not be let near the file it replaces: the new file is written
// beside the target and renamed over it only once the whole save has succeeded.
#pragma once

#include "platform/base/CString.h"
#include "platform/storage/IPersistStorage.h"

#include <optional>
#include <string>

namespace trivdata {

// Creates a compound file for `file`, saves `object` into its root (IPersistStorage::Save with
// fSameAsLoad FALSE), writes it and puts it in place of `file`. Every failure (the save's, the
// write's, the rename's) is returned, and a file already at `file` then stays exactly as it was.
// The errors of StgCreateDocfile for a path that cannot be written. For a failure of the file
// system, `why` (when given) names the file and the system's cause; it is left alone for one of
// the object's own save.
HRESULT WriteDataFile(const std::u16string& file, IPersistStorage* object, CString* why = nullptr);

// IPersistFile::GetCurFile for an object that remembers `fileName`: a task-memory copy for the
// caller to free, or null (S_OK) while the object has no file yet.
HRESULT CopyCurrentFileName(const std::optional<std::u16string>& fileName, LPOLESTR* ppszFileName);

} // namespace trivdata
