// Feeds arbitrary bytes to the data-set list's archive load, the reader of the control's saved sets.
#include "trivista/CGD_GraphObjectList.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CGD_GraphObjectList list;
    try {
        CArchive ar(&file, CArchive::load);
        list.Serialize(ar, nullptr);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
