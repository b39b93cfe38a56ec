#include "RUX/RuxGL/GD_OpenGLEngine.h"

#include "RUX/RuxGL/GD_OpenGLCanvas.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>

namespace ruxgl {

namespace {

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

tagVertex Vertex(double x, double y)
{
    return {x, y, 0.0, 0xFFFFFFFF};
}

} // namespace

GD_OpenGLEngine::~GD_OpenGLEngine() = default;

HRESULT GD_OpenGLEngine::InitializeEngine(LONG hwnd)
{
    m_window = vell::handles::WindowFromLong(hwnd);
    ReadWindowRect();
    IVellDrawCanvas* canvas = nullptr;
    const HRESULT created = rux::CreateServerObject<GD_OpenGLCanvas>(Module(), &canvas);
    if (FAILED(created))
        return created;
    m_canvas = vell::ComPtr<IVellDrawCanvas>(canvas);
    m_canvas->CreateCanvas(m_windowRect, this);
    m_canvas->UpdateCanvas(m_windowRect);
    m_screenOffsets = {};
    return S_OK;
}

HRESULT GD_OpenGLEngine::ShutdownEngine()
{
    if (m_canvas)
        m_canvas->DestroyCanvas();
    if (m_surface) {
        m_surface->DestroySurface();
        m_surface.Reset();
    }
    return S_OK;
}

HRESULT GD_OpenGLEngine::UpdateEngine(LONG)
{
    ReadWindowRect();
    if (m_surface)
        SetViewRect(Vertex(m_visibleRange.left, m_visibleRange.top),
                    Vertex(m_visibleRange.right, m_visibleRange.bottom));
    return m_canvas ? m_canvas->UpdateCanvas(m_windowRect) : E_UNEXPECTED;
}

HRESULT GD_OpenGLEngine::RenderScene()
{
    ReadWindowRect();
    return RenderCanvas();
}

HRESULT GD_OpenGLEngine::QueryEngine(IUnknown** pUnk, ULONG flag)
{
    if (flag != 1)
        return S_FALSE;
    if (!m_canvas)
        return E_UNEXPECTED;
    return m_canvas->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk));
}

HRESULT GD_OpenGLEngine::AddSurface(IUnknown* pSurface)
{
    vell::ComPtr<IVellDrawSurface> added;
    if (pSurface)
        pSurface->QueryInterface(IID_IVellDrawSurface, added.ReleaseAndGetVoidAddressOf());
    // A surface rebuilt in place hands itself over again: destroying it would take the new image.
    if (m_surface && m_surface != added)
        m_surface->DestroySurface();
    m_surface = added;
    tagVertex minimum{};
    tagVertex maximum{};
    GetDataRange(&minimum, &maximum);
    return SetViewRect(minimum, maximum);
}

HRESULT GD_OpenGLEngine::RenderSurfaces(IVellDrawCanvas*)
{
    m_status = S_OK;
    if (!m_surface) {
        tagVertex minimum{};
        tagVertex maximum{};
        GetDataRange(&minimum, &maximum);
        SetViewRect(minimum, maximum);
        return m_status;
    }
    if (IsEmptyRect(m_surfaceScreenRect) || IsEmptyRect(m_surfaceCellRect) || !m_showSurface)
        return m_status;
    const SIZE area = PlotArea();
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_screenOffsets.left, m_screenOffsets.bottom, area.cx, area.cy);
    m_surface->DrawSurface(nullptr, nullptr);
    glDisable(GL_SCISSOR_TEST);
    return m_status;
}

HRESULT GD_OpenGLEngine::RenderCanvas()
{
    return S_OK;
}

HRESULT GD_OpenGLEngine::ClearLayout()
{
    return m_canvas ? m_canvas->ClearCanvas() : E_UNEXPECTED;
}

HRESULT GD_OpenGLEngine::SetCanvasRange(tagRECT, tagDoubleRect)
{
    return E_UNEXPECTED;
}

HRESULT GD_OpenGLEngine::SetViewRect(tagVertex beginvertex, tagVertex endVertex)
{
    m_status = S_OK;
    ReadWindowRect();
    return m_surface ? MapWithSurface(beginvertex, endVertex) : MapWithoutSurface(beginvertex, endVertex);
}

HRESULT GD_OpenGLEngine::MapWithSurface(const tagVertex& begin, const tagVertex& end)
{
    IVellDrawViewport* surfaceViewport = nullptr;
    m_status += m_surface->GetViewport(&surfaceViewport);
    tagDoubleRect g{1.0, 0.0, 0.0, 1.0};
    if (surfaceViewport)
        surfaceViewport->GetFrontRect(&g);
    ULONG nx = 0;
    ULONG ny = 0;
    ULONG nz = 0;
    m_surface->GetXYZdims(&nx, &ny, &nz);

    const tagDoubleRect r = rux::MoveInside(rux::NormalisedRect(begin, end), m_dataRange);
    const tagDoubleRect v = rux::IntersectRects(m_dataRange, r);
    m_visibleRange = v;
    const tagDoubleRect s = rux::IntersectRects(v, g);
    const SIZE area = PlotArea();

    // A single row or column has no cell size and a plot area without width or height no scale:
    // the surface is then not shown rather than mapped through a division by zero.
    m_surfaceCellRect = rux::SurfaceCellRect(s, g, nx, ny).value_or(RECT{});
    m_surfaceScreenRect = rux::SurfaceScreenRect(s, v, area, m_screenOffsets).value_or(RECT{});
    const auto screenRange = rux::ScreenRange(v, area, m_screenOffsets);
    if (!screenRange || !m_canvas)
        return m_status;

    IVellDrawViewport* world = nullptr;
    m_canvas->GetWorldViewport(&world);
    if (!world)
        return m_status;
    world->SetFrontRect(*screenRange);
    world->SetBackRect(v);
    m_canvas->SetWorldViewport(world);
    return m_status;
}

HRESULT GD_OpenGLEngine::MapWithoutSurface(const tagVertex& begin, const tagVertex& end)
{
    const tagDoubleRect n = rux::NormalisedRect(begin, end);
    const auto screenRange = rux::ScreenRange(n, PlotArea(), m_screenOffsets);
    if (!screenRange || !m_canvas)
        return m_status;
    IVellDrawViewport* world = nullptr;
    m_status += m_canvas->GetWorldViewport(&world);
    if (!world)
        return m_status;
    m_status += world->SetBackRect(n);
    m_status += world->SetFrontRect(*screenRange);
    m_status += m_canvas->SetWorldViewport(world);
    return m_status;
}

HRESULT GD_OpenGLEngine::SetScreenOffset(tagRECT screenrect)
{
    m_screenOffsets = screenrect;
    return S_OK;
}

void GD_OpenGLEngine::FixSize(ULONG width, ULONG height)
{
    m_windowRect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

HRESULT GD_OpenGLEngine::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    if (opflags == 0)
        return m_canvas ? m_canvas->ExportBitmap(hbitmap) : E_UNEXPECTED;
    if (opflags < 0) {
        if (m_canvas)
            m_canvas->ExportBitmap(hbitmap);
        m_fixedSize = false;
        UpdateEngine(0);
        RenderScene();
        return S_OK;
    }
    m_fixedSize = true;
    const bool sizeGiven = height > 200 && width > 200;
    if (m_surface) {
        ULONG nx = 0;
        ULONG ny = 0;
        ULONG nz = 0;
        m_surface->GetXYZdims(&nx, &ny, &nz);
        sizeGiven ? FixSize(width, height) : FixSize(nx, ny);
    } else if (sizeGiven) {
        FixSize(width, height);
    }
    UpdateEngine(0);
    RenderScene();
    return S_OK;
}

HRESULT GD_OpenGLEngine::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    if (opflags == 0)
        return S_OK;
    if (opflags < 0) {
        if (m_canvas)
            m_canvas->ExportMetafile(hEMF, -1);
        m_fixedSize = false;
        UpdateEngine(0);
        RenderScene();
        return S_OK;
    }
    m_fixedSize = true;
    if (!m_surface)
        return S_OK;
    ULONG nx = 0;
    ULONG ny = 0;
    ULONG nz = 0;
    m_surface->GetXYZdims(&nx, &ny, &nz);
    height > 0 && width > 0 ? FixSize(width, height) : FixSize(nx, ny);
    UpdateEngine(0);
    RenderScene();
    if (m_canvas)
        m_canvas->ExportMetafile(hEMF, 1);
    return S_OK;
}

} // namespace ruxgl
