// Feeds arbitrary bytes to the 3D control as a palette file: one control with its window, on the
// recording engine, loads every input through SetPaletteFile. A file that loads reaches the engine
// whole, so that what the engine colours with is the palette the control saves again; a file that
// does not load hands nothing over and leaves the palette as it was.
#include "trivista/fuzz/ControlFuzzHarness.h"
#include "trivista/control/ControlResources.h"
#include "platform/gdi/CommonDialogs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trivista {

namespace {

vell::ComPtr<IFakeEngineLog> EngineLog(CUI_TrivistaCtrl* control)
{
    vell::ComPtr<IFakeEngineLog> log;
    if (!control->GetVellDraw()
        || FAILED(control->GetVellDraw()->QueryInterface(IID_IFakeEngineLog, log.ReleaseAndGetVoidAddressOf())))
        std::abort();
    return log;
}

// The control's palette as its Save Palette command writes it, one colour a line; nothing for an
// empty palette, which writes no file.
std::vector<ULONG> SavedPalette(CUI_TrivistaCtrl* control, const std::string& path)
{
    std::remove(path.c_str());
    vell::FileDialogService previous = vell::SetFileDialogService([&path](const vell::FileDialogRequest&) {
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {CString(path.c_str())};
        return answer;
    });
    control->SendMessage(WM_COMMAND, ID_PALETTE_SAVE);
    vell::SetFileDialogService(std::move(previous));
    std::ifstream in(path);
    std::vector<ULONG> colours;
    int red = 0;
    int green = 0;
    int blue = 0;
    char comma1 = 0;
    char comma2 = 0;
    while (in >> red >> comma1 >> green >> comma2 >> blue)
        colours.push_back(RGB(red, green, blue));
    return colours;
}

bool HandedPalette(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls) {
        if (call.rfind("SetPalette", 0) == 0)
            return true;
    }
    return false;
}

} // namespace

} // namespace trivista

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every colour is a bitmap row and an engine entry: larger files only take longer.
    if (size > 1 << 16)
        return 0;
    control_fuzz::Harness& harness = control_fuzz::TheHarness("palette_file_fuzz");
    CUI_TrivistaCtrl* control = harness.Control();
    const std::string input = harness.WriteFile("input.plt", data, size);
    const std::string saved = harness.Path("saved.plt");
    const vell::ComPtr<IFakeEngineLog> log = EngineLog(control);
    const std::vector<ULONG> before = SavedPalette(control, saved);
    log->Clear();
    control->SetPaletteFile(input.c_str());
    const std::vector<ULONG> after = SavedPalette(control, saved);
    if (!HandedPalette(log->Calls())) {
        if (after != before)
            std::abort();
        return 0;
    }
    if (log->LastPalette() != after)
        std::abort();
    return 0;
}
