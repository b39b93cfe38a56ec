/*
 * Draws 2D primitives on an off-screen DirectDraw surface through GDI device contexts, or into a
 * metafile while one is being recorded. CreateCanvas must run first: it makes the viewport,
 * obtains DirectDraw from the engine, and creates the drawing surface, the pattern tile and the
 * default font. UpdateCanvas remakes the surface at a new size. Each primitive maps data
 * coordinates to pixels through the front rectangle and picks its clip. It then passes a drawing
 * lambda to OnTarget, which supplies the recording DC or a DC locked from the surface. HRESULTs of
 * a call's steps are summed into m_status. ExportMetafile starts and ends the recording.
 */
#include "RUX/Drawlet/GD_DirectDrawCanvas.h"

#include "RUX/common/AnsiText.h"
#include "RUX/common/CurveStyles.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/VellDrawViewport.h"
#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/soft3d/PatternTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace drawlet {

namespace {

// The viewport class CreateCanvas creates through the server module as the initial world viewport.
class CanvasViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

// Settings the shared curve drawing uses for this canvas: drop lines go to the bottom edge and
// markers are circles.
constexpr rux::CurveBackEnd kCurveBackEnd{rux::CurveBackEnd::DropLineEdge::Bottom,
                                          rux::CurveBackEnd::CircleMarker::Circle};

// A memory DC compatible with the screen reports the desktop's bits per pixel.
// CreateDrawingSurface and SetBackgroundColor rely on this.
int DesktopColorBits()
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    return screen.GetDeviceCaps(BITSPIXEL);
}

// Only caps, height and width are flagged, so no pixel format is requested.
DDSURFACEDESC PlainSurfaceDesc(LONG width, LONG height, DWORD caps)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(DDSURFACEDESC);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// Zero-width and inverted rectangles both count as empty.
bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Data y grows upward, so a point is inside when bottom ≤ y ≤ top, edges included.
bool Inside(const tagVertex& v, const tagDoubleRect& r)
{
    return v.x >= r.left && v.x <= r.right && v.y >= r.bottom && v.y <= r.top;
}

// Selects an optional clip region into dc for the life of the object and removes it afterwards.
class ClipScope {
public:
    ClipScope(HDC dc, const std::optional<RECT>& clip) : m_dc(CDC::FromHandle(dc))
    {
        // Without a clip or a CDC, nothing is selected and the destructor does nothing.
        if (!clip || !m_dc)
            return;
        m_region.CreateRectRgn(clip->left, clip->top, clip->right, clip->bottom);
        m_dc->SelectClipRgn(&m_region);
        m_selected = true;
    }
    ~ClipScope()
    {
        if (m_selected)
            m_dc->SelectClipRgn(nullptr);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    CDC* m_dc;
    CRgn m_region;
    bool m_selected = false;
};

// A solid pen of width 1 selected into dc for the life of the object.
class PenScope {
public:
    PenScope(HDC dc, COLORREF color) : m_dc(dc), m_pen(CreatePen(PS_SOLID, 1, color))
    {
        m_previous = ::SelectObject(m_dc, m_pen);
    }
    ~PenScope()
    {
        // The previous pen is restored before the new one is deleted, so the pen is never deleted
        // while it is still selected.
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
        DeleteObject(m_pen);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_previous = nullptr;
};

LONG Step(ULONG transparency)
{
    // A spacing of 0 would never advance; one pixel is the nearest meaningful fill.
    return transparency == 0 ? 1 : static_cast<LONG>(transparency);
}

} // namespace

// Example: RGB(255, 128, 64) gives 0xFF8040 at 32 bits. At 16 bits it gives 0xF800 | 0x0400 |
// 0x0008 = 0xFC08, keeping 5 red, 6 green and 5 blue bits. Other depths give no pixel.
std::optional<ULONG> BackgroundPixel(COLORREF color, int bitsPerPixel)
{
    const ULONG r = GetRValue(color);
    const ULONG g = GetGValue(color);
    const ULONG b = GetBValue(color);
    if (bitsPerPixel == 32)
        return (r << 16) | (g << 8) | b;
    if (bitsPerPixel == 16)
        return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    return std::nullopt;
}

// The escapement is in tenths of a degree. The constant converts it to radians. The result's third
// value, drop, is added to the box top when the text is placed. Example: 450 with a 100×20 extent
// gives cos = sin ≈ 0.707, so the box is {70+14, 70+14, 70} = {84, 84, 70}.
TextBox TextBoxOf(LONG escapement, LONG cx, LONG cy)
{
    if (escapement == 0)
        return {cx, cy, 0};
    if (escapement == 900)
        return {cy, cx, cx};
    const double a = escapement * 0.0017453292519943296;
    const LONG cosX = std::abs(static_cast<LONG>(std::cos(a) * cx));
    const LONG sinY = std::abs(static_cast<LONG>(std::sin(a) * cy));
    const LONG sinX = std::abs(static_cast<LONG>(std::sin(a) * cx));
    const LONG cosY = std::abs(static_cast<LONG>(std::cos(a) * cy));
    return {cosX + sinY, sinX + cosY, sinX};
}

GD_DirectDrawCanvas::~GD_DirectDrawCanvas()
{
    // The font is deleted here only if DestroyCanvas has not already deleted it.
    if (m_defaultFont)
        DeleteObject(m_defaultFont);
}

POINT GD_DirectDrawCanvas::ToPixel(double x, double y)
{
    return rux::DataToPixel(x, y, Front(), Width(), Height());
}

// This inverts ToPixel: x runs left to right across the front rectangle and y runs down from its
// top. Example: front 0..1 both ways on a 200×100 canvas maps pixel (50, 25) to (0.25, 0.75).
tagVertex GD_DirectDrawCanvas::ToData(LONG px, LONG py)
{
    const tagDoubleRect f = Front();
    const double w = static_cast<double>(static_cast<ULONG>(Width()));
    const double h = static_cast<double>(static_cast<ULONG>(Height()));
    return {px / w * (f.right - f.left) + f.left, f.top - py / h * (f.top - f.bottom), 0.0, 0};
}

RECT GD_DirectDrawCanvas::VisiblePixelRect(const tagVertex& a, const tagVertex& b, const tagDoubleRect& clip)
{
    // The corners are normalised, then cut by the clip in data space, and only then converted to
    // pixels.
    const tagDoubleRect visible = rux::IntersectRects(rux::NormalisedRect(a, b), clip);
    return rux::DataRectToPixels(visible, Front(), Width(), Height());
}

// A clipping of 0 allows the whole surface. Otherwise the engine's screen offsets shrink the
// region, and extraRight widens its right edge: DrawLine passes 1, PolyLine and DrawFilledRect
// pass 0. No value is returned when the offsets leave nothing.
std::optional<RECT> GD_DirectDrawCanvas::OffsetClip(LONG clipping, LONG extraRight)
{
    if (!clipping)
        return RECT{0, 0, Width(), Height()};
    RECT offsets{};
    if (m_engine)
        m_engine->GetScreenOffset(&offsets);
    const RECT clip{offsets.left, offsets.top, Width() - offsets.right + extraRight, Height() - offsets.bottom};
    if (IsEmptyRect(clip))
        return std::nullopt;
    return clip;
}

template <class Draw>
HRESULT GD_DirectDrawCanvas::OnTarget(Draw draw)
{
    // While a metafile is recording, every primitive goes into it and the surface is left
    // untouched.
    if (m_recording) {
        draw(m_recording->GetSafeHdc());
        return S_OK;
    }
    if (!m_drawing)
        return E_FAIL;
    HDC dc = nullptr;
    HRESULT status = m_drawing->GetDC(&dc);
    // A failed lock passes on its error, or E_FAIL if GetDC claimed success but gave no DC.
    if (!dc)
        return FAILED(status) ? status : E_FAIL;
    draw(dc);
    // The lock and release results are summed. Two successes stay S_OK, and a failure keeps the
    // sum negative.
    status += m_drawing->ReleaseDC(dc);
    return status;
}

HRESULT GD_DirectDrawCanvas::CreateDrawingSurface(LONG width, LONG height)
{
    // The old surface is dropped first, so after a failure m_drawing stays empty.
    m_drawing.Reset();
    if (!m_directDraw)
        return E_UNEXPECTED;
    DDCAPS caps{};
    caps.dwSize = sizeof(DDCAPS);
    m_directDraw->GetCaps(&caps, nullptr);
    const ULONG bytesPerPixel = static_cast<ULONG>(DesktopColorBits() / 8);
    // The test uses the full requested size, while the surface is capped at kMaxSurfaceSide.
    // Example: at 32 bits, 800×600 needs 1,920,000 free bytes of video memory, otherwise system
    // memory is used. The 64-bit product cannot overflow.
    const bool videoFits = caps.dwVidMemFree >= static_cast<unsigned long long>(bytesPerPixel)
            * static_cast<ULONG>(width) * static_cast<ULONG>(height);
    DDSURFACEDESC desc = PlainSurfaceDesc(std::min(width, kMaxSurfaceSide), std::min(height, kMaxSurfaceSide),
                                          videoFits ? DDSCAPS_OFFSCREENPLAIN
                                                    : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    return m_directDraw->CreateSurface(&desc, m_drawing.ReleaseAndGetAddressOf(), nullptr);
}

void GD_DirectDrawCanvas::FillBackground()
{
    // m_background holds a pixel value in the surface's format, from BackgroundPixel, not a
    // COLORREF.
    m_fillEffect.dwFillColor = m_background;
    if (m_drawing)
        m_drawing->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_ASYNC, &m_fillEffect);
}

HRESULT GD_DirectDrawCanvas::CreateCanvas(tagRECT rct, IVellDrawEngine* engine)
{
    m_status = S_OK;
    m_canvasRect = rct;
    m_fillEffect = {};
    m_fillEffect.dwSize = sizeof(DDBLTFX);
    // The pattern effect starts as a copy of the fill effect with black as its source key. Pattern
    // blits override the surface key with it.
    m_patternEffect = m_fillEffect;
    m_patternEffect.ddckSrcColorkey = {0, 0};
    IVellDrawViewport* viewport = nullptr;
    const HRESULT created = rux::CreateServerObject<CanvasViewport>(Module(), &viewport);
    if (FAILED(created))
        return created;
    m_worldViewport = vell::ComPtr<IVellDrawViewport>(viewport);
    // The viewport is already made when a missing engine makes this return E_FAIL.
    if (!engine)
        return E_FAIL;
    m_engine = vell::ComPtr<IVellDrawEngine>(engine);
    vell::ComPtr<IUnknown> directDraw;
    // If DirectDraw cannot be obtained, m_directDraw stays empty. CreateDrawingSurface then adds
    // E_UNEXPECTED to the status and no tile is made.
    m_status = engine->QueryEngine(directDraw.ReleaseAndGetAddressOf(), 0);
    if (directDraw)
        directDraw->QueryInterface(IID_IDirectDraw, m_directDraw.ReleaseAndGetVoidAddressOf());
    m_status += CreateDrawingSurface(Width(), Height());
    if (m_directDraw) {
        DDSURFACEDESC tileDesc = PlainSurfaceDesc(kTileWidth, kTileHeight, DDSCAPS_OFFSCREENPLAIN);
        m_status += m_directDraw->CreateSurface(&tileDesc, m_patternTile.ReleaseAndGetAddressOf(), nullptr);
    }
    HDC tileDC = nullptr;
    if (m_patternTile && SUCCEEDED(m_patternTile->GetDC(&tileDC))) {
        CDC* tile = CDC::FromHandle(tileDC);
        const HBITMAP picture = vell::CreateBitmapFromPixels(vell::soft3d::DrawPatternTile());
        CDC memory;
        memory.CreateCompatibleDC(tile);
        const HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), picture);
        tile->BitBlt(0, 0, kTileWidth, kTileHeight, &memory, 0, 0, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), previous);
        DeleteObject(picture);
        // Black is the key of the pattern's blits: every other pixel of the tile lets the picture
        // underneath show.
        for (int x = 0; x < kTileWidth; x += 2) {
            for (int y = 0; y < kTileHeight; y += 2) {
                // Pixels (x, y) and (x+1, y+1) of every 2×2 block turn black, giving a
                // checkerboard.
                tile->SetPixel(x, y, 0);
                tile->SetPixel(x + 1, y + 1, 0);
            }
        }
        m_patternTile->ReleaseDC(tileDC);
    }
    LOGFONT font{};
    font.lfHeight = 14;
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    std::strcpy(font.lfFaceName, "Arial");
    // A repeated CreateCanvas keeps the font it already has.
    if (!m_defaultFont)
        m_defaultFont = CreateFontIndirect(&font);
    FillBackground();
    m_worldViewport->SetFrontRect({1.0, 0.0, 0.0, 1.0});
    m_worldViewport->SetBackRect({1.0, 0.0, 0.0, 1.0});
    return m_status;
}

HRESULT GD_DirectDrawCanvas::UpdateCanvas(tagRECT rct)
{
    // A zero-sized rectangle keeps the old surface and rectangle. Otherwise the new surface starts
    // filled with the background only.
    if (rct.right - rct.left == 0 || rct.bottom - rct.top == 0)
        return S_OK;
    m_canvasRect = rct;
    m_status = CreateDrawingSurface(Width(), Height());
    FillBackground();
    return m_status;
}

HRESULT GD_DirectDrawCanvas::DrawCanvas(IUnknown** pUnk)
{
    if (!pUnk)
        return E_POINTER;
    *pUnk = nullptr;
    // The caller gets its own reference to the drawing surface and must release it.
    return m_drawing ? m_drawing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pUnk)) : E_FAIL;
}

HRESULT GD_DirectDrawCanvas::DestroyCanvas()
{
    // The viewport and DirectDraw are kept, so CreateCanvas can build the surfaces again.
    if (m_defaultFont) {
        DeleteObject(m_defaultFont);
        m_defaultFont = nullptr;
    }
    m_patternTile.Reset();
    m_engine.Reset();
    m_drawing.Reset();
    return S_OK;
}

HRESULT GD_DirectDrawCanvas::ClearCanvas()
{
    FillBackground();
    // After the fill, the engine redraws its surfaces onto this canvas.
    return m_engine ? m_engine->RenderSurfaces(this) : S_OK;
}

HRESULT GD_DirectDrawCanvas::SetWorldViewport(IVellDrawViewport* pViewport)
{
    m_worldViewport = vell::ComPtr<IVellDrawViewport>(pViewport);
    return S_OK;
}

HRESULT GD_DirectDrawCanvas::SetClippingViewport(IVellDrawViewport* pViewport)
{
    // The clipping viewport and the world viewport are the same object.
    return SetWorldViewport(pViewport);
}

HRESULT GD_DirectDrawCanvas::GetClippingViewport(IVellDrawViewport** pretViewport)
{
    return GetWorldViewport(pretViewport);
}

HRESULT GD_DirectDrawCanvas::SetBackgroundColor(ULONG bgcolor)
{
    // At unsupported desktop depths, the previous background is kept but still refilled and
    // redrawn.
    if (const auto pixel = BackgroundPixel(bgcolor, DesktopColorBits()))
        m_background = *pixel;
    FillBackground();
    return m_engine ? m_engine->RenderSurfaces(this) : S_OK;
}

HRESULT GD_DirectDrawCanvas::ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange)
{
    if (!vertex)
        return E_INVALIDARG;
    m_status = S_OK;
    const tagDoubleRect back = Back();
    const tagVertex data = ToData(screen.x, screen.y);
    vertex->x = data.x;
    vertex->y = data.y;
    // z is reported as no value. The colour is the pixel read from the surface, or 0xFFFFFFFF when
    // no DC can be had.
    vertex->z = kVellDrawNoValue;
    vertex->color = 0xFFFFFFFF;
    HDC dc = nullptr;
    if (m_drawing && SUCCEEDED(m_drawing->GetDC(&dc))) {
        vertex->color = CDC::FromHandle(dc)->GetPixel(screen.x, screen.y);
        m_status += m_drawing->ReleaseDC(dc);
    }
    if (inClippingRange)
        *inClippingRange = Inside(*vertex, back) ? 1 : 0;
    return m_status;
}

HRESULT GD_DirectDrawCanvas::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange)
{
    if (!screen)
        return E_INVALIDARG;
    m_status = S_OK;
    const tagDoubleRect back = Back();
    *screen = ToPixel(vertex.x, vertex.y);
    if (inClippingRange)
        *inClippingRange = Inside(vertex, back) ? 1 : 0;
    return m_status;
}

HRESULT GD_DirectDrawCanvas::DrawVertex(tagVertex vertex, LONG clipping)
{
    m_status = S_OK;
    const tagDoubleRect clip = Clip(clipping);
    // A point outside the clip is skipped, and the call still returns S_OK.
    if (!Inside(vertex, clip))
        return m_status;
    const POINT p = ToPixel(vertex.x, vertex.y);
    return m_status + OnTarget([&](HDC dc) { CDC::FromHandle(dc)->SetPixel(p.x, p.y, vertex.color); });
}

HRESULT GD_DirectDrawCanvas::DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping)
{
    m_status = S_OK;
    // The line takes only linestart's colour. When OffsetClip gives no region, ClipScope selects
    // nothing.
    const std::optional<RECT> region = OffsetClip(clipping, 1);
    const POINT a = ToPixel(linestart.x, linestart.y);
    const POINT b = ToPixel(lineend.x, lineend.y);
    return m_status + OnTarget([&](HDC dc) {
               ClipScope clip(dc, region);
               PenScope pen(dc, linestart.color);
               CDC* target = CDC::FromHandle(dc);
               target->MoveTo(a.x, a.y);
               target->LineTo(b.x, b.y);
           });
}

HRESULT GD_DirectDrawCanvas::PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping)
{
    // An empty list returns before m_status is reset.
    if (!pVertices || numVertices == 0)
        return S_OK;
    m_status = S_OK;
    const std::optional<RECT> region = OffsetClip(clipping, 0);
    const tagDoubleRect front = Front();
    std::vector<POINT> points(numVertices);
    for (ULONG i = 0; i < numVertices; ++i)
        points[i] = rux::DataToPixel(pVertices[i].x, pVertices[i].y, front, Width(), Height());
    return m_status + OnTarget([&](HDC dc) {
               ClipScope clip(dc, region);
               PenScope pen(dc, color);
               CDC::FromHandle(dc)->Polyline(points.data(), static_cast<int>(points.size()));
           });
}

HRESULT GD_DirectDrawCanvas::DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                            LONG clipping)
{
    m_status = S_OK;
    const tagDoubleRect clip = Clip(clipping);
    // A plot area squeezed to nothing selects the empty region: the fill then shows nowhere.
    const RECT region = OffsetClip(clipping, 0).value_or(RECT{});
    const RECT r = VisiblePixelRect(topleft, botright, clip);
    const COLORREF color = topleft.color;
    const LONG step = Step(transparency);
    auto dots = [&](HDC dc) {
        ClipScope scope(dc, region);
        CDC* target = CDC::FromHandle(dc);
        // Example: step 3 across pixels 10..20 puts dots at 10, 13, 16 and 19.
        for (LONG x = r.left; x < r.right; x += step)
            for (LONG y = r.top; y < r.bottom; y += step)
                target->SetPixel(x, y, color);
    };
    // Mode 0 fills with dots, 1 with a grid of lines, 2 inverts and 3 blits the pattern tile. Any
    // other mode draws nothing.
    switch (mode) {
    case 0:
        return m_status + OnTarget(dots);
    case 1:
        return m_status + OnTarget([&](HDC dc) {
                   ClipScope scope(dc, region);
                   PenScope pen(dc, color);
                   CDC* target = CDC::FromHandle(dc);
                   for (LONG x = r.left; x < r.right; x += step) {
                       target->MoveTo(x, r.top);
                       target->LineTo(x, r.bottom);
                   }
                   // The right and bottom edges are drawn separately, so the hatch is closed even
                   // when the width is not a multiple of the step.
                   target->MoveTo(r.right, r.top);
                   target->LineTo(r.right, r.bottom);
                   for (LONG y = r.top; y < r.bottom; y += step) {
                       target->MoveTo(r.left, y);
                       target->LineTo(r.right, y);
                   }
                   target->MoveTo(r.left, r.bottom);
                   target->LineTo(r.right, r.bottom);
               });
    case 2:
        return m_status + OnTarget([&](HDC dc) { CDC::FromHandle(dc)->InvertRect(&r); });
    case 3: {
        // A metafile cannot take a DirectDraw blit, so the pattern is recorded as dots.
        if (m_recording)
            return m_status + OnTarget(dots);
        if (!m_drawing)
            return E_FAIL;
        const LONG width = r.right - r.left;
        const LONG height = r.bottom - r.top;
        // The last column and row take the remainder, and a zero remainder is skipped. Example: if
        // a tile were 32 wide, a 70-pixel rectangle would get columns of 32, 32 and 6.
        const LONG columns = width / kTileWidth + 1;
        const LONG rows = height / kTileHeight + 1;
        for (LONG i = 0; i < columns && m_patternTile; ++i) {
            for (LONG j = 0; j < rows; ++j) {
                const LONG w = i == columns - 1 ? width % kTileWidth : kTileWidth;
                const LONG h = j == rows - 1 ? height % kTileHeight : kTileHeight;
                if (w <= 0 || h <= 0)
                    continue;
                RECT destination{r.left + kTileWidth * i, r.top + kTileHeight * j, r.left + kTileWidth * i + w,
                                 r.top + kTileHeight * j + h};
                RECT source{0, 0, w, h};
                m_patternEffect.dwFillColor = m_background;
                // These blits use no GDI clip region. The only clip applied is the data-space clip
                // already folded into r.
                m_drawing->Blt(&destination, m_patternTile.get(), &source, DDBLT_KEYSRCOVERRIDE | DDBLT_ASYNC,
                               &m_patternEffect);
            }
        }
        return m_status;
    }
    default:
        return m_status;
    }
}

HRESULT GD_DirectDrawCanvas::DrawBitmapInto(HBITMAP bitmap, const RECT& r)
{
    BITMAP info{};
    // A missing or empty bitmap returns the status unchanged, with nothing drawn.
    if (!bitmap || !GetObject(bitmap, sizeof(BITMAP), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return m_status;
    if (!m_recording && (!m_drawing || !m_directDraw))
        return E_FAIL;
    const HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The bitmap as a DIB: its header first, then room for a colour table or the three masks.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    // The first call, with only the header, reports the bit depth. That depth sizes the second
    // call's BITMAPINFO: 256 palette entries up to 8 bits, otherwise three masks. The second call
    // fills in biSizeImage, and the third reads the bits.
    GetDIBits(display, bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    const std::size_t tableEntries = header.biBitCount <= 8 ? 256 : 3;
    std::vector<BYTE> infoBytes;
    std::vector<BYTE> bits;
    try {
        infoBytes.assign(sizeof(BITMAPINFOHEADER) + tableEntries * sizeof(RGBQUAD), 0);
        auto* dib = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
        dib->bmiHeader = header;
        GetDIBits(display, bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr, dib, DIB_RGB_COLORS);
        bits.assign(std::size_t{dib->bmiHeader.biSizeImage} + 4, 0);
    } catch (const std::bad_alloc&) {
        DeleteDC(display);
        return S_OK;
    }
    auto* dib = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    vell::ComPtr<IDirectDrawSurface> copy;
    if (!m_recording) {
        DDSURFACEDESC desc = PlainSurfaceDesc(info.bmWidth, info.bmHeight, DDSCAPS_OFFSCREENPLAIN);
        m_status += m_directDraw->CreateSurface(&desc, copy.ReleaseAndGetAddressOf(), nullptr);
    }
    GetDIBits(display, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), dib, DIB_RGB_COLORS);
    DeleteDC(display);
    if (m_recording) {
        // The whole bitmap squeezed into R: a rectangle cut by the clip scales it, never crops it.
        m_recording->SetStretchBltMode(COLORONCOLOR);
        StretchDIBits(m_recording->GetSafeHdc(), r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                      info.bmWidth, info.bmHeight, bits.data(), dib, DIB_RGB_COLORS, SRCCOPY);
        return m_status;
    }
    HDC dc = nullptr;
    // The bitmap is copied 1:1 onto a surface of its own size. The blit then scales that whole
    // copy into r.
    if (copy && SUCCEEDED(copy->GetDC(&dc))) {
        CDC::FromHandle(dc)->SetStretchBltMode(COLORONCOLOR);
        StretchDIBits(dc, 0, 0, info.bmWidth, info.bmHeight, 0, 0, info.bmWidth, info.bmHeight, bits.data(), dib,
                      DIB_RGB_COLORS, SRCCOPY);
        copy->ReleaseDC(dc);
        RECT destination = r;
        if (!IsEmptyRect(r))
            m_drawing->Blt(&destination, copy.get(), nullptr, DDBLT_ASYNC, nullptr);
    }
    return m_status;
}

// Both corners come from data coordinates, so the bitmap is stretched to the visible part of the
// given rectangle.
HRESULT GD_DirectDrawCanvas::DrawBitmap(tagVertex topleft, tagVertex botright, ULONG, LONG hbitmap, LONG clipping)
{
    m_status = S_OK;
    const RECT r = VisiblePixelRect(topleft, botright, Clip(clipping));
    return DrawBitmapInto(vell::handles::BitmapFromLong(hbitmap), r);
}

HRESULT GD_DirectDrawCanvas::DrawBitmap2(tagVertex topleft, ULONG, LONG hbitmap, LONG clipping)
{
    m_status = S_OK;
    const HBITMAP bitmap = vell::handles::BitmapFromLong(hbitmap);
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(BITMAP), &info))
        return S_OK;
    // The bitmap's pixel size is added to the top-left in pixels and converted back to data. This
    // way it is drawn at its natural size unless the clip cuts the rectangle.
    const POINT p = ToPixel(topleft.x, topleft.y);
    const tagVertex corner = ToData(p.x + info.bmWidth, p.y + info.bmHeight);
    const RECT r = VisiblePixelRect(topleft, corner, Clip(clipping));
    return DrawBitmapInto(bitmap, r);
}

HRESULT GD_DirectDrawCanvas::DrawCircle(tagVertex vertex, double dRadius)
{
    m_status = S_OK;
    // The point is tested against the back rectangle, not the clip.
    if (!Inside(vertex, Back()))
        return S_OK;
    const POINT p = ToPixel(vertex.x, vertex.y);
    // Half of dRadius is used as the pixel radius, so dRadius acts as the circle's diameter in
    // pixels.
    const double r = dRadius / 2;
    OnTarget([&](HDC dc) {
        PenScope pen(dc, vertex.color);
        CDC::FromHandle(dc)->Ellipse(static_cast<int>(p.x - r), static_cast<int>(p.y - r), static_cast<int>(p.x + r),
                                     static_cast<int>(p.y + r));
    });
    // S_OK is returned whatever the drawing step reports.
    return S_OK;
}

HFONT GD_DirectDrawCanvas::FontOrDefault(LONG hfnt) const
{
    const HFONT font = hfnt ? vell::handles::FontFromLong(hfnt) : nullptr;
    return font ? font : m_defaultFont;
}

// The text is measured on the drawing surface, even while recording. Without a surface the extent
// is 0×0.
SIZE GD_DirectDrawCanvas::Measure(const std::string& text, HFONT font)
{
    SIZE extent{};
    HDC dc = nullptr;
    if (!m_drawing || FAILED(m_drawing->GetDC(&dc)))
        return extent;
    const HGDIOBJ previous = ::SelectObject(dc, font);
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &extent);
    if (previous)
        ::SelectObject(dc, previous);
    m_drawing->ReleaseDC(dc);
    return extent;
}

namespace {

LONG EscapementOf(HFONT font)
{
    LOGFONT logFont{};
    // Fonts that cannot be read count as unrotated.
    return font && GetObject(font, sizeof(LOGFONT), &logFont) ? logFont.lfEscapement : 0;
}

// Text in colour with a transparent background in font at (x, y) of dc; clip cuts it when given.
void PutText(HDC dc, HFONT font, COLORREF color, int x, int y, const std::string& text, const RECT* clip)
{
    CDC* target = CDC::FromHandle(dc);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    target->SetBkMode(TRANSPARENT);
    target->SetTextColor(color);
    if (clip)
        target->ExtTextOut(x, y, ETO_CLIPPED, clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    else
        target->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
    if (previous)
        ::SelectObject(dc, previous);
}

} // namespace

HRESULT GD_DirectDrawCanvas::DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping)
{
    m_status = S_OK;
    const std::string bytes = rux::AnsiText(text);
    const HFONT font = FontOrDefault(hfnt);
    const tagDoubleRect clip = Clip(clipping);
    const SIZE extent = Measure(bytes, font);
    const TextBox box = TextBoxOf(EscapementOf(font), extent.cx, extent.cy);
    const POINT p = ToPixel(topleft.x, topleft.y);
    // While recording, the text goes at the visible rectangle's corner and is not clipped.
    if (m_recording) {
        const tagVertex corner = ToData(p.x + box.width, p.y + box.height);
        const RECT r = VisiblePixelRect(topleft, corner, clip);
        PutText(m_recording->GetSafeHdc(), font, topleft.color, r.left, r.top + box.drop, bytes, nullptr);
        return m_status;
    }
    if (!m_drawing || !m_directDraw)
        return E_FAIL;
    if (box.width <= 0 || box.height <= 0)
        return m_status;
    // The text is drawn onto a box-sized temporary surface filled with the key colour. Only that
    // surface's non-key pixels are blitted onto the canvas.
    vell::ComPtr<IDirectDrawSurface> temporary;
    DDSURFACEDESC desc = PlainSurfaceDesc(box.width, box.height, DDSCAPS_OFFSCREENPLAIN);
    m_status += m_directDraw->CreateSurface(&desc, temporary.ReleaseAndGetAddressOf(), nullptr);
    if (!temporary)
        return m_status;
    // The key is a colour the text does not use, so text of any colour, black included, shows.
    const ULONG textPixel = vell::ColorToPixel(topleft.color) & 0x00FFFFFF;
    // XOR with 0xFFFFFF flips all 24 colour bits, so the key differs from the text pixel
    // everywhere. Example: black text gives a key of 0xFFFFFF.
    const ULONG key = textPixel ^ 0x00FFFFFF;
    DDBLTFX fill{};
    fill.dwSize = sizeof(DDBLTFX);
    fill.dwFillColor = key;
    m_status += temporary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);

    const POINT q = ToPixel(botright.x, botright.y);
    // The far corner is snapped to a whole pixel before it is converted back to data.
    const tagVertex farCorner = ToData(q.x, q.y);
    const RECT destination = VisiblePixelRect(topleft, farCorner, clip);
    // The destination is shifted by the text origin p, so the parts of the destination cut by the
    // clip skip the same parts of the text. The result is then held inside the box.
    RECT source{destination.left - p.x, destination.top - p.y, destination.right - p.x, destination.bottom - p.y};
    source.left = std::max<LONG>(source.left, 0);
    source.top = std::max<LONG>(source.top, 0);
    source.right = std::min<LONG>(source.right, box.width);
    source.bottom = std::min<LONG>(source.bottom, box.height);
    HDC dc = nullptr;
    if (SUCCEEDED(temporary->GetDC(&dc))) {
        PutText(dc, font, topleft.color, 0, box.drop, bytes, nullptr);
        temporary->ReleaseDC(dc);
    }
    if (!IsEmptyRect(source) && !IsEmptyRect(destination)) {
        DDBLTFX keyed{};
        keyed.dwSize = sizeof(DDBLTFX);
        keyed.ddckSrcColorkey = {key, key};
        RECT target = destination;
        m_drawing->Blt(&target, temporary.get(), &source, DDBLT_KEYSRCOVERRIDE | DDBLT_ASYNC, &keyed);
    }
    return m_status;
}

HRESULT GD_DirectDrawCanvas::DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping)
{
    m_status = S_OK;
    if (!m_recording && !m_drawing)
        return E_FAIL;
    const std::string bytes = rux::AnsiText(text);
    const HFONT font = FontOrDefault(hfnt);
    const tagDoubleRect clip = Clip(clipping);
    const SIZE extent = Measure(bytes, font);
    const TextBox box = TextBoxOf(EscapementOf(font), extent.cx, extent.cy);
    const POINT p = ToPixel(topleft.x, topleft.y);
    const tagVertex corner = ToData(p.x + box.width, p.y + box.height);
    const RECT r = VisiblePixelRect(topleft, corner, clip);
    // An empty rectangle skips the surface but is still recorded.
    if (!m_recording && IsEmptyRect(r))
        return m_status;
    // ExtTextOut clips the text to the visible rectangle.
    return m_status + OnTarget([&](HDC dc) { PutText(dc, font, topleft.color, r.left, r.top + box.drop, bytes, &r); });
}

HRESULT GD_DirectDrawCanvas::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    if (!retSize)
        return E_POINTER;
    const HFONT font = FontOrDefault(hFont);
    const SIZE extent = Measure(rux::AnsiText(bstrText), font);
    const TextBox box = TextBoxOf(EscapementOf(font), extent.cx, extent.cy);
    retSize->cx = box.width;
    retSize->cy = box.height;
    // The rotated box is written even without a surface, and then it is 0×0.
    return m_drawing ? S_OK : E_FAIL;
}

HRESULT GD_DirectDrawCanvas::ExportBitmap(LONG* hbitmap)
{
    // The bitmap is made even without a surface, and the caller owns the handle. Negative sizes
    // become 0.
    const LONG width = std::max<LONG>(Width(), 0);
    const LONG height = std::max<LONG>(Height(), 0);
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(vell::PixelBuffer(width, height));
    HDC dc = nullptr;
    if (m_drawing && SUCCEEDED(m_drawing->GetDC(&dc))) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), bitmap);
        memory.BitBlt(0, 0, width, height, CDC::FromHandle(dc), 0, 0, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), previous);
        m_drawing->ReleaseDC(dc);
    }
    if (hbitmap)
        *hbitmap = vell::handles::HandleToLong(bitmap);
    return S_OK;
}

HRESULT GD_DirectDrawCanvas::ExportMetafile(LONG* hEMF, LONG opflags)
{
    if (opflags == 0)
        return S_OK;
    // A negative value ends the recording. The handle goes to the caller, or is deleted when there
    // is nowhere to put it.
    if (opflags < 0) {
        if (!m_recording)
            return E_UNEXPECTED;
        const HENHMETAFILE closed = m_recording->CloseEnhanced();
        m_recording.reset();
        if (hEMF)
            *hEMF = vell::handles::HandleToLong(closed);
        else
            DeleteEnhMetaFile(closed);
        return S_OK;
    }
    // A positive value replaces any recording in progress. If the metafile cannot be created, S_OK
    // is returned with no recording.
    m_recording.reset();
    auto recording = std::make_unique<CMetaFileDC>();
    if (!recording->CreateEnhanced(nullptr, nullptr, nullptr, "Graph Object Metafile"))
        return S_OK;
    // The picture so far goes in first, as one bitmap; the primitives that follow are recorded on
    // top of it.
    ClearCanvas();
    HDC dc = nullptr;
    if (m_drawing && SUCCEEDED(m_drawing->GetDC(&dc))) {
        recording->StretchBlt(0, 0, Width(), Height(), CDC::FromHandle(dc), 0, 0, Width(), Height(), SRCCOPY);
        m_drawing->ReleaseDC(dc);
    }
    m_recording = std::move(recording);
    return S_OK;
}

HRESULT GD_DirectDrawCanvas::DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle,
                                       ULONG pointstyle, LONG clipping)
{
    // Without an engine, no curve is drawn.
    if (!m_engine)
        return S_OK;
    return rux::DrawCurve(*this, *m_engine, kCurveBackEnd, pVertices, numVertices, color, plotstyle, pointstyle,
                          clipping);
}

} // namespace drawlet
