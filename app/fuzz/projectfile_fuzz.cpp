// Project files as the project document reads them, headless, with the sample libraries loaded as
// at start-up: any bytes must load or be refused with the archive exception (or end quietly on a
// foreign signature), never crash, hang or leak; whatever was read must stay safe to hand the
// calculation window to, to save again and to destroy.
#include "app/CVellich_DesignDoc.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>

namespace {

void Read(const std::uint8_t* data, std::size_t size)
{
    CVellich_DesignDoc document;
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    bool loaded = false;
    try {
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
        ar.Close();
        loaded = document.IsSignatureRecognised();
    } catch (CException* e) {
        e->Delete();
    }
    document.GetDesignVersionMgr()->SetCalculationWindow(nullptr);
    if (!loaded)
        return;
    CMemFile saved;
    try {
        CArchive ar(&saved, CArchive::store);
        document.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::fuzz::LoadSampleLibraries("projectfile-fuzz");
    Read(data, size);
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
