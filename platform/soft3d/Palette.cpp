/*
 * Keeps the 256 colours of a DirectDraw palette and maps any pixel to its nearest entry, caching
 * each answer until the entries change. Palette is the COM object around those colours and checks
 * the range of each read or write before passing it on. System reads the display's system palette
 * on its first call and returns that same copy afterwards.
 */
#include "platform/soft3d/Palette_p.h"

#include "platform/gdi/DisplayDC.h"
#include "platform/soft3d/Query_p.h"

#include <algorithm>

namespace vell::soft3d {

const PaletteColors& PaletteColors::System()
{
    static const PaletteColors system = [] {
        std::array<PALETTEENTRY, kSize> entries{};
        GetSystemPaletteEntries(nullptr, 0, kSize, entries.data());
        return PaletteColors(entries.data());
    }();
    return system;
}

void PaletteColors::Set(DWORD start, DWORD count, const PALETTEENTRY* entries)
{
    std::copy_n(entries, count, m_entries.begin() + start);
    // Cached matches may name entries that have just changed, so every one of them is dropped.
    m_matches.clear();
}

BYTE PaletteColors::IndexOf(Pixel pixel) const
{
    // Alpha is masked off, so colours that differ only in alpha share one cache entry.
    const Pixel color = pixel & 0x00FFFFFFu;
    if (const auto found = m_matches.find(color); found != m_matches.end())
        return found->second;
    const int r = static_cast<int>((color >> 16) & 0xFF);
    const int g = static_cast<int>((color >> 8) & 0xFF);
    const int b = static_cast<int>(color & 0xFF);
    int best = 0;
    // Larger than any real distance: three channels differing by at most 255 give 3 × 65025 =
    // 195075.
    int bestDistance = 1 << 30;
    for (int i = 0; i < kSize; ++i) {
        const PALETTEENTRY& e = m_entries[static_cast<std::size_t>(i)];
        const int dr = r - e.peRed;
        const int dg = g - e.peGreen;
        const int db = b - e.peBlue;
        const int distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the first of equal entries: if entries 3 and 7 are both black,
        // black maps to 3.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    const auto index = static_cast<BYTE>(best);
    m_matches.emplace(color, index);
    return index;
}

Pixel PaletteColors::ColorAt(BYTE index) const
{
    const PALETTEENTRY& e = m_entries[index];
    // The result is always opaque, whatever the alpha of the pixel that was matched.
    return kOpaqueAlpha | (Pixel{e.peRed} << 16) | (Pixel{e.peGreen} << 8) | e.peBlue;
}

HRESULT Palette::QueryInterface(REFIID riid, void** object)
{
    return AnswerAs<IDirectDrawPalette>(this, riid, object, {IID_IUnknown, IID_IDirectDrawPalette});
}

HRESULT Palette::GetCaps(LPDWORD caps)
{
    if (!caps)
        return DDERR_INVALIDPARAMS;
    *caps = m_caps;
    return DD_OK;
}

HRESULT Palette::GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries)
{
    // Checking base first keeps kSize - base from wrapping, and comparing count with it avoids
    // overflow in base + count; base 250 accepts count 6 but refuses 7.
    if (flags != 0 || !entries || base > PaletteColors::kSize || count > PaletteColors::kSize - base)
        return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i)
        entries[i] = m_colors.Entry(static_cast<int>(base + i));
    return DD_OK;
}

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries)
{
    if (flags != 0 || !entries || start > PaletteColors::kSize || count > PaletteColors::kSize - start)
        return DDERR_INVALIDPARAMS;
    // Set also empties the match cache, so later IndexOf calls see the new colours.
    m_colors.Set(start, count, entries);
    return DD_OK;
}

} // namespace vell::soft3d
