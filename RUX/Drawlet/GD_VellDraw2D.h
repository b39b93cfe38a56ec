// The 2D side of the Drawlet server: holds the DirectDraw engine of the 2D view, its canvas, one
// colour-map surface object and the palette, and forwards every drawing, view and export call to
// them. Nothing has to be made current: all drawing goes through surfaces.
#pragma once

#include "RUX/common/ServerObject.h"

namespace drawlet {

class GD_VellDraw2D final : public rux::ServerObject<IVellDraw2D> {
public:
    explicit GD_VellDraw2D(vell::ServerModule& module) : ServerObject(module) { }

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette.get(); }

    // The engine's result; a failed engine start leaves no canvas to ask for.
    HRESULT Initialize(LONG hwnd) override;
    HRESULT Redraw() override;
    HRESULT Update(LONG lPreserveAspectRatio) override;
    HRESULT Shutdown() override;
    HRESULT ClearLayout() override;
    HRESULT DrawVertex(tagVertex vertex, LONG clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) override;
    HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                           LONG clipping) override;
    HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) override;
    HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) override;
    HRESULT SetBackgroundColor(ULONG bgcolor) override;
    // An empty data rectangle keeps the colour map shown; surfid is not written.
    HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum, ULONG height,
                          ULONG width, ULONG* surfid, LONG interpolation) override;
    HRESULT DestroySurface() override;
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) override;
    // Negative margins count as 0.
    HRESULT SetClippingRect(tagRECT screen) override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) override;
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetScaledZValueForColor(ULONG color, double* retColor) override;
    HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) override;
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    // The size given to the last CreateSurface, even where the map fell back to a placeholder.
    HRESULT GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim) override;
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    // Reaches the next CreateSurface; null holds none.
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT ShowSurface(ULONG flag) override;
    HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) override;
    HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                      LONG clipping) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;

    // For tests: the back-end objects and the stored margins.
    IVellDrawEngine* Engine() const { return m_engine.get(); }
    IVellDrawCanvas* Canvas() const { return m_canvas.get(); }
    IVellDrawSurface* Surface() const { return m_surface.get(); }
    const RECT& ClippingRect() const { return m_clippingRect; }

protected:
    ~GD_VellDraw2D() override;

private:

    vell::ComPtr<IVellDrawEngine> m_engine;
    vell::ComPtr<IVellDrawSurface> m_surface;
    vell::ComPtr<IVellDrawPalette> m_palette;
    vell::ComPtr<IVellDrawCanvas> m_canvas;
    RECT m_clippingRect{};
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    HRESULT m_status = S_OK;
    ULONG m_mapHeight = 0;
    ULONG m_mapWidth = 0;
};

} // namespace drawlet
