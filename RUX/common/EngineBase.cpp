/*
 * Holds the state the 2D engines share: ViewportRange reads a canvas's world viewport into two
 * vertices, and the EngineBase methods read or store the window rectangle, data and visible
 * ranges, screen offsets, canvas and surface. The exports steer the layout's size through
 * m_fixedSize and m_windowRect. A positive opflags fixes the size, and ReadWindowRect then leaves
 * it alone; a negative one frees it. Each path ends in Relayout, which calls the back end's
 * UpdateEngine and then RenderScene. SurfaceGrid and SurfaceDimensions dereference m_surface
 * without a check, so callers must hold a surface first.
 */
#include "RUX/common/EngineBase.h"

#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/VirtualWindow.h"

namespace rux {

// The minimum takes the rectangle's bottom and the maximum its top. For example, left 0, right 10,
// top 5, bottom -5 gives (0, -5) and (10, 5). Only x and y are written, and null outputs give
// E_POINTER before the canvas is checked.
HRESULT ViewportRange(IVellDrawCanvas* canvas, bool front, tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!minvertex || !maxvertex)
        return E_POINTER;
    if (!canvas)
        return E_UNEXPECTED;
    IVellDrawViewport* world = nullptr;
    canvas->GetWorldViewport(&world);
    if (!world)
        return E_UNEXPECTED;
    tagDoubleRect r{};
    front ? world->GetFrontRect(&r) : world->GetBackRect(&r);
    minvertex->x = r.left;
    minvertex->y = r.bottom;
    maxvertex->x = r.right;
    maxvertex->y = r.top;
    return S_OK;
}

EngineBase::~EngineBase() = default;

void EngineBase::ReadWindowRect()
{
    // While an export has fixed the size, m_windowRect keeps the export size instead of following
    // the window.
    if (!m_fixedSize)
        GetWindowRect(m_window, &m_windowRect);
}

SIZE EngineBase::PlotArea() const
{
    return PlotAreaSize(m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top,
                        m_screenOffsets);
}

void EngineBase::DestroyCanvasAndSurface()
{
    if (m_canvas)
        m_canvas->DestroyCanvas();
    // The canvas pointer stays held after DestroyCanvas; only the surface is released.
    if (m_surface) {
        m_surface->DestroySurface();
        m_surface.Reset();
    }
}

void EngineBase::TakeSurface(IUnknown* pSurface)
{
    vell::ComPtr<IVellDrawSurface> added;
    // On a failed QueryInterface, COM leaves the out pointer null, so no surface becomes current.
    if (pSurface)
        pSurface->QueryInterface(IID_IVellDrawSurface, added.ReleaseAndGetVoidAddressOf());
    // A surface rebuilt in place hands itself over again: destroying it would take the new image.
    if (m_surface && m_surface != added)
        m_surface->DestroySurface();
    m_surface = added;
}

HRESULT EngineBase::ShowDataRange()
{
    tagVertex minimum{};
    tagVertex maximum{};
    // Both pointers are non-null here, so GetDataRange cannot fail.
    GetDataRange(&minimum, &maximum);
    return SetViewRect(minimum, maximum);
}

void EngineBase::Relayout()
{
    // The engine is updated before the scene is rendered at the new size.
    UpdateEngine(0);
    RenderScene();
}

void EngineBase::FixExportSize(ULONG height, ULONG width)
{
    m_fixedSize = true;
    // Both values must be strictly above 200. For example, 300 by 150 falls back to the surface's
    // columns and rows. Note that width becomes right and height becomes bottom.
    const bool sizeGiven = height > 200 && width > 200;
    if (sizeGiven) {
        m_windowRect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    } else if (m_surface) {
        ULONG nx = 0;
        ULONG ny = 0;
        SurfaceDimensions(nx, ny);
        m_windowRect = {0, 0, static_cast<LONG>(nx), static_cast<LONG>(ny)};
    }
}

HRESULT EngineBase::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    if (opflags == 0)
        return m_canvas ? m_canvas->ExportBitmap(hbitmap) : E_UNEXPECTED;
    // The picture is taken before the size is freed and the layout redone. A positive opflags only
    // fixes the size and relays out, and exports nothing.
    if (opflags < 0) {
        if (m_canvas)
            m_canvas->ExportBitmap(hbitmap);
        m_fixedSize = false;
    } else {
        FixExportSize(height, width);
    }
    Relayout();
    return S_OK;
}

HRESULT EngineBase::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    if (opflags == 0)
        return S_OK;
    // The recording is ended before the size is freed, so the metafile holds the fixed-size
    // drawing.
    if (opflags < 0) {
        if (m_canvas)
            m_canvas->ExportMetafile(hEMF, -1);
        m_fixedSize = false;
        Relayout();
        return S_OK;
    }
    if (!FixMetafileSize(height, width))
        return S_OK;
    // Relayout runs before recording starts, so the canvas records at the fixed size.
    Relayout();
    if (m_canvas)
        m_canvas->ExportMetafile(hEMF, 1);
    return S_OK;
}

HRESULT EngineBase::SurfaceGrid(tagDoubleRect& front, ULONG& nx, ULONG& ny) const
{
    IVellDrawViewport* surfaceViewport = nullptr;
    // The dimensions are read even when GetViewport fails; only the returned status reports the
    // failure.
    const HRESULT status = m_surface->GetViewport(&surfaceViewport);
    front = {1.0, 0.0, 0.0, 1.0};
    if (surfaceViewport)
        surfaceViewport->GetFrontRect(&front);
    SurfaceDimensions(nx, ny);
    return status;
}

void EngineBase::SurfaceDimensions(ULONG& nx, ULONG& ny) const
{
    nx = 0;
    ny = 0;
    ULONG nz = 0;
    // The third dimension is read and then discarded.
    m_surface->GetXYZdims(&nx, &ny, &nz);
}

HRESULT EngineBase::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    // Both vertices get all ones in their fourth field. The maximum's z is 0 with a surface and 1
    // without one.
    if (!minvertex || !maxvertex)
        return E_POINTER;
    *minvertex = {m_dataRange.left, m_dataRange.bottom, 0.0, 0xFFFFFFFF};
    *maxvertex = {m_dataRange.right, m_dataRange.top, m_surface ? 0.0 : 1.0, 0xFFFFFFFF};
    return S_OK;
}

HRESULT EngineBase::GetViewRect(tagVertex* beginvertex, tagVertex* endVertex)
{
    if (!beginvertex || !endVertex)
        return E_POINTER;
    if (!m_surface) {
        beginvertex->x = 0.0;
        beginvertex->y = 1.0;
        endVertex->x = 1.0;
        endVertex->y = 0.0;
        return S_OK;
    }
    // The begin vertex takes the top and the end vertex the bottom, the reverse of GetDataRange's
    // y order.
    beginvertex->x = m_visibleRange.left;
    beginvertex->y = m_visibleRange.top;
    endVertex->x = m_visibleRange.right;
    endVertex->y = m_visibleRange.bottom;
    return S_OK;
}

HRESULT EngineBase::DestroySurface()
{
    if (!m_surface)
        return S_OK;
    const HRESULT result = m_surface->DestroySurface();
    // The surface is let go even when DestroySurface fails, and its result is still returned.
    m_surface.Reset();
    return result;
}

HRESULT EngineBase::ClearLayout()
{
    return m_canvas ? m_canvas->ClearCanvas() : E_UNEXPECTED;
}

HRESULT EngineBase::GetScreenOffset(tagRECT* retRect)
{
    // A null pointer still answers S_OK.
    if (retRect)
        *retRect = m_screenOffsets;
    return S_OK;
}

HRESULT EngineBase::ShowSurface(ULONG flag)
{
    // Any nonzero flag counts as shown.
    m_showSurface = flag != 0;
    return S_OK;
}

HRESULT EngineBase::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    m_dataRange = NormalisedRect(minvertex, maxvertex);
    return S_OK;
}

} // namespace rux
