/*
 * Describes the two sample signal types for the catalogue. Each entry holds the type identifier,
 * the name, a pen and an icon drawn on first request. The entries live in one static array,
 * reached by 1-based index or by name.
 */
#include "SignalTypeEntry.h"

#include "SampleIds.h"
#include "SignalModule.h"
#include "framework/IconBits.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace samples {

SignalTypeEntry::SignalTypeEntry(const GUID& type, const char* name, int penStyle, int penWidth, COLORREF penColor)
    : CatalogueEntry(SignalModule(), IID_ISignalProperties), m_type(type), m_name(name), m_pen(penStyle, penWidth, penColor), m_color(penColor)
{
}

SignalTypeEntry::~SignalTypeEntry()
{
    // The icon is made only on request, so it may never exist.
    if (m_icon)
        DestroyIcon(m_icon);
}

namespace {

constexpr int ICON_SIZE = 32;

// One period of a sine, three pixels thick, in the type's colour; the rest is transparent.
HICON MakeWaveIcon(COLORREF color)
{
    const std::uint32_t ink = vell::PixelOf(color);
    // Pixels start transparent and the AND mask starts all ones; clearing a mask bit makes that
    // pixel opaque.
    std::vector<std::uint32_t> pixels(ICON_SIZE * ICON_SIZE, 0);
    constexpr int maskStride = ICON_SIZE / 8;
    std::vector<BYTE> mask(maskStride * ICON_SIZE, 0xFF);
    // Columns 2 to 29 span one period. At x = 9 the phase is π/2, so the centre is 16 - 11 = 5 and
    // rows 4 to 6 are inked; the inked rows stay within 4 to 28.
    for (int x = 2; x < ICON_SIZE - 2; ++x) {
        const double phase = 2 * std::numbers::pi * (x - 2) / (ICON_SIZE - 4);
        const int centre = static_cast<int>(std::lround(ICON_SIZE / 2.0 - 11 * std::sin(phase)));
        for (int y = centre - 1; y <= centre + 1; ++y) {
            pixels[static_cast<std::size_t>(y * ICON_SIZE + x)] = ink;
            // Each mask byte covers eight columns with the leftmost in the high bit, so x = 9
            // clears bit 0x40 of byte 1.
            mask[static_cast<std::size_t>(y * maskStride + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        }
    }
    return vell::IconFromBits(ICON_SIZE, pixels, mask);
}

} // namespace

HICON SignalTypeEntry::GetIcon()
{
    // Only the user interface asks, on its own thread.
    if (!m_icon)
        m_icon = MakeWaveIcon(m_color);
    return m_icon;
}

GUID* SignalTypeEntry::GetGUID(GUID* type)
{
    if (type)
        *type = m_type;
    return type;
}

namespace {

// Made on first use, so the pens are created after the drawing layer is up.
std::array<SignalTypeEntry, 2>& SignalTypes()
{
    static std::array<SignalTypeEntry, 2> types{{
        {GUID_OpticalPowerSignal, SAMPLE_OPTICAL_SIGNAL_NAME, PS_SOLID, 2, RGB(200, 0, 0)},
        {GUID_ElectricalSignal, SAMPLE_ELECTRICAL_SIGNAL_NAME, PS_DASH, 1, RGB(0, 0, 200)},
    }};
    return types;
}

} // namespace

int SignalTypeCount()
{
    return static_cast<int>(SignalTypes().size());
}

SignalTypeEntry& SignalTypeAt(int index)
{
    // Indices are 1-based like catalogue items: 1 is optical power and 2 is electrical. Any other
    // index makes at() throw std::out_of_range.
    return SignalTypes().at(static_cast<std::size_t>(index - 1));
}

SignalTypeEntry* FindSignalType(const CString& name)
{
    for (SignalTypeEntry& type : SignalTypes()) {
        if (name == type.Name())
            return &type;
    }
    return nullptr;
}

} // namespace samples
