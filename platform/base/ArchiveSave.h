// Saving a file through a storing archive, the way every save of a document-like file goes: written
// beside the target and moved over it whole, with the failure told in words that name the file.
#pragma once

#include "platform/base/AsideFile.h"
#include "platform/base/CException.h"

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

} // namespace vell
