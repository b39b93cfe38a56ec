// The user component library file is read at every start-up from the user's data directory: any
// bytes must be read or refused with the archive exception (the catalogue then as it was), never
// crash or leak. The sample libraries and the built-in types are registered once, as the application
// does.
#include "model/CDS_ComponentRegistration.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

INT_PTR systemRegistrations()
{
    INT_PTR count = 0;
    const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
    for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;)
        count += catalogue.GetNext(position)->IsSystem() ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::fuzz::LoadSampleLibraries("userlibrary-fuzz");
    const INT_PTR system = systemRegistrations();
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        CDS_ComponentRegistration::SerializeUserLibrary(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    // System registrations are never replaced or removed by a file.
    if (systemRegistrations() != system)
        std::abort();
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
