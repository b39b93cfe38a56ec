// The summary information property set of a storage, kept in its stream "\005SummaryInformation".
#pragma once

#include "platform/storage/CompoundFile_p.h"
#include "platform/storage/IPropertyStorage.h"

#include <memory>

namespace vell::storage {

// The name of the stream that holds the set.
inline constexpr char16_t kSummaryStreamName[] = u"\005SummaryInformation";

// Creates an empty set in `node` (replacing one there) and opens it for writing.
HRESULT CreateSummaryProperties(std::shared_ptr<CompoundDocument> document, StorageNode& node, const CLSID* clsid,
                                DWORD flags, DWORD mode, IPropertyStorage** ppprstg);

// Opens the set in `node` for reading. STG_E_FILENOTFOUND when there is none, STG_E_INVALIDHEADER
// when its stream cannot be read as a property set.
HRESULT OpenSummaryProperties(std::shared_ptr<CompoundDocument> document, StorageNode& node, DWORD mode,
                              IPropertyStorage** ppprstg);

} // namespace vell::storage
