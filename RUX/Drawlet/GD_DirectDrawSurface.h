// The colour map of a value grid on DirectDraw: an off-screen surface in system memory with one
// pixel per grid value, coloured from the palette and read top-down like the screen (grid row 0 is
// the bottom pixel row). It hands itself to the engine, which stretches the visible part of it onto
// the canvas.
#pragma once

#include "RUX/common/ServerObject.h"

#include "platform/soft3d/DDraw.h"

namespace drawlet {

class GD_DirectDrawSurface : public rux::ServerObject<IVellDrawSurface> {
public:
    explicit GD_DirectDrawSurface(vell::ServerModule& module) : ServerObject(module) { }

    // Grids above 32767 either way become a 300 x 300 placeholder saying so. E_FAIL without an
    // engine; S_FALSE when the map cannot be made or the data rectangle has no width or height.
    HRESULT CreateSurface(IVellDrawEngine* engine, double* matrix, tagDoubleRect rectDataRange, double minimum,
                          double maximum, ULONG height, ULONG width, IVellDrawPalette* palette,
                          IVellDrawViewport* viewport, IUnknown* pUnk, LONG interpolation) override;
    HRESULT SetSurfacePalette(IVellDrawPalette* palette) override;
    HRESULT DestroySurface() override;
    HRESULT SetViewport(IVellDrawViewport* viewport) override;
    // No reference is added.
    HRESULT GetViewport(IVellDrawViewport** viewport) override;
    // The map as IUnknown, one reference; E_FAIL without one.
    HRESULT DrawSurface(IVellDrawViewport** viewport, IUnknown** pUnk) override;
    HRESULT GetXYZdims(ULONG* px, ULONG* py, ULONG* pz) override;
    // E_FAIL without a map.
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) override;

    static constexpr ULONG kMaxSide = 32767;
    static constexpr ULONG kPlaceholderSide = 300;

protected:
    ~GD_DirectDrawSurface() override;

private:
    ULONG PaletteColor(double value);

    ULONG m_width = 0;
    ULONG m_height = 0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    vell::ComPtr<IVellDrawEngine> m_engine;
    vell::ComPtr<IVellDrawPalette> m_palette;
    vell::ComPtr<IVellDrawViewport> m_viewport;
    vell::ComPtr<IDirectDrawSurface> m_map;
};

} // namespace drawlet
