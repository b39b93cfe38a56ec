/*
 * Forwards the 2D drawing interface to the engine, canvas and surface that a back end stores in
 * the base class. Drawing calls go through Draw, which first makes the back end's context current,
 * then answers as the back end's DrawAnswers say when no canvas is held. Engine calls answer
 * E_UNEXPECTED when no engine is held. The palette and the value range are kept here for the
 * colour lookup; DestroySurface resets that range.
 */
#include "RUX/common/VellDraw2DFront.h"

#include "RUX/common/ColorScale.h"
#include "RUX/common/EngineBase.h"

namespace rux {

// Releases the canvas, then the surface, then the engine, in that fixed order; the palette is left
// to its member's own destructor.
VellDraw2DFront::~VellDraw2DFront()
{
    m_canvas.Reset();
    m_surface.Reset();
    m_engine.Reset();
}

HRESULT VellDraw2DFront::ClearLayout()
{
    MakeCurrent();
    return m_engine ? m_engine->ClearLayout() : E_UNEXPECTED;
}

// Like every Draw-based call below: without a canvas it answers m_answers.withoutCanvas, and the
// canvas's own result is passed on only when m_answers.canvasAnswer is set, otherwise S_OK.
HRESULT VellDraw2DFront::DrawVertex(tagVertex vertex, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawVertex(vertex, clipping); });
}

HRESULT VellDraw2DFront::DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawLine(linestart, lineend, clipping); });
}

HRESULT VellDraw2DFront::DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                        LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) {
        return canvas.DrawFilledRect(topleft, botright, mode, transparency, clipping);
    });
}

HRESULT VellDraw2DFront::DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawBitmap(topleft, botright, mode, hbitmap, clipping); });
}

HRESULT VellDraw2DFront::DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawBitmap2(topleft, mode, hbitmap, clipping); });
}

HRESULT VellDraw2DFront::DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawString(text, topleft, botright, hfnt, clipping); });
}

HRESULT VellDraw2DFront::DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.DrawString2(text, topleft, hfnt, clipping); });
}

HRESULT VellDraw2DFront::SetBackgroundColor(ULONG bgcolor)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.SetBackgroundColor(bgcolor); });
}

HRESULT VellDraw2DFront::PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.PolyLine(pVertices, numVertices, color, clipping); });
}

HRESULT VellDraw2DFront::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    return Draw([&](IVellDrawCanvas& canvas) { return canvas.GetTextExtent(bstrText, hFont, retSize); });
}

HRESULT VellDraw2DFront::DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle,
                                   ULONG pointstyle, LONG clipping)
{
    // Not routed through Draw: it answers withoutCanvas when there is no canvas, but it always
    // passes the canvas's own result on, whatever canvasAnswer says.
    MakeCurrent();
    if (!m_canvas)
        return m_answers.withoutCanvas;
    return m_canvas->DrawCurve(pVertices, numVertices, color, plotstyle, pointstyle, clipping);
}

HRESULT VellDraw2DFront::DrawCircle(tagVertex vertex, double dRadius)
{
    MakeCurrent();
    // Answers E_UNEXPECTED without a canvas regardless of DrawAnswers, and passes the canvas's
    // result unchanged.
    return m_canvas ? m_canvas->DrawCircle(vertex, dRadius) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::DestroySurface()
{
    // Answers S_OK even with no engine, and always puts the colour range back to 0..1 for
    // GetScaledZValueForColor.
    MakeCurrent();
    if (m_engine)
        m_engine->DestroySurface();
    m_minimum = 0.0;
    m_maximum = 1.0;
    return S_OK;
}

HRESULT VellDraw2DFront::SetViewRect(tagVertex beginvertex, tagVertex endVertex)
{
    MakeCurrent();
    return m_engine ? m_engine->SetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::GetViewRect(tagVertex* beginvertex, tagVertex* endVertex)
{
    // The lookups and queries from here on never call MakeCurrent; only calls that draw or change
    // the engine's state do.
    return m_engine ? m_engine->GetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->ScreenToData(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->DataToScreen(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::GetScaledZValueForColor(ULONG color, double* retColor)
{
    if (!retColor)
        return E_POINTER;
    *retColor = ScaledZValueForColor(m_palette.get(), color, m_minimum, m_maximum);
    return S_OK;
}

HRESULT VellDraw2DFront::GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    // Screen and visible ranges share ViewportRange on the canvas; the flag picks which one: true
    // for the screen, false for the visible range.
    return ViewportRange(m_canvas.get(), true, minvertex, maxvertex);
}

HRESULT VellDraw2DFront::GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    return ViewportRange(m_canvas.get(), false, minvertex, maxvertex);
}

HRESULT VellDraw2DFront::GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim)
{
    if (!xdim || !ydim)
        return E_POINTER;
    *xdim = m_surfaceWidth;
    *ydim = m_surfaceHeight;
    return S_OK;
}

HRESULT VellDraw2DFront::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    MakeCurrent();
    return m_engine ? m_engine->ExportBitmap(hbitmap, opflags, height, width) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    MakeCurrent();
    return m_engine ? m_engine->ExportEMF(hEMF, opflags, height, width) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::SetPalette(IUnknown* pPalette)
{
    if (!pPalette) {
        // A null palette clears the held one and answers S_OK.
        m_palette.Reset();
        return S_OK;
    }
    // ReleaseAndGetVoidAddressOf drops the previous palette before the query runs, so a failed
    // query leaves no palette held and returns the query's error.
    return pPalette->QueryInterface(IID_IVellDrawPalette, m_palette.ReleaseAndGetVoidAddressOf());
}

HRESULT VellDraw2DFront::ShowSurface(ULONG flag)
{
    return m_engine ? m_engine->ShowSurface(flag) : E_UNEXPECTED;
}

HRESULT VellDraw2DFront::HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface)
{
    // Without a surface the pixel is dropped and the call still answers S_OK.
    return m_surface ? m_surface->HardCoreSetSurfacePixel2(newVal, drawtosurface) : S_OK;
}

} // namespace rux
