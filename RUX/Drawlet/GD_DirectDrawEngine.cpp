/*
 * Drives the 2D view on DirectDraw: the engine holds the DirectDraw object, the window's primary
 * surface with its clipper, and a GD_DirectDrawCanvas sized to the window. Setting a view
 * rectangle fixes the visible data range and the world viewport the canvas maps through. When a
 * surface is attached, it also fixes which grid cells of its colour map fall on which screen
 * pixels. Rendering surfaces stretches those cells onto the canvas's drawing surface; rendering
 * the scene then copies that drawing surface onto the window. m_status gathers the results of a
 * call's steps.
 */
#include "RUX/Drawlet/GD_DirectDrawEngine.h"

#include "RUX/Drawlet/GD_DirectDrawCanvas.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/VirtualWindow.h"

namespace drawlet {

namespace {

// Truncates toward zero, so the callers' v + 0.5 rounds to the nearest only for non-negative
// values.
LONG Trunc(double v)
{
    return static_cast<LONG>(v);
}

} // namespace

// Splits the visible part s of grid g into blits from map cells to screen pixels, treating each
// cell as centred on its grid point. The first blit covers the whole cells, then come the partial
// edge columns and rows, then the corners. Nothing is returned for fewer than two points on an
// axis or an empty s.
std::vector<MapBlit> ColourMapBlits(const tagDoubleRect& s, const tagDoubleRect& g, ULONG nx, ULONG ny,
                                    const RECT& cellRect, const RECT& screenRect)
{
    std::vector<MapBlit> blits;
    if (nx < 2 || ny < 2 || s.right <= s.left || s.top <= s.bottom)
        return blits;
    // Data size of one cell: g from 0 to 10 with nx = 11 gives cw = 1.
    const double cw = (g.right - g.left) / (nx - 1);
    const double ch = (g.top - g.bottom) / (ny - 1);
    // Index of the column nearest s.left: s.left = 2.3 gives c0 = 2.
    const LONG c0 = Trunc((s.left - g.left) / cw + 0.5);
    const LONG r0 = Trunc((g.top - s.top) / ch + 0.5);
    const RECT& p = screenRect;
    // Pixels per cell: with cw = 1, s from 2.3 to 7.3 and 100 pixels, zx = 20.
    const double zx = cw * (p.right - p.left) / (s.right - s.left);
    const double zy = ch * (p.bottom - p.top) / (s.top - s.bottom);
    // How far s.left lies past column c0's grid point, in cells: 0.3 in the example.
    const double ex = ((s.left - g.left) - c0 * cw) / cw;
    const double ey = ((g.top - s.top) - r0 * ch) / ch;
    // Pixels left of the first whole cell: column 2 spans 1.5 to 2.5, so 0.2 of it is visible, and
    // ox = trunc(20 * 0.2 + 0.5) = 4.
    const LONG ox = Trunc(zx * (0.5 - ex) + 0.5);
    const LONG oy = Trunc(zy * (0.5 - ey) + 0.5);

    RECT c = cellRect;
    RECT q = p;
    // At most one pixel per cell the axis is not split, and cellRect and screenRect are blitted
    // unchanged.
    const bool wideCells = zx > 1.0;
    const bool tallCells = zy > 1.0;
    if (wideCells) {
        c.left = c0 + 1;
        // Whole columns run from c0 + 1 up to the column nearest s.right: 3 + trunc(4.3 + 0.5) =
        // 7, so columns 3 to 6 land on pixels 4 to 84.
        c.right = c.left + Trunc((s.right - g.left - c.left * cw) / cw + 0.5);
        q.left = p.left + ox;
        q.right = Trunc((c.right - c.left) * zx + q.left + 0.5);
    }
    if (tallCells) {
        c.top = r0 + 1;
        c.bottom = c.top + Trunc((g.top - c.top * ch - s.bottom) / ch + 0.5);
        q.top = p.top + oy;
        q.bottom = Trunc((c.bottom - c.top) * zy + q.top + 0.5);
    }
    blits.push_back({c, q});
    if (wideCells) {
        // The partial columns on either side are stretched over the leftover margins: column 2
        // onto pixels 0 to 4 and column 7 onto 84 to 100.
        blits.push_back({{c.left - 1, c.top, c.left, c.bottom}, {p.left, q.top, q.left, q.bottom}});
        blits.push_back({{c.right, c.top, c.right + 1, c.bottom}, {q.right, q.top, p.right, q.bottom}});
    }
    if (tallCells) {
        blits.push_back({{c.left, c.top - 1, c.right, c.top}, {q.left, p.top, q.right, q.top}});
        blits.push_back({{c.left, c.bottom, c.right, c.bottom + 1}, {q.left, q.bottom, q.right, p.bottom}});
    }
    if (wideCells && tallCells) {
        blits.push_back({{c.left - 1, c.top - 1, c.left, c.top}, {p.left, p.top, q.left, q.top}});
        blits.push_back({{c.right, c.top - 1, c.right + 1, c.top}, {q.right, p.top, p.right, q.top}});
        blits.push_back({{c.right, c.bottom, c.right + 1, c.bottom + 1}, {q.right, q.bottom, p.right, p.bottom}});
        blits.push_back({{c.left - 1, c.bottom, c.left, c.bottom + 1}, {p.left, q.bottom, q.left, p.bottom}});
    }
    return blits;
}

CGD_DirectDraw::~CGD_DirectDraw()
{
    // The canvas and surface go before the DirectDraw objects they were made from, as they always have.
    m_surface.Reset();
    m_canvas.Reset();
}

HRESULT CGD_DirectDraw::InitializeEngine(LONG hwnd)
{
    m_status = S_OK;
    // Each step's result is added to m_status, and the setup carries on as far as the objects it
    // needs exist.
    m_status += DirectDrawCreate(nullptr, m_directDraw.ReleaseAndGetAddressOf(), nullptr);
    if (!m_directDraw)
        return m_status;
    DDCAPS driverCaps{};
    driverCaps.dwSize = sizeof(DDCAPS);
    DDCAPS emulationCaps{};
    emulationCaps.dwSize = sizeof(DDCAPS);
    m_status += m_directDraw->GetCaps(&driverCaps, &emulationCaps);
    m_window = vell::handles::WindowFromLong(hwnd);
    // A missing window is reported as E_FAIL rather than the gathered status.
    if (hwnd == 0 || !m_window)
        return E_FAIL;
    m_status += m_directDraw->SetCooperativeLevel(m_window, DDSCL_NORMAL);
    // The clipper bound to the window keeps blits onto the primary surface, which is the whole
    // screen, inside the window's visible region.
    m_status += m_directDraw->CreateClipper(0, m_clipper.ReleaseAndGetAddressOf(), nullptr);
    if (m_clipper)
        m_status += m_clipper->SetHWnd(0, m_window);
    DDSURFACEDESC primary{};
    primary.dwSize = sizeof(DDSURFACEDESC);
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    m_status += m_directDraw->CreateSurface(&primary, m_primary.ReleaseAndGetAddressOf(), nullptr);
    if (m_primary)
        m_status += m_primary->SetClipper(m_clipper.get());
    ReadWindowRect();
    IVellDrawCanvas* canvas = nullptr;
    const HRESULT created = rux::CreateServerObject<GD_DirectDrawCanvas>(Module(), &canvas);
    m_status += created;
    if (FAILED(created))
        return m_status;
    m_canvas = vell::ComPtr<IVellDrawCanvas>(canvas);
    // The canvas gets its drawing surface at the window's size before the engine draws through it.
    m_status += m_canvas->CreateCanvas(m_windowRect, this);
    m_status += m_canvas->UpdateCanvas(m_windowRect);
    m_screenOffsets = {};
    return m_status;
}

HRESULT CGD_DirectDraw::ShutdownEngine()
{
    // The canvas and surface are released before the DirectDraw objects, in the same order as the
    // destructor.
    DestroyCanvasAndSurface();
    m_clipper.Reset();
    m_primary.Reset();
    m_directDraw.Reset();
    return S_OK;
}

HRESULT CGD_DirectDraw::UpdateEngine(LONG)
{
    ReadWindowRect();
    // Re-derives the view for the current visible range after the window has changed.
    SetViewRect(rux::PlaneVertex(m_visibleRange.left, m_visibleRange.top),
                rux::PlaneVertex(m_visibleRange.right, m_visibleRange.bottom));
    return m_canvas ? m_canvas->UpdateCanvas(m_windowRect) : E_UNEXPECTED;
}

HRESULT CGD_DirectDraw::RenderScene()
{
    ReadWindowRect();
    RenderCanvas();
    return S_OK;
}

HRESULT CGD_DirectDraw::QueryEngine(IUnknown** pUnk, ULONG flag)
{
    if (!pUnk)
        return E_POINTER;
    if (flag == 0)
        return m_directDraw ? m_directDraw->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk)) : E_UNEXPECTED;
    if (flag == 1)
        return m_canvas ? m_canvas->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk)) : E_UNEXPECTED;
    // Flags other than 0 and 1 leave *pUnk as it is.
    return S_FALSE;
}

HRESULT CGD_DirectDraw::AddSurface(IUnknown* pSurface)
{
    TakeSurface(pSurface);
    if (m_surface)
        ShowDataRange();
    return S_OK;
}

HRESULT CGD_DirectDraw::RenderSurfaces(IVellDrawCanvas*)
{
    m_status = S_OK;
    // Cleared first, so a pass that stops early leaves no blits from an earlier pass.
    m_lastBlits.clear();
    if (!m_canvas)
        return E_UNEXPECTED;
    vell::ComPtr<IUnknown> drawingUnknown;
    m_status += m_canvas->DrawCanvas(drawingUnknown.ReleaseAndGetAddressOf());
    vell::ComPtr<IDirectDrawSurface> drawing;
    if (drawingUnknown)
        drawingUnknown->QueryInterface(IID_IDirectDrawSurface, drawing.ReleaseAndGetVoidAddressOf());
    if (!m_surface || !drawing)
        return m_status;
    vell::ComPtr<IUnknown> mapUnknown;
    m_surface->DrawSurface(nullptr, mapUnknown.ReleaseAndGetAddressOf());
    vell::ComPtr<IDirectDrawSurface> map;
    if (mapUnknown)
        mapUnknown->QueryInterface(IID_IDirectDrawSurface, map.ReleaseAndGetVoidAddressOf());
    // SetViewRect leaves the rectangles empty when the map cannot be placed, and then only the
    // canvas is drawn.
    if (!map || IsRectEmpty(&m_surfaceScreenRect) || IsRectEmpty(&m_surfaceCellRect) || !m_showSurface)
        return m_status;

    tagDoubleRect g{};
    ULONG nx = 0;
    ULONG ny = 0;
    SurfaceGrid(g, nx, ny);
    const tagDoubleRect s = rux::IntersectRects(g, m_visibleRange);
    m_lastBlits = ColourMapBlits(s, g, nx, ny, m_surfaceCellRect, m_surfaceScreenRect);
    for (std::size_t i = 0; i < m_lastBlits.size(); ++i) {
        MapBlit& blit = m_lastBlits[i];
        // Blt stretches each cell rectangle of the map onto its pixel rectangle, waiting while the
        // blitter is busy.
        const HRESULT result = drawing->Blt(&blit.pixels, map.get(), &blit.cells, DDBLT_WAIT, nullptr);
        // The edges and corners only complete the picture; the whole cells' blit is what counts.
        if (i == 0)
            m_status += result;
    }
    return m_status;
}

HRESULT CGD_DirectDraw::RenderCanvas()
{
    if (!m_canvas)
        return S_OK;
    vell::ComPtr<IUnknown> drawingUnknown;
    // m_status keeps the canvas's result; the call itself always answers S_OK.
    m_status = m_canvas->DrawCanvas(drawingUnknown.ReleaseAndGetAddressOf());
    vell::ComPtr<IDirectDrawSurface> drawing;
    if (drawingUnknown)
        drawingUnknown->QueryInterface(IID_IDirectDrawSurface, drawing.ReleaseAndGetVoidAddressOf());
    // A frame the screen refuses (a lost primary surface) is simply tried again with the next one.
    if (drawing && m_primary && !IsRectEmpty(&m_windowRect))
        m_primary->Blt(&m_windowRect, drawing.get(), nullptr, DDBLT_ASYNC, nullptr);
    return S_OK;
}

HRESULT CGD_DirectDraw::SetCanvasRange(tagRECT, tagDoubleRect)
{
    return S_OK;
}

HRESULT CGD_DirectDraw::SetWorld(const tagDoubleRect& front, const tagDoubleRect& back)
{
    if (!m_canvas)
        return S_OK;
    IVellDrawViewport* world = nullptr;
    HRESULT status = m_canvas->GetWorldViewport(&world);
    if (!world)
        return status;
    // The front rectangle is the canvas range in screen terms, and the back one is the plotted
    // data range, which clips primitives.
    status += world->SetFrontRect(front);
    status += world->SetBackRect(back);
    return status;
}

HRESULT CGD_DirectDraw::SetViewRect(tagVertex beginvertex, tagVertex endVertex)
{
    m_status = S_OK;
    ReadWindowRect();
    const SIZE area = PlotArea();
    const tagDoubleRect r = rux::NormalisedRect(beginvertex, endVertex);
    if (!m_surface) {
        // Without a surface any requested range is shown as given.
        m_visibleRange = r;
        if (const auto front = rux::ScreenRange(r, area, m_screenOffsets))
            m_status += SetWorld(*front, r);
        return m_status;
    }
    tagDoubleRect g{};
    ULONG nx = 0;
    ULONG ny = 0;
    m_status += SurfaceGrid(g, nx, ny);
    // With a surface the range is moved inside the data range and cut to it, so the view never
    // goes beyond the data.
    const tagDoubleRect v = rux::IntersectRects(m_dataRange, rux::MoveInside(r, m_dataRange));
    m_visibleRange = v;
    const tagDoubleRect s = rux::IntersectRects(v, g);
    // A single row or column has no cell size and a plot area without width or height no scale:
    // the surface is then not shown rather than mapped through a division by zero.
    m_surfaceCellRect = rux::SurfaceCellRect(s, g, nx, ny).value_or(RECT{});
    m_surfaceScreenRect = rux::SurfaceScreenRect(s, v, area, m_screenOffsets).value_or(RECT{});
    if (const auto front = rux::ScreenRange(v, area, m_screenOffsets))
        m_status += SetWorld(*front, v);
    return m_status;
}

HRESULT CGD_DirectDraw::SetScreenOffset(tagRECT screenrect)
{
    // The margins take effect by re-applying the current visible range; that call's status is not
    // passed on.
    m_screenOffsets = screenrect;
    SetViewRect(rux::PlaneVertex(m_visibleRange.left, m_visibleRange.bottom),
                rux::PlaneVertex(m_visibleRange.right, m_visibleRange.top));
    return S_OK;
}

bool CGD_DirectDraw::FixMetafileSize(ULONG height, ULONG width)
{
    // Height comes before width here, in the same order as the parameters.
    FixExportSize(height, width);
    return true;
}

} // namespace drawlet
