// A stream of an open compound file.
#pragma once

#include "platform/storage/CompoundFile_p.h"
#include "platform/storage/IStream.h"

#include <memory>
#include <string>

namespace vell::storage {

// Opens `node` for one stream object, which keeps it marked open until its last Release. `mode` has
// been checked against the storage. STG_E_DOCFILECORRUPT when the file cannot give the stream.
HRESULT OpenCompoundStream(std::shared_ptr<CompoundDocument> document, StreamNode& node, std::u16string name,
                           DWORD mode, IStream** ppstm);

} // namespace vell::storage
