#include "RUX/RuxGL/GD_OpenGLEngine.h"

#include "RUX/RuxGL/GD_OpenGLCanvas.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>

namespace ruxgl {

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
    // The canvas is created with this engine as its partner and sized to the window straight away.
    m_canvas->CreateCanvas(m_windowRect, this);
    m_canvas->UpdateCanvas(m_windowRect);
    m_screenOffsets = {};
    return S_OK;
}

HRESULT GD_OpenGLEngine::ShutdownEngine()
{
    DestroyCanvasAndSurface();
    return S_OK;
}

HRESULT GD_OpenGLEngine::UpdateEngine(LONG)
{
    ReadWindowRect();
    // After a resize, a shown surface has its visible range applied again so the mapping follows
    // the new size.
    if (m_surface)
        SetViewRect(rux::PlaneVertex(m_visibleRange.left, m_visibleRange.top),
                    rux::PlaneVertex(m_visibleRange.right, m_visibleRange.bottom));
    return m_canvas ? m_canvas->UpdateCanvas(m_windowRect) : E_UNEXPECTED;
}

HRESULT GD_OpenGLEngine::RenderScene()
{
    ReadWindowRect();
    return RenderCanvas();
}

HRESULT GD_OpenGLEngine::QueryEngine(IUnknown** pUnk, ULONG flag)
{
    // Only flag 1 names an object.
    if (flag != 1)
        return S_FALSE;
    if (!m_canvas)
        return E_UNEXPECTED;
    return m_canvas->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk));
}

HRESULT GD_OpenGLEngine::AddSurface(IUnknown* pSurface)
{
    TakeSurface(pSurface);
    return ShowDataRange();
}

HRESULT GD_OpenGLEngine::RenderSurfaces(IVellDrawCanvas*)
{
    m_status = S_OK;
    // Without a surface the view falls back to the whole data range.
    if (!m_surface) {
        ShowDataRange();
        return m_status;
    }
    // Nothing is drawn when no cells or no screen pixels are visible, or when the surface is
    // hidden.
    if (IsRectEmpty(&m_surfaceScreenRect) || IsRectEmpty(&m_surfaceCellRect) || !m_showSurface)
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
    // Does nothing, so RenderScene only rereads the window rectangle.
    return S_OK;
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
    tagDoubleRect g{};
    ULONG nx = 0;
    ULONG ny = 0;
    m_status += SurfaceGrid(g, nx, ny);

    // The view is kept within m_dataRange and stored as the visible range; s is the part of the
    // surface grid inside it.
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
    // When either rectangle has no value it falls back to an empty RECT, so RenderSurfaces skips
    // the surface. With no screen range the canvas keeps its old mapping.
    if (!screenRange || !m_canvas)
        return m_status;

    IVellDrawViewport* world = nullptr;
    m_canvas->GetWorldViewport(&world);
    if (!world)
        return m_status;
    world->SetFrontRect(*screenRange);
    world->SetBackRect(v);
    // Passing the viewport back makes the canvas reload its projection.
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
    // Unlike MapWithSurface, each step's HRESULT is summed into m_status.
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

bool GD_OpenGLEngine::FixMetafileSize(ULONG height, ULONG width)
{
    // Set even when no surface exists.
    m_fixedSize = true;
    if (!m_surface)
        return false;
    ULONG nx = 0;
    ULONG ny = 0;
    SurfaceDimensions(nx, ny);
    const bool sizeGiven = height > 0 && width > 0;
    // With height 0 or width 0 the rectangle is one pixel per cell, nx by ny.
    m_windowRect = {0, 0, static_cast<LONG>(sizeGiven ? width : nx), static_cast<LONG>(sizeGiven ? height : ny)};
    return true;
}

} // namespace ruxgl
