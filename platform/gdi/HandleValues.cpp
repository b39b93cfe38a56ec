/*
 * Turns window, bitmap, font and metafile handles into the LONG values the engine contract
 * carries, and back. Each way back rebuilds the handle, then asks the owning subsystem (IsWindow,
 * GetObjectType, GetEnhMetaFileHeader) whether it names a live object of the expected kind,
 * answering null otherwise.
 */
#include "platform/gdi/HandleValues.h"

#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>

namespace vell::handles {

namespace {

// Table values fit in 32 bits; one beyond (which no table hands out) becomes 0, naming nothing.
template <typename Handle>
LONG ValueOf(Handle handle)
{
    const auto raw = reinterpret_cast<std::uintptr_t>(handle);
    return raw > 0xFFFFFFFFu ? 0 : static_cast<LONG>(static_cast<std::uint32_t>(raw));
}

template <typename Handle>
Handle HandleOf(LONG value)
{
    // Widening through a 32-bit unsigned value first keeps a LONG with its top bit set from
    // sign-extending, so HandleOf(ValueOf(h)) gives back h.
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)));
}

template <typename Handle>
Handle GdiObjectOf(LONG value, DWORD kind)
{
    const auto handle = HandleOf<Handle>(value);
    return handle && GetObjectType(handle) == kind ? handle : nullptr;
}

} // namespace

LONG HandleToLong(HWND window)
{
    return ValueOf(window);
}

LONG HandleToLong(HBITMAP bitmap)
{
    return ValueOf(bitmap);
}

LONG HandleToLong(HFONT font)
{
    return ValueOf(font);
}

LONG HandleToLong(HENHMETAFILE metafile)
{
    return ValueOf(metafile);
}

HWND WindowFromLong(LONG value)
{
    const HWND window = HandleOf<HWND>(value);
    return window && IsWindow(window) ? window : nullptr;
}

HBITMAP BitmapFromLong(LONG value)
{
    return GdiObjectOf<HBITMAP>(value, OBJ_BITMAP);
}

HFONT FontFromLong(LONG value)
{
    return GdiObjectOf<HFONT>(value, OBJ_FONT);
}

HENHMETAFILE MetafileFromLong(LONG value)
{
    const HENHMETAFILE metafile = HandleOf<HENHMETAFILE>(value);
    // With no buffer the call only measures; a nonzero answer is taken to mean the handle names a
    // live metafile.
    return metafile && GetEnhMetaFileHeader(metafile, 0, nullptr) != 0 ? metafile : nullptr;
}

} // namespace vell::handles
