// The design model's part of a project file, as the project document reads it after the library
// list: the design version list, the view list and the splitter record. Any bytes must load or be
// refused with the archive exception, never crash, hang or leak; whatever was read must also stay
// safe to hand the calculation window to and to destroy.
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SplitterView.h"
#include "model/CDS_ViewMgr.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>

namespace {

void Read(const std::uint8_t* data, std::size_t size)
{
    CDS_DesignVersionMgr designVersions;
    CDS_ViewMgr views;
    CDS_SplitterView splitter;
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        designVersions.Serialize(ar);
        views.Serialize(ar);
        splitter.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    designVersions.SetCalculationWindow(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::fuzz::LoadSampleLibraries("project-fuzz");
    Read(data, size);
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
