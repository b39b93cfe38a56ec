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
    // E_UNEXPECTED without a canvas.
    HRESULT ClearLayout() override;
    // opflags 0 hands out the canvas's picture as it is (E_UNEXPECTED without a canvas); > 0 fixes
    // the layout at the export size: width x height when both exceed 200 pixels, else one pixel per
    // surface cell (the size stays without either); < 0 takes the picture and frees the layout.
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    // opflags > 0 fixes the layout at the export size (FixMetafileSize) and starts the canvas's
    // recording; < 0 ends it, handing the metafile out, and frees the layout; 0 does nothing.
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;

    // For tests: what SetViewRect worked out for the surface.
    const RECT& SurfaceScreenRect() const { return m_surfaceScreenRect; }
    const RECT& SurfaceCellRect() const { return m_surfaceCellRect; }
    const RECT& WindowRect() const { return m_windowRect; }

protected:
    ~EngineBase() override;

    // The window's rectangle, unless an export has fixed the layout at its size.
    void ReadWindowRect();
    SIZE PlotArea() const;
    // The canvas's DestroyCanvas, then the surface's DestroySurface; the surface is let go.
    void DestroyCanvasAndSurface();
    // Makes the surface handed over (null, or one without IVellDrawSurface: none) the current one.
    // The one held before is destroyed, unless it is handed over again, rebuilt in place.
    void TakeSurface(IUnknown* pSurface);
    // SetViewRect over the whole data range.
    HRESULT ShowDataRange();
    // UpdateEngine and RenderScene, after an export fixed or freed the layout's size.
    void Relayout();
    // Fixes the layout as ExportBitmap does.
    void FixExportSize(ULONG height, ULONG width);
    // Fixes the layout for a metafile of the size asked; false when the export goes no further.
    virtual bool FixMetafileSize(ULONG height, ULONG width) = 0;
    // The current surface's data rectangle (the unit square when it has no viewport) and its
    // dimensions; the answer of asking it for its viewport. Only with a surface.
    HRESULT SurfaceGrid(tagDoubleRect& front, ULONG& nx, ULONG& ny) const;
    // The current surface's columns and rows. Only with a surface.
    void SurfaceDimensions(ULONG& nx, ULONG& ny) const;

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
