// The 2D view's engine on OpenGL: keeps the data range, the visible range and the margins of the
// plot area, turns them into the canvas's mapping and the part of the colour-map surface that shows,
// and fixes the layout at an export size while a bitmap or metafile is taken.
//
// The canvas and the current surface each hold a reference on the engine, as it holds theirs:
// ShutdownEngine breaks both cycles, so the 2D side calls it before letting go.
#pragma once

#include "RUX/common/ServerObject.h"

#include "platform/base/Messages.h"

namespace ruxgl {

class GD_OpenGLEngine : public rux::ServerObject<IVellDrawEngine> {
public:
    explicit GD_OpenGLEngine(vell::ServerModule& module) : ServerObject(module) { }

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
    HRESULT ClearLayout() override;
    HRESULT SetCanvasRange(tagRECT screenpos, tagDoubleRect newrangeval) override;
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    // With a surface the view is kept inside the data range and becomes the visible range; a plot
    // area without width or height, or a surface of a single row or column, maps nothing.
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) override;
    HRESULT DestroySurface() override;
    HRESULT GetScreenOffset(tagRECT* retRect) override;
    HRESULT SetScreenOffset(tagRECT screenrect) override;
    // opflags > 0 fixes the layout at the export size, < 0 takes the picture and frees the layout.
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ShowSurface(ULONG flag) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;

    // For tests: what SetViewRect worked out for the surface.
    const RECT& SurfaceScreenRect() const { return m_surfaceScreenRect; }
    const RECT& SurfaceCellRect() const { return m_surfaceCellRect; }
    const RECT& WindowRect() const { return m_windowRect; }

protected:
    ~GD_OpenGLEngine() override;

private:
    void ReadWindowRect();
    SIZE PlotArea() const;
    HRESULT MapWithSurface(const tagVertex& begin, const tagVertex& end);
    HRESULT MapWithoutSurface(const tagVertex& begin, const tagVertex& end);
    void FixSize(ULONG width, ULONG height);

    HWND m_window = nullptr;
    RECT m_windowRect{};
    vell::ComPtr<IVellDrawCanvas> m_canvas;
    vell::ComPtr<IVellDrawSurface> m_surface;
    RECT m_surfaceScreenRect{};
    RECT m_surfaceCellRect{};
    RECT m_screenOffsets{};
    bool m_fixedSize = false;
    bool m_showSurface = true;
    tagDoubleRect m_dataRange{1.0, 0.0, 0.0, 1.0};
    tagDoubleRect m_visibleRange{1.0, 0.0, 0.0, 1.0};
    HRESULT m_status = S_OK;
};

} // namespace ruxgl
