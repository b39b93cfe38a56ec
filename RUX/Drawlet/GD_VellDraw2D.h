// The 2D side of the Drawlet server: the shared 2D front over the DirectDraw engine of the 2D view.
// Nothing has to be made current: all drawing goes through surfaces.
#pragma once

#include "RUX/common/VellDraw2DFront.h"

namespace drawlet {

class GD_VellDraw2D final : public rux::VellDraw2DFront {
public:
    explicit GD_VellDraw2D(vell::ServerModule& module) : VellDraw2DFront(module, {E_UNEXPECTED, true}) {}

    // The engine's result; a failed engine start leaves no canvas to ask for.
    HRESULT Initialize(LONG hwnd) override;
    HRESULT Redraw() override;
    HRESULT Update(LONG lPreserveAspectRatio) override;
    HRESULT Shutdown() override;
    // An empty data rectangle keeps the colour map shown; surfid is not written.
    HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum, ULONG height,
                          ULONG width, ULONG* surfid, LONG interpolation) override;
    // Negative margins count as 0.
    HRESULT SetClippingRect(tagRECT screen) override;
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;

protected:
    ~GD_VellDraw2D() override = default;
};

} // namespace drawlet
