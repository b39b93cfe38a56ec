// The colours of an 8-bit palette and the nearest-entry match that keeps palette-indexed surfaces
// in them.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/soft3d/DDraw.h"

#include <array>
#include <unordered_map>

namespace vell::soft3d {

class PaletteColors {
public:
    static constexpr int kSize = 256;

    explicit PaletteColors(const PALETTEENTRY* entries) { Set(0, kSize, entries); }
    // The system palette of the display.
    static const PaletteColors& System();

    void Set(DWORD start, DWORD count, const PALETTEENTRY* entries);
    const PALETTEENTRY& Entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    // The entry nearest to the colour (squared distance; the first of equals).
    BYTE IndexOf(Pixel pixel) const;
    Pixel ColorAt(BYTE index) const;
    Pixel Snap(Pixel pixel) const { return ColorAt(IndexOf(pixel)); }

private:
    std::array<PALETTEENTRY, kSize> m_entries{};
    // Drawing asks for the same few colours again and again.
    mutable std::unordered_map<Pixel, BYTE> m_matches;
};

class Palette final : public ComObject<IDirectDrawPalette> {
public:
    Palette(DWORD caps, const PALETTEENTRY* entries) : m_caps(caps), m_colors(entries) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetCaps(LPDWORD caps) override;
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;

    const PaletteColors& Colors() const { return m_colors; }

private:
    DWORD m_caps;
    PaletteColors m_colors;
};

} // namespace vell::soft3d
