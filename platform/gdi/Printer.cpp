/*
 * Printer state lives in one mutex-guarded, process-wide record: the installed device factory, the
 * file chosen for each device, and the spool folder. CreatePrinterDevice resolves the output path,
 * marks whether it was named and calls the factory. The StartDoc family finds the DeviceContext
 * behind a handle and forwards the call.
 */
#include "platform/gdi/Printer.h"

#include "platform/gdi/DeviceContext.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Printers {
    std::mutex mutex;
    vell::PrinterDeviceFactory factory;
    std::map<CString, CString> chosenOutputs;
    CString spoolFolder;
};

Printers& ThePrinters()
{
    // A function-local static is built on first use, so the order of static initialisation does
    // not matter.
    static Printers printers;
    return printers;
}

bool IsSafeFileNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_'
        || c == '-' || c == '.';
}

CString SafeFileName(const CString& device)
{
    // Any character other than a letter, digit, space, underscore, hyphen or dot becomes an
    // underscore, so "Lab/Printer:2" gives "Lab_Printer_2".
    std::string name(device.GetString(), static_cast<std::size_t>(device.GetLength()));
    for (char& c : name) {
        if (!IsSafeFileNameCharacter(c))
            c = '_';
    }
    // A leading dot would hide the file or, as "..", name the folder above.
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    return CString(name.c_str());
}

template <typename Call>
int Bracket(HDC dc, Call call)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    return device ? call(*device) : SP_ERROR;
}

} // namespace

int StartDoc(HDC dc, const DOCINFO* info)
{
    return Bracket(dc, [info](vell::DeviceContext& device) {
        return device.StartDoc(info ? info->lpszDocName : nullptr);
    });
}

int StartPage(HDC dc)
{
    return Bracket(dc, [](vell::DeviceContext& device) { return device.StartPage(); });
}

int EndPage(HDC dc)
{
    return Bracket(dc, [](vell::DeviceContext& device) { return device.EndPage(); });
}

int EndDoc(HDC dc)
{
    return Bracket(dc, [](vell::DeviceContext& device) { return device.EndDoc(); });
}

namespace vell {

PrinterDeviceFactory SetPrinterDeviceFactory(PrinterDeviceFactory factory)
{
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    return std::exchange(printers.factory, std::move(factory));
}

std::shared_ptr<DeviceContext> CreatePrinterDevice(LPCSTR device, LPCSTR output)
{
    if (!device || !*device)
        return nullptr;
    // PrinterOutputPath takes the lock itself, so it is called before the lock below is taken;
    // std::mutex is not recursive.
    PrinterRequest request{CString(device), output && *output ? CString(output) : PrinterOutputPath(CString(device)),
                           output && *output};
    PrinterDeviceFactory factory;
    {
        Printers& printers = ThePrinters();
        std::lock_guard lock(printers.mutex);
        // The factory is copied and run after the lock is released, so it may call the functions
        // here without deadlocking.
        factory = printers.factory;
        // A file remembered from a print dialog counts as named even when the caller passed none.
        request.outputNamed = request.outputNamed || printers.chosenOutputs.contains(request.device);
    }
    return factory ? factory(request) : nullptr;
}

CString PrinterOutputPath(const CString& device)
{
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    if (const auto chosen = printers.chosenOutputs.find(device); chosen != printers.chosenOutputs.end())
        return chosen->second;
    // Device ".." becomes "_." and so the file "_..pdf", which stays inside the folder.
    const CString name = SafeFileName(device) + ".pdf";
    if (printers.spoolFolder.IsEmpty())
        return name;
    return printers.spoolFolder + "/" + name;
}

void RememberPrinterOutput(const CString& device, const CString& path)
{
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    // This replaces any earlier choice for the device; later requests for it count as named.
    printers.chosenOutputs[device] = path;
}

CString SetPrinterSpoolFolder(const CString& folder)
{
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    return std::exchange(printers.spoolFolder, folder);
}

} // namespace vell
