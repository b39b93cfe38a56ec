// The entry object of an engine server (each server's GD_VellDraw): the one object a client creates
// by class identifier. It creates the server's 2D side, 3D side and palette, hands the palette to
// both sides and hands the sides out.
#pragma once

#include "RUX/common/ServerObject.h"

namespace rux {

// How a server creates the objects its entry object owns: internal creators, each handing out a
// new object without a reference, or E_OUTOFMEMORY and null.
struct EngineParts {
    HRESULT (*create2D)(vell::ServerModule& module, IVellDraw2D** side);
    HRESULT (*create3D)(vell::ServerModule& module, IVellDraw3D** side);
    HRESULT (*createPalette)(vell::ServerModule& module, IVellDrawPalette** palette);
};

// The parts of a server whose sides and palette are the classes given.
template <class Draw2D, class Draw3D, class Palette>
inline constexpr EngineParts kEnginePartsOf{
    &CreateServerObject<Draw2D, IVellDraw2D>,
    &CreateServerObject<Draw3D, IVellDraw3D>,
    &CreateServerObject<Palette, IVellDrawPalette>,
};

class VellDrawEntry : public ServerObject<IVellDraw> {
public:
    VellDrawEntry(vell::ServerModule& module, const EngineParts& parts);

    // Both reserved: S_OK.
    HRESULT EnumDrivers(ULONG flag) override;
    HRESULT SetActiveMode(ULONG flag) override;
    // Creates the three objects, fills the palette with the default ramp and hands it to both sides;
    // a second call replaces all three. When a creation or the ramp fails the answer is that failure
    // (E_OUTOFMEMORY) and the objects held before stay.
    HRESULT Initialize() override;
    // E_FAIL without colours or before Initialize; the palette's failure (E_POINTER, E_OUTOFMEMORY)
    // with the old colours kept; else the sides' answers to taking the palette again.
    HRESULT SetPalette(ULONG* pColors, ULONG number) override;
    HRESULT GetVellDraw2D(IVellDraw2D** pVellDraw2D) override;
    HRESULT GetVellDraw3D(IVellDraw3D** pVellDraw3D) override;
    // Shuts down whichever sides exist; S_OK.
    HRESULT Shutdown() override;

protected:
    ~VellDrawEntry() override;

private:
    HRESULT HandPaletteToSides();

    EngineParts m_parts;
    vell::ComPtr<IVellDraw2D> m_draw2D;
    vell::ComPtr<IVellDraw3D> m_draw3D;
    vell::ComPtr<IVellDrawPalette> m_palette;
};

} // namespace rux
