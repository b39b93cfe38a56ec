// Feeds arbitrary bytes to the 3D control as a graph file: one control with its window, on the
// recording engine and with the data object registered, loads every input. A load goes through whole
// or is refused with the control exactly as it was; what loaded leaves the control able to draw,
// stores again, and that file loads.
#include "trivista/control/tests/ControlArchiveBytes.h"
#include "trivista/fuzz/ControlFuzzHarness.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace trivista {

namespace {

using control_archive::Bytes;
using control_archive::Stored;

// What a saved control always had and what the control needs to draw: a size of its own, its
// window with room in it, and its engine. A load that takes any of these away took in no graph.
bool AbleToDraw(CUI_TrivistaCtrl* control)
{
    const CSize extent = control->GetInitialSize();
    CRect client;
    if (control->GetSafeHwnd())
        control->GetClientRect(client);
    return extent.cx > 0 && extent.cy > 0 && !client.IsRectEmpty() && control->GetVellDraw() != nullptr;
}

} // namespace

} // namespace trivista

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    control_fuzz::Harness& harness = control_fuzz::TheHarness("control_archive_fuzz");
    CUI_TrivistaCtrl* control = harness.Control();
    const std::string input = harness.WriteFile("input.3do", data, size);
    const Bytes before = Stored(control);
    if (!control->LoadSerialize(input.c_str())) {
        if (Stored(control) != before)
            std::abort();
        return 0;
    }
    if (!AbleToDraw(control))
        std::abort();
    const std::string again = harness.Path("again.3do");
    if (!control->SaveSerialize(again.c_str()) || !control->LoadSerialize(again.c_str()))
        std::abort();
    return 0;
}
