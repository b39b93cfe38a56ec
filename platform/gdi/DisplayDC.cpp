/*
 * Creates display and printer DCs by handle, records the handles it made in a mutex-guarded set,
 * and lets DeleteDC end only those. Also answers a fixed 256-entry system palette, built once on
 * first use.
 */
#include "platform/gdi/DisplayDC.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <strings.h>

namespace {

// The handles CreateDC handed out (display and printer DCs), so DeleteDC ends no DC that another
// owner holds.
std::mutex& DisplayMutex()
{
    // Guards DisplayDCs; both are function-local statics created on first use.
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
    // The match ignores case, so "display" also makes a screen DC.
    const bool display = strcasecmp(driver, "DISPLAY") == 0;
    std::shared_ptr<vell::DeviceContext> made =
        display ? vell::DeviceContext::CreateScreenCompatible() : vell::CreatePrinterDevice(device, output);
    if (!made)
        return nullptr;
    // Registration yields the handle; only handles registered here enter the set.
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
        // Erasing under the lock decides ownership, so two DeleteDC calls on one handle end it
        // only once.
        if (DisplayDCs().erase(dc) == 0)
            return FALSE;
    }
    // Unregistered after the lock is released, so the set's mutex is never held during device
    // teardown.
    vell::DeviceContext::Unregister(dc);
    return TRUE;
}

namespace {

constexpr std::size_t kSystemPaletteSize = 256;

// Layout: 10 fixed entries, 216 cube colours, 20 greys and 10 more fixed entries, 256 in all.
std::array<PALETTEENTRY, kSystemPaletteSize> MakeSystemPalette()
{
    std::array<PALETTEENTRY, kSystemPaletteSize> palette{};
    static constexpr PALETTEENTRY kFirst[10] = {
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0}};
    static constexpr PALETTEENTRY kLast[10] = {
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
    std::copy(std::begin(kFirst), std::end(kFirst), palette.begin());
    std::copy(std::begin(kLast), std::end(kLast), palette.end() - 10);
    std::size_t at = 10;
    // Each channel steps by 51 over six levels: 0, 51, 102, 153, 204, 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[at++] = {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
    for (int i = 1; i <= 20; ++i) {
        // Greys strictly between black and white: i = 1 gives 12 and i = 20 gives 242.
        const auto grey = static_cast<BYTE>(i * 255 / 21);
        palette[at++] = {grey, grey, grey, 0};
    }
    return palette;
}

} // namespace

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries)
{
    // Built once, on the first call, and shared by every later one.
    static const std::array<PALETTEENTRY, kSystemPaletteSize> palette = MakeSystemPalette();
    if (!entries)
        return kSystemPaletteSize;
    if (start >= kSystemPaletteSize)
        return 0;
    // Example: start 250 with count 10 copies 6 entries.
    const UINT copied = std::min<UINT>(count, kSystemPaletteSize - start);
    std::copy_n(palette.begin() + start, copied, entries);
    return copied;
}
