// A design version's record is most of a project file, and project files come from anywhere: any bytes
// must load or be refused with the archive exception, never crash, hang or leak. The sample libraries
// and the built-in Subsystem type are registered as the application registers them, so the sheet's
// components, subsystems with their relay ports and inner sheets, and the links between them are read
// for real, as are drawing objects, global parameters, user-added parameter records, optimizations
// and external graphs.
#include "model/CDS_DesignVersion.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>

namespace {

void Read(const std::uint8_t* data, std::size_t size)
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::fuzz::LoadSampleLibraries("designversion-fuzz");
    Read(data, size);
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
