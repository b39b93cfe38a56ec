// The colour table both engine servers share (RuxGL's GD_OpenGLPalette, Drawlet's
// GD_DirectDrawPalette): maps surface values to colours and tells which value a colour stands for.
#pragma once

#include "RUX/common/ServerObject.h"

#include <cstddef>

namespace rux {

class VellDrawPalette : public ServerObject<IVellDrawPalette> {
public:
    // The number of colours of the default ramp.
    static constexpr ULONG kDefaultRampSize = 1024;

    // allocate stands in for the task allocator, so tests can make an allocation fail.
    using Allocator = void* (*)(std::size_t bytes);
    explicit VellDrawPalette(vell::ServerModule& module, Allocator allocate = nullptr);

    // A new table of 1024 colours: blue to cyan, cyan to green, green to yellow, yellow to red,
    // 256 each. E_OUTOFMEMORY keeps the old table.
    HRESULT CreatePalette() override;
    // A copy of size colours. E_POINTER for a null source with colours to copy and E_OUTOFMEMORY
    // for a failed allocation, both keeping the old table; size 0 leaves the palette empty.
    HRESULT SetPalette(ULONG* pdwpalette, ULONG size) override;
    HRESULT GetPalette(ULONG** pdwpalette, ULONG* psize) override;
    HRESULT GetColor(ULONG index, ULONG* color) override;

    // Entry index of the default ramp.
    static constexpr ULONG DefaultRampColor(ULONG index)
    {
        const ULONG k = index % 256;
        switch (index / 256) {
        case 0:
            return Rgb(0, k, 255);
        case 1:
            return Rgb(0, 255, 255 - k);
        case 2:
            return Rgb(k, 255, 0);
        default:
            return Rgb(255, 255 - k, 0);
        }
    }

protected:
    ~VellDrawPalette() override;

private:
    static constexpr ULONG Rgb(ULONG red, ULONG green, ULONG blue) { return red | (green << 8) | (blue << 16); }
    // Takes over table (task allocator) as the palette's colours.
    void Replace(ULONG* table, ULONG count);

    Allocator m_allocate;
    ULONG* m_colors = nullptr;
    ULONG m_count = 0;
};

} // namespace rux
