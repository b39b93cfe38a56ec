/*
 * Builds and edits the colour map of a value grid as a DirectDraw off-screen surface.
 * CreateSurface gets the DirectDraw object from the engine (QueryEngine flag 0) and makes a
 * system-memory surface the grid's size. It gives the surface its own viewport copied from the
 * caller's and a palette, paints one pixel per value through PaletteColor, and registers itself
 * with the engine through AddSurface. The engine reads the map back through DrawSurface. The two
 * HardCoreSetSurfacePixel calls map a data point through the viewport's front rectangle to a map
 * pixel and rewrite it under a GDI device context. DestroySurface drops the references to the map,
 * the engine and the palette.
 */
#include "RUX/Drawlet/GD_DirectDrawSurface.h"

#include "RUX/common/ColorScale.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/common/VellDrawViewport.h"

#include "platform/gdi/CDC.h"

#include <cstring>

namespace drawlet {

namespace {

// A concrete, final palette type so CreateServerObject can build one when the caller passes none;
// it adds nothing to VellDrawPalette.
class SurfacePalette final : public rux::VellDrawPalette {
public:
    using VellDrawPalette::VellDrawPalette;
};

// A concrete viewport type for the viewport each surface owns; it adds nothing to
// VellDrawViewport.
class SurfaceViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

// Drawn on the placeholder surface when either side of the grid exceeds kMaxSide.
constexpr char kTooBig[] = "Surface too big for DirectDraw.";

} // namespace

GD_DirectDrawSurface::~GD_DirectDrawSurface() = default;

// The palette table is looked up again on each call, so a palette set through SetSurfacePalette
// applies from the next pixel on. With no palette or an empty table, every value maps to colour 0.
ULONG GD_DirectDrawSurface::PaletteColor(double value)
{
    ULONG* table = nullptr;
    ULONG count = 0;
    if (!m_palette || FAILED(m_palette->GetPalette(&table, &count)) || !table || count == 0)
        return 0;
    // Values beyond the range take the nearest end of the palette, as on the other back end.
    return table[rux::PaletteIndex(value, m_minimum, m_maximum, count)];
}

HRESULT GD_DirectDrawSurface::CreateSurface(IVellDrawEngine* engine, double* matrix, tagDoubleRect rectDataRange,
                                            double minimum, double maximum, ULONG height, ULONG width,
                                            IVellDrawPalette* palette, IVellDrawViewport* viewport, IUnknown*, LONG)
{
    // Sizes and range are stored before the engine check, so even a call that ends in E_FAIL
    // leaves them updated. The placeholder path overwrites the sizes further down.
    m_width = width;
    m_height = height;
    m_minimum = minimum;
    m_maximum = maximum;
    if (!engine)
        return E_FAIL;
    m_engine = vell::ComPtr<IVellDrawEngine>(engine);
    vell::ComPtr<IUnknown> directDrawUnknown;
    // Flag 0 asks the engine for its DirectDraw object. When that yields nothing, directDraw stays
    // empty, no surface is made and the call ends in the S_FALSE branch below.
    engine->QueryEngine(directDrawUnknown.ReleaseAndGetAddressOf(), 0);
    vell::ComPtr<IDirectDraw> directDraw;
    if (directDrawUnknown)
        directDrawUnknown->QueryInterface(IID_IDirectDraw, directDraw.ReleaseAndGetVoidAddressOf());

    // Example: a 40000 x 100 grid is tooBig, so the surface is made 300 x 300 and the matrix is
    // never read.
    const bool tooBig = width > kMaxSide || height > kMaxSide;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(DDSURFACEDESC);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = tooBig ? kPlaceholderSide : width;
    desc.dwHeight = tooBig ? kPlaceholderSide : height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    vell::ComPtr<IDirectDrawSurface> map;
    if (directDraw)
        directDraw->CreateSurface(&desc, map.ReleaseAndGetAddressOf(), nullptr);
    // An unmade map, or a data range with zero width or height, is reported to the engine as
    // AddSurface(nullptr) instead of this surface. m_map then keeps whatever it held before.
    if (!map || rectDataRange.right == rectDataRange.left || rectDataRange.top == rectDataRange.bottom) {
        engine->AddSurface(nullptr);
        return S_FALSE;
    }
    m_map = map;

    // The surface keeps its own viewport holding copies of the caller's back and front rectangles.
    // Later changes to the caller's viewport therefore do not move this map. If creation fails,
    // m_viewport keeps its earlier value, and the pixel calls answer E_FAIL while it is null.
    IVellDrawViewport* own = nullptr;
    if (SUCCEEDED(rux::CreateServerObject<SurfaceViewport>(Module(), &own))) {
        m_viewport = vell::ComPtr<IVellDrawViewport>(own);
        if (viewport) {
            tagDoubleRect r{};
            viewport->GetBackRect(&r);
            m_viewport->SetBackRect(r);
            viewport->GetFrontRect(&r);
            m_viewport->SetFrontRect(r);
        }
    }
    // A caller's palette is shared by reference. Otherwise a new one is created and filled by
    // CreatePalette before any pixel is coloured.
    if (palette) {
        m_palette = vell::ComPtr<IVellDrawPalette>(palette);
    } else {
        IVellDrawPalette* created = nullptr;
        if (SUCCEEDED(rux::CreateServerObject<SurfacePalette>(Module(), &created))) {
            m_palette = vell::ComPtr<IVellDrawPalette>(created);
            m_palette->CreatePalette();
        }
    }

    HDC dc = nullptr;
    // The placeholder gets a colour-fill blit and the kTooBig text at (25, 125) through the
    // surface's device context. Width and height then become 300, so GetXYZdims and the pixel
    // mapping match the surface actually made.
    if (tooBig) {
        DDBLTFX fill{};
        fill.dwSize = sizeof(DDBLTFX);
        fill.dwFillColor = 0xFFFFFF;
        m_map->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_ASYNC, &fill);
        if (SUCCEEDED(m_map->GetDC(&dc))) {
            CDC::FromHandle(dc)->TextOut(25, 125, kTooBig, static_cast<int>(std::strlen(kTooBig)));
            m_map->ReleaseDC(dc);
        }
        m_width = kPlaceholderSide;
        m_height = kPlaceholderSide;
    } else if (matrix && SUCCEEDED(m_map->GetDC(&dc))) {
        CDC* target = CDC::FromHandle(dc);
        for (ULONG x = 0; x < width; ++x)
            for (ULONG y = 0; y < height; ++y)
                target->SetPixel(static_cast<int>(x), static_cast<int>(height - 1 - y),
                                 PaletteColor(matrix[static_cast<std::size_t>(x) * height + y]));
        m_map->ReleaseDC(dc);
    }
    // Registration comes last, once the map holds its pixels.
    engine->AddSurface(static_cast<IVellDrawSurface*>(this));
    return S_OK;
}

HRESULT GD_DirectDrawSurface::SetSurfacePalette(IVellDrawPalette* palette)
{
    m_palette = vell::ComPtr<IVellDrawPalette>(palette);
    return S_OK;
}

// Dropping m_engine here is what releases this surface's hold on the engine. The viewport is kept.
HRESULT GD_DirectDrawSurface::DestroySurface()
{
    m_map.Reset();
    m_engine.Reset();
    m_palette.Reset();
    return S_OK;
}

HRESULT GD_DirectDrawSurface::SetViewport(IVellDrawViewport* viewport)
{
    m_viewport = vell::ComPtr<IVellDrawViewport>(viewport);
    return S_OK;
}

HRESULT GD_DirectDrawSurface::GetViewport(IVellDrawViewport** viewport)
{
    if (!viewport)
        return E_POINTER;
    *viewport = m_viewport.get();
    return S_OK;
}

HRESULT GD_DirectDrawSurface::DrawSurface(IVellDrawViewport** viewport, IUnknown** pUnk)
{
    if (viewport)
        *viewport = m_viewport.get();
    if (!pUnk)
        return E_POINTER;
    *pUnk = nullptr;
    // QueryInterface adds the one reference that the caller must release.
    return m_map ? m_map->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk)) : E_FAIL;
}

HRESULT GD_DirectDrawSurface::GetXYZdims(ULONG* px, ULONG* py, ULONG* pz)
{
    if (!px || !py || !pz)
        return E_POINTER;
    *px = m_width;
    *py = m_height;
    *pz = 0;
    return S_OK;
}

HRESULT GD_DirectDrawSurface::HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor)
{
    if (!m_map || !m_viewport)
        return E_FAIL;
    tagDoubleRect f{};
    m_viewport->GetFrontRect(&f);
    // The front rectangle's edges fall on pixel centres: left is column 0, right is column
    // m_width-1 and top is row 0. Example: front x from 0 to 10 over 11 columns gives dx = 1, so x
    // = 3.4 gives 3.4 + 0.5 and truncates to column 3.
    const double dx = (f.right - f.left) / (m_width - 1.0);
    const double dy = (f.top - f.bottom) / (m_height - 1.0);
    const int column = static_cast<int>((x - f.left) / dx + 0.5);
    const int row = static_cast<int>((f.top - y) / dy + 0.5);
    HDC dc = nullptr;
    // The old pixel is read and the new one written under one device context.
    const HRESULT taken = m_map->GetDC(&dc);
    if (FAILED(taken))
        return taken;
    CDC* target = CDC::FromHandle(dc);
    const COLORREF old = target->GetPixel(column, row);
    if (oldcolor)
        *oldcolor = old;
    target->SetPixel(column, row, color);
    m_map->ReleaseDC(dc);
    return S_OK;
}

HRESULT GD_DirectDrawSurface::HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface)
{
    if (!newVal)
        return E_POINTER;
    if (!m_map || !m_viewport)
        return E_FAIL;
    tagDoubleRect f{};
    m_viewport->GetFrontRect(&f);
    const double x = newVal->x;
    const double y = newVal->y;
    // A point outside the front rectangle gets the 0xFFFFFFFF colour and nothing is drawn; the
    // result is still S_OK.
    if (!(x >= f.left && x <= f.right && y >= f.bottom && y <= f.top)) {
        newVal->color = 0xFFFFFFFF;
        return S_OK;
    }
    // Here the front rectangle spans the whole map, with each pixel covering width/m_width of it,
    // and the point is moved half a pixel left and up before rounding. Example: x from 0 to 10
    // over 10 columns, x = 3.4 shifts to 2.9, and 2.9/10*10 + 0.5 = 3.4 gives column 3.
    const double shiftedX = x - (f.right - f.left) / (2.0 * m_width);
    const double shiftedY = y + (f.top - f.bottom) / (2.0 * m_height);
    const int column = static_cast<int>((shiftedX - f.left) / (f.right - f.left) * m_width + 0.5);
    const int row = static_cast<int>((f.top - shiftedY) / (f.top - f.bottom) * m_height + 0.5);
    // The colour comes from the point's z through the palette. It is written back into newVal even
    // when drawtosurface is 0, so a caller can colour a point without touching the map.
    newVal->color = PaletteColor(newVal->z);
    if (drawtosurface) {
        HDC dc = nullptr;
        const HRESULT taken = m_map->GetDC(&dc);
        if (FAILED(taken))
            return taken;
        CDC::FromHandle(dc)->SetPixel(column, row, newVal->color);
        m_map->ReleaseDC(dc);
    }
    return S_OK;
}

} // namespace drawlet
