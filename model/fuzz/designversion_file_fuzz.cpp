// A design version file chosen in its dialog is read into the design version being edited. Any bytes
// must load or be refused with the archive exception, never crash or leak, and a refused file must
// leave that design version's record exactly as it was.
#include "model/CDS_DesignVersion.h"
#include "model/ObjectRecord.h"
#include "model/fuzz/SampleLibraries.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<BYTE> RecordOf(CDS_DesignVersion& designVersion)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        designVersion.Serialize(ar);
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> record(bytes, bytes + length);
    std::free(bytes);
    return record;
}

void Load(const std::vector<BYTE>& bytes)
{
    CDS_DesignVersion live;
    static_cast<IExtObject&>(live).SetName("Live");
    live.SetAuthor("Fuzz");
    const std::vector<BYTE> before = RecordOf(live);
    try {
        vell::ReadDesignVersionRecord(live, bytes);
    } catch (CException* e) {
        e->Delete();
        if (RecordOf(live) != before)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    vell::fuzz::LoadSampleLibraries("designversion-file-fuzz");
    Load(std::vector<BYTE>(data, data + size));
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
