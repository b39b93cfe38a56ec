// The layout clipboard's bytes as a paste reads them, headless, with the sample libraries loaded as at
// start-up: any program may put bytes under the format, so any bytes must load or be refused with
// nothing left over, never crash, hang or leak; whatever was read must be safe to copy again and to
// destroy.
#include "app/LayoutViewClipboard.h"
#include "model/CDS_ComponentMgr.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/GlobalMemory.h"

#include <cstdint>
#include <cstring>

namespace {

void Read(const std::uint8_t* data, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    if (block == nullptr)
        return;
    if (size != 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    CDS_ComponentMgr objects;
    CString error;
    if (LayoutViewClipboard::LoadSelectionArchive(block, objects, error)) {
        HGLOBAL copy = LayoutViewClipboard::StoreSelectionArchive(objects);
        if (copy != nullptr)
            GlobalFree(copy);
    }
    GlobalFree(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::fuzz::LoadSampleLibraries("clipboard-fuzz");
    Read(data, size);
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
