// The 2D view's engine on OpenGL: keeps the data range, the visible range and the margins of the
// plot area, turns them into the canvas's mapping and the part of the colour-map surface that shows,
// and fixes the layout at an export size while a bitmap or metafile is taken.
//
// The canvas and the current surface each hold a reference on the engine, as it holds theirs:
// ShutdownEngine breaks both cycles, so the 2D side calls it before letting go.
#pragma once

#include "RUX/common/EngineBase.h"

#include "platform/base/Messages.h"

namespace ruxgl {

class GD_OpenGLEngine : public rux::EngineBase {
public:
    explicit GD_OpenGLEngine(vell::ServerModule& module) : EngineBase(module) { }

    HRESULT InitializeEngine(LONG hwnd) override;
    // Ends the canvas's tie to this engine and removes the surface.
    HRESULT ShutdownEngine() override;
    HRESULT UpdateEngine(LONG lPreserveAspectRatio) override;
    HRESULT RenderScene() override;
    // Flag 1: the canvas. RuxGL has no other engine object (S_FALSE).
    HRESULT QueryEngine(IUnknown** pUnk, ULONG flag) override;
    // Makes pSurface current (the one held before is destroyed) and shows its whole data range.
    HRESULT AddSurface(IUnknown* pSurface) override;
    // Draws the surface cut to the plot area; without one resets the view to the data range.
    HRESULT RenderSurfaces(IVellDrawCanvas* pCanvas) override;
    HRESULT RenderCanvas() override;
    HRESULT SetCanvasRange(tagRECT screenpos, tagDoubleRect newrangeval) override;
    // With a surface the view is kept inside the data range and becomes the visible range; a plot
    // area without width or height, or a surface of a single row or column, maps nothing.
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    HRESULT SetScreenOffset(tagRECT screenrect) override;

protected:
    ~GD_OpenGLEngine() override;

private:
    HRESULT MapWithSurface(const tagVertex& begin, const tagVertex& end);
    HRESULT MapWithoutSurface(const tagVertex& begin, const tagVertex& end);
    // Without a surface nothing; else width x height when both are given, one pixel per surface
    // cell otherwise.
    bool FixMetafileSize(ULONG height, ULONG width) override;
};

} // namespace ruxgl
