// The 2D side of the RuxGL server: the shared 2D front over the OpenGL engine of the 2D view, and the
// OpenGL context of the 2D view window and the colour-map surface's viewport. Every call that
// touches OpenGL first makes this side's context current, so the 3D side's context on the same
// thread never receives the 2D drawing.
#pragma once

#include "RUX/common/VellDraw2DFront.h"

#include "platform/base/Messages.h"
#include "platform/gl/Wgl.h"

namespace ruxgl {

// Drawing calls answer S_OK whatever the canvas answers.
class GD_VellDraw2D final : public rux::VellDraw2DFront {
public:
    explicit GD_VellDraw2D(vell::ServerModule& module) : VellDraw2DFront(module, {S_OK, false}) {}

    // E_FAIL for a window without DC, a pixel format that cannot be set or a context that cannot be
    // created or made current; nothing else is then created.
    HRESULT Initialize(LONG hwnd) override;
    // Renders and presents; S_FALSE when the frame cannot be presented.
    HRESULT Redraw() override;
    // S_FALSE for an empty window, without touching the engine.
    HRESULT Update(LONG lPreserveAspectRatio) override;
    HRESULT Shutdown() override;
    HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum, ULONG height,
                          ULONG width, ULONG* surfid, LONG interpolation) override;
    HRESULT SetClippingRect(tagRECT screen) override;
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;

    // For tests: the context of the 2D view.
    HGLRC Context() const { return m_context; }

protected:
    ~GD_VellDraw2D() override;

private:
    bool SetUpPixelFormat() const;
    void MakeCurrent() const override;
    HRESULT CreateBackEnd(LONG hwnd);

    vell::ComPtr<IVellDrawViewport> m_surfaceViewport;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
};

} // namespace ruxgl
