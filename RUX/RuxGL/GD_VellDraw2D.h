// The 2D side of the RuxGL server: owns the OpenGL context of the 2D view window and its engine,
// canvas, colour-map surface and the surface's viewport, and forwards every drawing, view and
// export call to them. Every call that touches OpenGL first makes this side's context current, so
// the 3D side's context on the same thread never receives the 2D drawing.
#pragma once

#include "RUX/common/ServerObject.h"

#include "platform/base/Messages.h"
#include "platform/gl/Wgl.h"

namespace ruxgl {

class GD_VellDraw2D final : public rux::ServerObject<IVellDraw2D> {
public:
    explicit GD_VellDraw2D(vell::ServerModule& module) : ServerObject(module) { }

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette.get(); }

    // E_FAIL for a window without DC, a pixel format that cannot be set or a context that cannot be
    // created or made current; nothing else is then created.
    HRESULT Initialize(LONG hwnd) override;
    // Renders and presents; S_FALSE when the frame cannot be presented.
    HRESULT Redraw() override;
    // S_FALSE for an empty window, without touching the engine.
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
    HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum, ULONG height,
                          ULONG width, ULONG* surfid, LONG interpolation) override;
    HRESULT DestroySurface() override;
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) override;
    HRESULT SetClippingRect(tagRECT screen) override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) override;
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    // The value a palette colour stands for between the surface's minimum and maximum.
    HRESULT GetScaledZValueForColor(ULONG color, double* retColor) override;
    HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) override;
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) override;
    HRESULT GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    HRESULT GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim) override;
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT ShowSurface(ULONG flag) override;
    HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) override;
    HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                      LONG clipping) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;

    // For tests: the back-end objects.
    IVellDrawEngine* Engine() const { return m_engine.get(); }
    IVellDrawCanvas* Canvas() const { return m_canvas.get(); }
    IVellDrawSurface* Surface() const { return m_surface.get(); }
    HGLRC Context() const { return m_context; }

protected:
    ~GD_VellDraw2D() override;

private:
    bool SetUpPixelFormat() const;
    void MakeCurrent() const;
    HRESULT CreateBackEnd(LONG hwnd);

    vell::ComPtr<IVellDrawEngine> m_engine;
    vell::ComPtr<IVellDrawSurface> m_surface;
    vell::ComPtr<IVellDrawViewport> m_surfaceViewport;
    vell::ComPtr<IVellDrawPalette> m_palette;
    vell::ComPtr<IVellDrawCanvas> m_canvas;
    RECT m_clippingRect{};
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    HRESULT m_status = S_OK;
    ULONG m_surfaceHeight = 0;
    ULONG m_surfaceWidth = 0;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
};

} // namespace ruxgl
