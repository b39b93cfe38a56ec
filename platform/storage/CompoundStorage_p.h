// The storages of an open compound file, each also the property-set storage of its sets.
#pragma once

#include "platform/storage/CompoundFile_p.h"
#include "platform/storage/IStorage.h"

#include <memory>
#include <string>

namespace vell::storage {

// The root storage of `document`; its last Release writes what changed and closes the document.
// `name` is what Stat reports: the file path, or nothing for a file in memory.
HRESULT NewRootStorage(std::shared_ptr<CompoundDocument> document, std::u16string name, DWORD mode,
                       IStorage** ppstg);

} // namespace vell::storage
