#include "platform/gdi/DisplayDC.h"

#include "platform/gdi/DeviceContext.h"

#include <mutex>
#include <set>
#include <strings.h>

namespace {

// The handles CreateDC handed out, so DeleteDC ends no DC that another owner holds.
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

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (!driver || strcasecmp(driver, "DISPLAY") != 0)
        return nullptr;
    const HDC dc = vell::DeviceContext::Register(vell::DeviceContext::CreateScreenCompatible());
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
