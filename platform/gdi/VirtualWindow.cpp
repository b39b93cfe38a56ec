/*
 * Keeps one process-wide table that maps a window handle's value to its client area. Each entry
 * holds a bitmap object whose pixels are the window's image, a screen origin, a repaint hook and
 * the keys of the DCs handed out for it. A reverse map links each of those DC keys back to its
 * window. Lookups go through Find, which checks the handle against IsWindow and drops the entries
 * of windows that are gone. SetVirtualWindowSize is the only place entries are added. GetDC and
 * ReleaseDC keep the two maps in step. Repaint hooks are copied under the lock and called only
 * after it is released.
 */
#include "platform/gdi/VirtualWindow.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace vell {

namespace {

// The target behind a window of CreateVirtualWindow: such a window only shows its image.
class SilentTarget final : public MessageTarget {
public:
    // Returns 0 for every message, so the window does nothing but carry its image.
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

// A window's DC: the image DC over the window's bitmap, which callers cannot select away since
// bitmaps go only into memory DCs.
class WindowDevice final : public ImageDevice {
public:
    // The window's bitmap is selected at construction. Every DC from GetDC therefore draws
    // straight into the shared image.
    explicit WindowDevice(HBITMAP image) : ImageDevice(OBJ_DC) { MutableState().Select(image); }
};

struct WindowEntry {
    // The image lives in a bitmap object so that window DCs draw into it with the image DC.
    HBITMAP bitmap = nullptr;
    // This is the bitmap object's own pixel data, so a change made here shows in every DC drawing
    // into the bitmap, and the reverse also holds.
    std::shared_ptr<BitmapData> image;
    POINT origin{0, 0};
    std::function<void()> repaint;
    // These are the HandleTable<DeviceContext> values of the DCs from GetDC that have not been
    // released yet.
    std::unordered_set<std::uint32_t> dcs;
    // Set for windows of CreateVirtualWindow, which go when their handle goes.
    std::unique_ptr<SilentTarget> ownTarget;
};

std::uint32_t KeyOf(HWND hwnd)
{
    return HandleTable<WindowEntry>::ValueOf(hwnd);
}

class WindowTable {
public:
    std::mutex mutex;
    std::unordered_map<std::uint32_t, WindowEntry> windows;
    std::unordered_map<std::uint32_t, HWND> windowOfDC;

    // Under the lock. Drops the entry when the handle no longer names a window.
    WindowEntry* Find(HWND hwnd)
    {
        const auto it = windows.find(KeyOf(hwnd));
        if (it == windows.end())
            return nullptr;
        // A destroyed window's entry is removed lazily, on the first lookup that sees its handle
        // is no longer a window.
        if (!IsWindow(hwnd)) {
            Drop(it);
            return nullptr;
        }
        return &it->second;
    }

    // Under the lock. Old entries of destroyed windows go whenever a window is added.
    void Sweep()
    {
        for (auto it = windows.begin(); it != windows.end();) {
            // The stored key is turned back into a handle, so that IsWindow can be asked about
            // each entry.
            const HWND hwnd = HandleTable<WindowEntry>::HandleOf<HWND>(it->first);
            it = IsWindow(hwnd) ? std::next(it) : Drop(it);
        }
    }

    std::unordered_map<std::uint32_t, WindowEntry>::iterator
    Drop(std::unordered_map<std::uint32_t, WindowEntry>::iterator it)
    {
        // The reverse-map entries of the window's DCs are erased first, so WindowFromDC and
        // ReleaseDC stop answering for them. The DCs themselves stay registered. Returning the
        // next iterator lets Sweep keep walking while it erases.
        for (const std::uint32_t dc : it->second.dcs)
            windowOfDC.erase(dc);
        DeleteObject(it->second.bitmap);
        return windows.erase(it);
    }
};

WindowTable& Windows()
{
    // The table is allocated once and never deleted, so no destructor runs for it at exit.
    static auto* table = new WindowTable;
    return *table;
}

PixelBuffer BlackImage(int width, int height)
{
    return PixelBuffer(width, height, kOpaqueAlpha);
}

void CopyInto(PixelBuffer& target, const PixelBuffer& source)
{
    // Only the top-left overlap is copied. For example, with a 4×4 target and a 2×6 source, 2
    // columns of 4 rows are copied and the rest of the target is left as it was.
    const int width = std::min(target.Width(), source.Width());
    const int height = std::min(target.Height(), source.Height());
    for (int y = 0; y < height; ++y)
        std::copy_n(source.Row(y), width, target.Row(y));
}

void Repaint(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

HWND CreateVirtualWindow(int width, int height)
{
    if (width < 0 || height < 0)
        return nullptr;
    // The target is made before the window because the message window needs a target to point at.
    // The entry takes ownership of it only after SetVirtualWindowSize has created that entry.
    auto target = std::make_unique<SilentTarget>();
    const HWND hwnd = CreateMessageWindow(target.get());
    if (!hwnd || !SetVirtualWindowSize(hwnd, width, height)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    WindowTable& table = Windows();
    std::lock_guard lock(table.mutex);
    if (WindowEntry* entry = table.Find(hwnd))
        entry->ownTarget = std::move(target);
    return hwnd;
}

BOOL SetVirtualWindowSize(HWND hwnd, int width, int height)
{
    if (width < 0 || height < 0 || !IsWindow(hwnd))
        return FALSE;
    WindowTable& table = Windows();
    std::function<void()> repaint;
    {
        std::lock_guard lock(table.mutex);
        if (WindowEntry* entry = table.Find(hwnd)) {
            // Setting the same size again is a no-op, and it does not trigger a repaint.
            if (entry->image->pixels.Width() == width && entry->image->pixels.Height() == height)
                return TRUE;
            PixelBuffer resized = BlackImage(width, height);
            CopyInto(resized, entry->image->pixels);
            entry->image->pixels = std::move(resized);
            repaint = entry->repaint;
        } else {
            // Dead entries are cleared before each insertion, so the table does not grow with
            // windows that were destroyed but never looked up again.
            table.Sweep();
            WindowEntry added;
            // Bitmap objects are never empty; a minimised window's image is, once made.
            added.bitmap = CreateBitmapFromPixels(BlackImage(1, 1));
            added.image = BitmapOf(added.bitmap);
            if (!added.image)
                return FALSE;
            // The bitmap's pixels are swapped for the real size, which may be 0×0. Creating a new
            // window triggers no repaint, because no hook can be set before the entry exists.
            added.image->pixels = BlackImage(width, height);
            table.windows.emplace(KeyOf(hwnd), std::move(added));
        }
    }
    Repaint(repaint);
    return TRUE;
}

BOOL SetVirtualWindowOrigin(HWND hwnd, POINT origin)
{
    WindowTable& table = Windows();
    std::lock_guard lock(table.mutex);
    WindowEntry* entry = table.Find(hwnd);
    if (!entry)
        return FALSE;
    entry->origin = origin;
    return TRUE;
}

void RemoveVirtualWindow(HWND hwnd)
{
    WindowTable& table = Windows();
    std::unique_ptr<SilentTarget> ownTarget;
    {
        std::lock_guard lock(table.mutex);
        // This uses windows.find rather than Find, so the entry is removed even when its handle no
        // longer names a window.
        const auto it = table.windows.find(KeyOf(hwnd));
        if (it == table.windows.end())
            return;
        // The target is moved out before Drop and destroyed only when the function returns, which
        // is after DestroyWindow. DestroyWindow also runs outside the lock.
        ownTarget = std::move(it->second.ownTarget);
        table.Drop(it);
    }
    // A window of our own loses its handle with its client area.
    if (ownTarget)
        DestroyWindow(hwnd);
}

bool IsVirtualWindow(HWND hwnd)
{
    WindowTable& table = Windows();
    std::lock_guard lock(table.mutex);
    return table.Find(hwnd) != nullptr;
}

PixelBuffer VirtualWindowImage(HWND hwnd)
{
    WindowTable& table = Windows();
    std::lock_guard lock(table.mutex);
    const WindowEntry* entry = table.Find(hwnd);
    // Returns a copy of the pixels, so the caller's buffer does not follow later drawing.
    return entry ? entry->image->pixels : PixelBuffer();
}

BOOL PresentToVirtualWindow(HWND hwnd, const PixelBuffer& frame)
{
    return EditVirtualWindowImage(hwnd, [&frame](PixelBuffer& image) { CopyInto(image, frame); });
}

BOOL EditVirtualWindowImage(HWND hwnd, const std::function<void(PixelBuffer&)>& edit)
{
    WindowTable& table = Windows();
    std::function<void()> repaint;
    {
        std::lock_guard lock(table.mutex);
        WindowEntry* entry = table.Find(hwnd);
        if (!entry)
            return FALSE;
        const int width = entry->image->pixels.Width();
        const int height = entry->image->pixels.Height();
        // The edit runs under the table lock. The width and height taken before it let any size
        // change the edit makes be undone afterwards.
        edit(entry->image->pixels);
        // The size belongs to the window, not to the editor.
        if (entry->image->pixels.Width() != width || entry->image->pixels.Height() != height) {
            // The kept buffer has the old size, with the overlapping part of the edited image
            // copied in.
            PixelBuffer kept = BlackImage(width, height);
            CopyInto(kept, entry->image->pixels);
            entry->image->pixels = std::move(kept);
        }
        repaint = entry->repaint;
    }
    Repaint(repaint);
    return TRUE;
}

void SetVirtualWindowRepaintHook(HWND hwnd, std::function<void()> hook)
{
    WindowTable& table = Windows();
    std::lock_guard lock(table.mutex);
    if (WindowEntry* entry = table.Find(hwnd))
        entry->repaint = std::move(hook);
}

} // namespace vell

HDC GetDC(HWND hwnd)
{
    vell::WindowTable& table = vell::Windows();
    std::lock_guard lock(table.mutex);
    vell::WindowEntry* entry = table.Find(hwnd);
    if (!entry)
        return nullptr;
    // Every call makes a new device over the same bitmap. Several DCs of one window can therefore
    // be open at once.
    auto device = std::make_shared<vell::WindowDevice>(entry->bitmap);
    const HDC dc = vell::DeviceContext::Register(device);
    const std::uint32_t key = vell::HandleTable<vell::DeviceContext>::ValueOf(dc);
    entry->dcs.insert(key);
    table.windowOfDC.emplace(key, hwnd);
    return dc;
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    vell::WindowTable& table = vell::Windows();
    const std::uint32_t key = vell::HandleTable<vell::DeviceContext>::ValueOf(dc);
    std::function<void()> repaint;
    {
        std::lock_guard lock(table.mutex);
        const auto it = table.windowOfDC.find(key);
        // A DC that is unknown, already released, or belongs to a different window is refused
        // here, and nothing is unregistered.
        if (it == table.windowOfDC.end() || it->second != hwnd)
            return 0;
        table.windowOfDC.erase(it);
        // If the window has died in the meantime, Find drops its entry. The DC is still
        // unregistered and 1 is returned, but no repaint runs.
        if (vell::WindowEntry* entry = table.Find(hwnd)) {
            entry->dcs.erase(key);
            repaint = entry->repaint;
        }
    }
    // The DC is unregistered outside the lock, and the hook is called only after that.
    vell::DeviceContext::Unregister(dc);
    vell::Repaint(repaint);
    return 1;
}

HWND WindowFromDC(HDC dc)
{
    vell::WindowTable& table = vell::Windows();
    std::lock_guard lock(table.mutex);
    const auto it = table.windowOfDC.find(vell::HandleTable<vell::DeviceContext>::ValueOf(dc));
    // Find also drops the entry when the window is gone. That drop erases this DC's mapping as
    // well.
    if (it == table.windowOfDC.end() || !table.Find(it->second))
        return nullptr;
    return it->second;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    vell::WindowTable& table = vell::Windows();
    std::lock_guard lock(table.mutex);
    const vell::WindowEntry* entry = table.Find(hwnd);
    if (!entry)
        return FALSE;
    *rect = RECT{0, 0, entry->image->pixels.Width(), entry->image->pixels.Height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    vell::WindowTable& table = vell::Windows();
    std::lock_guard lock(table.mutex);
    const vell::WindowEntry* entry = table.Find(hwnd);
    if (!entry)
        return FALSE;
    const POINT origin = entry->origin;
    *rect = RECT{origin.x, origin.y, origin.x + entry->image->pixels.Width(),
                 origin.y + entry->image->pixels.Height()};
    return TRUE;
}
