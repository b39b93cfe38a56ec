// Feeds arbitrary bytes to the 3D control as its saved state. The first byte chooses the route: even,
// a state file; odd, the registry value, its stored size agreeing with the value unless bit 1 is set.
// One control with its window and one data set loads every input. The data sets never change, and a
// state whose size disagrees changes nothing at all.
#include "trivista/control/tests/ControlArchiveBytes.h"
#include "trivista/fuzz/ControlFuzzHarness.h"
#include "trivista/CGD_GraphObjectList.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace trivista {

namespace {

using control_archive::Bytes;
using control_archive::Stored;
using control_archive::Written;

constexpr const char* kStateKey = "Software\\Fuzz\\State";

Bytes DataSets(CUI_TrivistaCtrl* control)
{
    return Written([control](CArchive& ar) { control->GetGraphObjectList()->Serialize(ar, nullptr); });
}

// One data set of 6 x 6 values handed over as an array, once for the whole run.
void GiveDataSet(CUI_TrivistaCtrl* control)
{
    SAFEARRAYBOUND bounds[2] = {{6, 0}, {6, 0}};
    VARIANT array;
    array.vt = VT_ARRAY | VT_R8;
    array.parray = SafeArrayCreate(VT_R8, 2, bounds);
    for (int index = 0; index < 36; ++index)
        static_cast<double*>(array.parray->pvData)[index] = index % 7;
    control->CopyArrayData(&array);
    SafeArrayDestroy(array.parray);
    if (control->GetGraphObjectList()->GetCount() != 1)
        std::abort();
}

void StoreInRegistry(const Bytes& state, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        std::abort();
    RegSetValueEx(key, CUI_TrivistaCtrl::kStateSizeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size),
                  sizeof size);
    RegSetValueEx(key, CUI_TrivistaCtrl::kStateValue, 0, REG_BINARY, state.data(), static_cast<DWORD>(state.size()));
    RegCloseKey(key);
}

} // namespace

} // namespace trivista

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    control_fuzz::Harness& harness = control_fuzz::TheHarness("control_state_fuzz");
    CUI_TrivistaCtrl* control = harness.Control();
    static const bool given = (GiveDataSet(control), true);
    (void)given;

    const Bytes state(data + 1, data + size);
    const Bytes sets = DataSets(control);
    if (data[0] % 2 == 0) {
        const std::string path = harness.WriteFile("state.3do", state.data(), state.size());
        control->LoadControlState(path.c_str(), CUI_TrivistaCtrl::kStateInFile);
    } else {
        const bool disagrees = (data[0] & 2) != 0;
        const auto length = static_cast<DWORD>(state.size());
        StoreInRegistry(state, disagrees ? length + 1 : length);
        const Bytes before = disagrees ? Stored(control) : Bytes();
        control->LoadControlState(kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
        if (disagrees && Stored(control) != before)
            std::abort();
    }
    if (DataSets(control) != sets)
        std::abort();
    return 0;
}
