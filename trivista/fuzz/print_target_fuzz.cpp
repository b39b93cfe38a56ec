// Feeds arbitrary bytes to the 3D control's IPrint as the target device record: one control with its
// window, on the recording engine, prints on the platform's PDF printer into the harness's folder.
// A record is refused or printed; nothing is read outside the size it gives.
#include "trivista/fuzz/ControlFuzzHarness.h"
#include "platform/com/Print.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The record's size field is read before anything it guards.
    if (size < sizeof(DWORD) || size > 1 << 16)
        return 0;
    control_fuzz::Harness& harness = control_fuzz::TheHarness("print_target_fuzz");
    const std::filesystem::path printouts = harness.Path("printouts");
    static const bool prepared = [&printouts] {
        std::filesystem::create_directories(printouts);
        vell::SetPrinterSpoolFolder(printouts.string().c_str());
        return true;
    }();
    (void)prepared;

    // The caller's promise: tdSize bytes of record are there to read.
    std::vector<BYTE> bytes(data, data + size);
    DWORD claimed = 0;
    std::memcpy(&claimed, bytes.data(), sizeof claimed);
    const auto readable = static_cast<DWORD>(std::min<std::size_t>(claimed, size));
    std::memcpy(bytes.data(), &readable, sizeof readable);

    IPrint* print = nullptr;
    if (FAILED(harness.Control()->QueryInterface(IID_IPrint, reinterpret_cast<void**>(&print))))
        std::abort();
    auto* target = reinterpret_cast<DVTARGETDEVICE*>(bytes.data());
    const HRESULT result = print->Print(0, &target, nullptr, nullptr, nullptr, 1, nullptr, nullptr);
    print->Release();
    if (result != S_OK && result != E_INVALIDARG && result != E_FAIL)
        std::abort();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(printouts, ignored))
        std::filesystem::remove(entry.path(), ignored);
    return 0;
}
