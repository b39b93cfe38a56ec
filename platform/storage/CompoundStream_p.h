// A stream of an open compound file.
#pragma once

#include "platform/storage/CompoundFile_p.h"
#include "platform/storage/IStream.h"
#include "platform/storage/StorageErrors.h"

#include <memory>
#include <string>
#include <string_view>

namespace vell::storage {

// Opens `node` for one stream object, which keeps it marked open until its last Release. `mode` has
// been checked against the storage. STG_E_DOCFILECORRUPT when the file cannot give the stream.
HRESULT OpenCompoundStream(std::shared_ptr<CompoundDocument> document, StreamNode& node, std::u16string name,
                           DWORD mode, IStream** ppstm);

// Stat of a stream or storage of `document`: STG_E_INVALIDPOINTER without a place for the answer,
// STG_E_INVALIDFLAG for flags other than STATFLAG_DEFAULT and STATFLAG_NONAME, STG_E_REVERTED once
// the document is closed; otherwise what `describe` gives, with a copy of `name` (when it has one)
// unless the flags leave names out.
template <typename Describe>
HRESULT AnswerStat(const CompoundDocument& document, std::u16string_view name, DWORD grfStatFlag,
                   STATSTG* pstatstg, Describe describe)
{
    if (!pstatstg)
        return STG_E_INVALIDPOINTER;
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME)
        return STG_E_INVALIDFLAG;
    if (document.Closed())
        return STG_E_REVERTED;
    STATSTG stat = describe();
    if (grfStatFlag == STATFLAG_DEFAULT && !name.empty()) {
        stat.pwcsName = CoTaskStringCopy(name);
        if (!stat.pwcsName)
            return STG_E_INSUFFICIENTMEMORY;
    }
    *pstatstg = stat;
    return S_OK;
}

} // namespace vell::storage
