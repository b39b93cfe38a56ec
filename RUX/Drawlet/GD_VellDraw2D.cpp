#include "RUX/Drawlet/GD_VellDraw2D.h"

#include "RUX/Drawlet/GD_DirectDrawEngine.h"
#include "RUX/Drawlet/GD_DirectDrawSurface.h"
#include "RUX/common/ColorScale.h"
#include "RUX/common/EngineBase.h"
#include "RUX/common/VellDrawViewport.h"

#include <algorithm>

namespace drawlet {

namespace {

class MapViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

template <class T, class Interface>
HRESULT CreateHeld(vell::ServerModule& module, vell::ComPtr<Interface>& held)
{
    Interface* object = nullptr;
    const HRESULT created = rux::CreateServerObject<T>(module, &object);
    if (SUCCEEDED(created))
        held = vell::ComPtr<Interface>(object);
    return created;
}

} // namespace

GD_VellDraw2D::~GD_VellDraw2D()
{
    m_canvas.Reset();
    m_surface.Reset();
    m_engine.Reset();
}

HRESULT GD_VellDraw2D::Initialize(LONG hwnd)
{
    m_status = CreateHeld<CGD_DirectDraw>(Module(), m_engine);
    if (FAILED(m_status))
        return m_status;
    const HRESULT started = m_engine->InitializeEngine(hwnd);
    m_status += started;
    // An engine that could not start has no canvas to ask for.
    if (SUCCEEDED(started)) {
        vell::ComPtr<IUnknown> canvas;
        m_status += m_engine->QueryEngine(canvas.ReleaseAndGetAddressOf(), 1);
        if (canvas)
            canvas->QueryInterface(IID_IVellDrawCanvas, m_canvas.ReleaseAndGetVoidAddressOf());
    }
    const HRESULT surface = CreateHeld<GD_DirectDrawSurface>(Module(), m_surface);
    m_minimum = 0.0;
    m_maximum = 1.0;
    m_clippingRect = {};
    return FAILED(started) ? started : (FAILED(surface) ? surface : m_status);
}

HRESULT GD_VellDraw2D::Redraw()
{
    return m_engine ? m_engine->RenderScene() : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::Update(LONG lPreserveAspectRatio)
{
    if (!m_engine)
        return E_UNEXPECTED;
    SetClippingRect(m_clippingRect);
    return m_engine->UpdateEngine(lPreserveAspectRatio);
}

HRESULT GD_VellDraw2D::Shutdown()
{
    m_palette.Reset();
    if (m_engine)
        m_engine->ShutdownEngine();
    return S_OK;
}

HRESULT GD_VellDraw2D::ClearLayout()
{
    return m_engine ? m_engine->ClearLayout() : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawVertex(tagVertex vertex, LONG clipping)
{
    return m_canvas ? m_canvas->DrawVertex(vertex, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping)
{
    return m_canvas ? m_canvas->DrawLine(linestart, lineend, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                      LONG clipping)
{
    return m_canvas ? m_canvas->DrawFilledRect(topleft, botright, mode, transparency, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping)
{
    return m_canvas ? m_canvas->DrawBitmap(topleft, botright, mode, hbitmap, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping)
{
    return m_canvas ? m_canvas->DrawBitmap2(topleft, mode, hbitmap, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping)
{
    return m_canvas ? m_canvas->DrawString(text, topleft, botright, hfnt, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping)
{
    return m_canvas ? m_canvas->DrawString2(text, topleft, hfnt, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetBackgroundColor(ULONG bgcolor)
{
    return m_canvas ? m_canvas->SetBackgroundColor(bgcolor) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                     ULONG height, ULONG width, ULONG*, LONG interpolation)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_mapHeight = height;
    m_mapWidth = width;
    m_status = S_OK;
    if (!m_surface || !m_engine)
        return E_UNEXPECTED;
    vell::ComPtr<IVellDrawViewport> viewport;
    const HRESULT created = CreateHeld<MapViewport>(Module(), viewport);
    if (FAILED(created))
        return created;
    if (!(rectDataRange.right - rectDataRange.left > 0 && rectDataRange.top - rectDataRange.bottom > 0))
        return S_OK;
    m_status += viewport->SetFrontRect(rectDataRange);
    m_status += viewport->SetBackRect(rectDataRange);
    m_status += m_surface->CreateSurface(m_engine.get(), matrix, rectDataRange, minimum, maximum, height, width,
                                         m_palette.get(), viewport.get(), nullptr, interpolation);
    return m_status;
}

HRESULT GD_VellDraw2D::DestroySurface()
{
    if (m_engine)
        m_engine->DestroySurface();
    m_minimum = 0.0;
    m_maximum = 1.0;
    return S_OK;
}

HRESULT GD_VellDraw2D::SetViewRect(tagVertex beginvertex, tagVertex endVertex)
{
    return m_engine ? m_engine->SetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::GetViewRect(tagVertex* beginvertex, tagVertex* endVertex)
{
    return m_engine ? m_engine->GetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetClippingRect(tagRECT screen)
{
    m_clippingRect = {std::max<LONG>(screen.left, 0), std::max<LONG>(screen.top, 0), std::max<LONG>(screen.right, 0),
                      std::max<LONG>(screen.bottom, 0)};
    if (m_engine)
        m_engine->SetScreenOffset(m_clippingRect);
    return S_OK;
}

HRESULT GD_VellDraw2D::ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->ScreenToData(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->DataToScreen(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!minvertex || !maxvertex)
        return E_POINTER;
    if (m_engine)
        m_engine->GetDataRange(minvertex, maxvertex);
    minvertex->z = m_minimum;
    maxvertex->z = m_maximum;
    return S_OK;
}

HRESULT GD_VellDraw2D::GetScaledZValueForColor(ULONG color, double* retColor)
{
    if (!retColor)
        return E_POINTER;
    *retColor = rux::ScaledZValueForColor(m_palette.get(), color, m_minimum, m_maximum);
    return S_OK;
}

HRESULT GD_VellDraw2D::PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping)
{
    return m_canvas ? m_canvas->PolyLine(pVertices, numVertices, color, clipping) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor)
{
    return m_surface ? m_surface->HardCoreSetSurfacePixel(x, y, color, oldcolor) : S_OK;
}


HRESULT GD_VellDraw2D::GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    return rux::ViewportRange(m_canvas.get(), true, minvertex, maxvertex);
}

HRESULT GD_VellDraw2D::GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    return rux::ViewportRange(m_canvas.get(), false, minvertex, maxvertex);
}

HRESULT GD_VellDraw2D::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    return m_canvas ? m_canvas->GetTextExtent(bstrText, hFont, retSize) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim)
{
    if (!xdim || !ydim)
        return E_POINTER;
    *xdim = m_mapWidth;
    *ydim = m_mapHeight;
    return S_OK;
}

HRESULT GD_VellDraw2D::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    return m_engine ? m_engine->ExportBitmap(hbitmap, opflags, height, width) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    return m_engine ? m_engine->ExportEMF(hEMF, opflags, height, width) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetPalette(IUnknown* pPalette)
{
    if (!pPalette) {
        m_palette.Reset();
        return S_OK;
    }
    return pPalette->QueryInterface(IID_IVellDrawPalette, m_palette.ReleaseAndGetVoidAddressOf());
}

HRESULT GD_VellDraw2D::ShowSurface(ULONG flag)
{
    return m_engine ? m_engine->ShowSurface(flag) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface)
{
    return m_surface ? m_surface->HardCoreSetSurfacePixel2(newVal, drawtosurface) : S_OK;
}

HRESULT GD_VellDraw2D::DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle,
                                 ULONG pointstyle, LONG clipping)
{
    return m_canvas ? m_canvas->DrawCurve(pVertices, numVertices, color, plotstyle, pointstyle, clipping)
                    : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    if (m_engine)
        m_engine->SetDataRange(minvertex, maxvertex);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawCircle(tagVertex vertex, double dRadius)
{
    return m_canvas ? m_canvas->DrawCircle(vertex, dRadius) : E_UNEXPECTED;
}

} // namespace drawlet
