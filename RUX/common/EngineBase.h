// What the two 2D engines keep alike: the view's window and its rectangle, the data and visible
// ranges, the plot area's margins, the canvas and the current surface, and the operations that only
// read or store them. Each back end adds how it maps, draws and exports.
#pragma once

#include "RUX/common/ServerObject.h"

#include "platform/base/Messages.h"

namespace rux {

// The canvas's world viewport as a range: its front rectangle (the screen) or its back one (the
// visible data). E_UNEXPECTED without a canvas or viewport.
HRESULT ViewportRange(IVellDrawCanvas* canvas, bool front, tagVertex* minvertex, tagVertex* maxvertex);

class EngineBase : public ServerObject<IVellDrawEngine> {
public:
    using ServerObject::ServerObject;

    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    // Without a surface the unit square, (0, 1)-(1, 0).
    HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) override;
    HRESULT DestroySurface() override;
    HRESULT GetScreenOffset(tagRECT* retRect) override;
    HRESULT ShowSurface(ULONG flag) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;

    // For tests: what SetViewRect worked out for the surface.
    const RECT& SurfaceScreenRect() const { return m_surfaceScreenRect; }
    const RECT& SurfaceCellRect() const { return m_surfaceCellRect; }
    const RECT& WindowRect() const { return m_windowRect; }

protected:
    ~EngineBase() override;

    // The window's rectangle, unless an export has fixed the layout at its size.
    void ReadWindowRect();
    SIZE PlotArea() const;

    HRESULT m_status = S_OK;
    HWND m_window = nullptr;
    RECT m_windowRect{};
    RECT m_surfaceScreenRect{};
    RECT m_surfaceCellRect{};
    RECT m_screenOffsets{};
    bool m_fixedSize = false;
    bool m_showSurface = true;
    tagDoubleRect m_dataRange{1.0, 0.0, 0.0, 1.0};
    tagDoubleRect m_visibleRange{1.0, 0.0, 0.0, 1.0};
    vell::ComPtr<IVellDrawCanvas> m_canvas;
    vell::ComPtr<IVellDrawSurface> m_surface;
};

} // namespace rux
