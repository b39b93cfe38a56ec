// Component files come from anywhere, and the layout's Load Component and the properties dialog's
// Load both read one into the component the user is editing. Any bytes must load or be refused,
// never crash or leak, and a refused file must leave that component's record exactly as it was. The
// first byte picks the type among the registered sample types and the built-in Subsystem; the rest
// is the file.
#include "model/ObjectRecord.h"
#include "model/fuzz/SampleLibraries.h"
#include "framework/IExtObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Type = std::pair<CLSID, CString>;

// The types as registered at start-up, before any record adds a user registration.
const std::vector<Type>& Types()
{
    static const std::vector<Type> types = [] {
        std::vector<Type> list;
        const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
        for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
            const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
            list.emplace_back(registration->GetCLSID(), registration->GetName());
        }
        if (list.empty())
            std::abort();
        return list;
    }();
    return types;
}

std::vector<BYTE> RecordOf(IExtObject* object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object->Serialize(&ar);
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> record(bytes, bytes + length);
    std::free(bytes);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    vell::fuzz::LoadSampleLibraries("component-file-fuzz");
    const Type& type = Types()[data[0] % Types().size()];
    IExtObject* live = CDS_ComponentRegistration::CreateComponent(type.first, type.second);
    if (live == nullptr)
        std::abort();
    live->AddRef();
    const std::vector<BYTE> before = RecordOf(live);
    if (!vell::ReadObjectRecord(live, std::vector<BYTE>(data + 1, data + size)) && RecordOf(live) != before)
        std::abort();
    live->Release();
    // After the objects made from them are gone.
    vell::fuzz::RemoveUserRegistrations();
    return 0;
}
