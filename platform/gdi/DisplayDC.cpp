#include "platform/gdi/DisplayDC.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"

#include <mutex>
#include <set>
#include <strings.h>

namespace {

// The handles CreateDC handed out (display and printer DCs), so DeleteDC ends no DC that another
// owner holds.
std::mutex& DisplayMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<HDC>& DisplayDCs()
{
    static std::set<HDC> handles;
    return handles;
}

} // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void*)
{
    if (!driver)
        return nullptr;
    const bool display = strcasecmp(driver, "DISPLAY") == 0;
    std::shared_ptr<vell::DeviceContext> made =
        display ? vell::DeviceContext::CreateScreenCompatible() : vell::CreatePrinterDevice(device, output);
    if (!made)
        return nullptr;
    const HDC dc = vell::DeviceContext::Register(made);
    if (!dc)
        return nullptr;
    std::lock_guard lock(DisplayMutex());
    DisplayDCs().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    {
        std::lock_guard lock(DisplayMutex());
        if (DisplayDCs().erase(dc) == 0)
            return FALSE;
    }
    vell::DeviceContext::Unregister(dc);
    return TRUE;
}
