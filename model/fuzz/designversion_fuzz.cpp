// A design version's record is most of a project file, and project files come from anywhere: any bytes
// must load or be refused with the archive exception, never crash, hang or leak. Components cannot
// be made here (no library is registered), so their entries are refused; the sheet's drawing
// objects, links, global parameters, user-added parameter records, optimizations and external graphs
// are read for real.
#include "model/CDS_DesignVersion.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDS_DesignVersion designVersion;
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        designVersion.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
