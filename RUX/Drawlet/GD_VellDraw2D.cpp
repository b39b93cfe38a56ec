/*
 * Drives the 2D view through a DirectDraw engine and one colour-map surface object. Initialize
 * creates the engine, starts it on the window and, only if that succeeded, fetches its canvas with
 * QueryEngine flag 1. It also creates the surface object, which CreateSurface later fills from a
 * grid and registers with the engine. The other calls forward to the engine or the surface; most
 * answer E_UNEXPECTED while there is no engine. Shutdown drops the palette and calls
 * ShutdownEngine, which breaks the engine's reference cycles.
 */
#include "RUX/Drawlet/GD_VellDraw2D.h"

#include "RUX/Drawlet/GD_DirectDrawEngine.h"
#include "RUX/Drawlet/GD_DirectDrawSurface.h"
#include "RUX/common/VellDrawViewport.h"

#include <algorithm>

namespace drawlet {

namespace {

// A concrete viewport type for the fresh viewport that each CreateSurface call builds.
class MapViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

} // namespace

HRESULT GD_VellDraw2D::Initialize(LONG hwnd)
{
    m_status = rux::CreateHeld<CGD_DirectDraw>(Module(), m_engine);
    if (FAILED(m_status))
        return m_status;
    const HRESULT started = m_engine->InitializeEngine(hwnd);
    // m_status adds up each step's HRESULT. The return below reports a failed engine start first,
    // then a failed surface creation, and only then the sum.
    m_status += started;
    // An engine that could not start has no canvas to ask for.
    if (SUCCEEDED(started)) {
        vell::ComPtr<IUnknown> canvas;
        m_status += m_engine->QueryEngine(canvas.ReleaseAndGetAddressOf(), 1);
        if (canvas)
            canvas->QueryInterface(IID_IVellDrawCanvas, m_canvas.ReleaseAndGetVoidAddressOf());
    }
    const HRESULT surface = rux::CreateHeld<GD_DirectDrawSurface>(Module(), m_surface);
    // Every Initialize resets the value range to 0..1 and the margins to none.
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
    // The stored margins are pushed to the engine again before the update, so its mapping reflects
    // them after a resize.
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

HRESULT GD_VellDraw2D::CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                     ULONG height, ULONG width, ULONG*, LONG interpolation)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_surfaceHeight = height;
    m_surfaceWidth = width;
    m_status = S_OK;
    // The sizes and range are kept, and m_status reset, even when there is no engine or surface.
    if (!m_surface || !m_engine)
        return E_UNEXPECTED;
    vell::ComPtr<IVellDrawViewport> viewport;
    const HRESULT created = rux::CreateHeld<MapViewport>(Module(), viewport);
    if (FAILED(created))
        return created;
    // An empty or inverted data rectangle ends the call here with S_OK before the surface is
    // touched. Example: left = right = 5 gives width 0, and the previous map stays shown.
    if (!(rectDataRange.right - rectDataRange.left > 0 && rectDataRange.top - rectDataRange.bottom > 0))
        return S_OK;
    m_status += viewport->SetFrontRect(rectDataRange);
    m_status += viewport->SetBackRect(rectDataRange);
    // The same surface object is reused: its CreateSurface replaces the map and calls AddSurface
    // on the engine again.
    m_status += m_surface->CreateSurface(m_engine.get(), matrix, rectDataRange, minimum, maximum, height, width,
                                         m_palette.get(), viewport.get(), nullptr, interpolation);
    return m_status;
}

HRESULT GD_VellDraw2D::SetClippingRect(tagRECT screen)
{
    // Each margin is clamped at 0: {-3, 10, 0, -1} becomes {0, 10, 0, 0}.
    m_clippingRect = {std::max<LONG>(screen.left, 0), std::max<LONG>(screen.top, 0), std::max<LONG>(screen.right, 0),
                      std::max<LONG>(screen.bottom, 0)};
    if (m_engine)
        m_engine->SetScreenOffset(m_clippingRect);
    return S_OK;
}

HRESULT GD_VellDraw2D::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!minvertex || !maxvertex)
        return E_POINTER;
    if (m_engine)
        m_engine->GetDataRange(minvertex, maxvertex);
    // x and y come from the engine when there is one. z is always the value range of the last
    // CreateSurface or Initialize.
    minvertex->z = m_minimum;
    maxvertex->z = m_maximum;
    return S_OK;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor)
{
    // Without a surface this answers S_OK and changes nothing, unlike the calls that need the
    // engine.
    return m_surface ? m_surface->HardCoreSetSurfacePixel(x, y, color, oldcolor) : S_OK;
}

HRESULT GD_VellDraw2D::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    if (m_engine)
        m_engine->SetDataRange(minvertex, maxvertex);
    return S_OK;
}

} // namespace drawlet
