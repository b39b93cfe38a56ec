/*
 * Implements a software DirectDraw whose surfaces are GDI bitmaps of 32-bit pixels.
 * DirectDrawCreate returns a stateless DirectDraw object; its CreateSurface builds Surface
 * objects, and QueryInterface on it or on a surface creates Direct3D, device or texture objects. A
 * primary surface has no pixels of its own, so Blt to it is passed to PresentOnWindow with the
 * window of the attached clipper. Palette-indexed surfaces still store colours and translate
 * through PaletteColors. Lock hands out a temporary index array, Unlock writes it back as colours,
 * and pixels are snapped to the palette after a DC release, a palette change or a blit from a
 * differently coloured source. The display bit depth and the reported free video memory are shared
 * atomics read by every object.
 */
#include "platform/soft3d/DDraw.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/soft3d/Direct3D_p.h"
#include "platform/soft3d/Query_p.h"
#include "platform/soft3d/Surface_p.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace vell::soft3d {

namespace {

// Larger surfaces are refused rather than allocated: 32 Mi pixels are 128 MiB.
constexpr long long kMaxSurfacePixels = 32LL * 1024 * 1024;
// The free video memory reported at start, and the smallest total GetCaps ever reports.
constexpr DWORD kDefaultVideoMemory = 64u * 1024 * 1024;
// Keeps the low 24 colour bits and drops the top byte, which kOpaqueAlpha fills. Fills and
// colour-key comparisons use it.
constexpr DWORD kColorBits = 0x00FFFFFF;

// Only SetVideoMemoryFree changes this value; creating surfaces here leaves it untouched. GetCaps
// reports it.
std::atomic<DWORD> g_videoMemoryFree{kDefaultVideoMemory};
// SetDisplayBits stores only kPaletteBits or kDisplayBits here. It is atomic so threads can set
// and read it concurrently.
std::atomic<DWORD> g_displayBits{kDisplayBits};

// Takes a reference for the caller, then stores the pointer; it always returns S_OK.
template <typename Interface>
HRESULT Answer(Interface* object, void** result)
{
    object->AddRef();
    *result = object;
    return S_OK;
}

// Clears the struct first. A z-buffer gets only the depth flag and 32 bits; kPaletteBits gets
// 8-bit indexed. Any other bits value falls through to 32-bit RGB with 8-bit masks.
void DescribeFormat(DDPIXELFORMAT& format, bool zbuffer, DWORD bits = kDisplayBits)
{
    format = DDPIXELFORMAT{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    if (zbuffer) {
        format.dwFlags = DDPF_ZBUFFER;
        format.dwZBufferBitDepth = 32;
        return;
    }
    if (bits == kPaletteBits) {
        format.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
        format.dwRGBBitCount = kPaletteBits;
        return;
    }
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 32;
    format.dwRBitMask = 0x00FF0000;
    format.dwGBitMask = 0x0000FF00;
    format.dwBBitMask = 0x000000FF;
}

// Rectangles of zero width or height pass, and so do negative coordinates; callers clip or
// bounds-check afterwards.
bool IsValidRect(const RECT& rect) { return rect.right >= rect.left && rect.bottom >= rect.top; }

// The bits per pixel of a new colour surface: the display's unless the description asks.
DWORD ColorBitsOf(const DDSURFACEDESC& desc)
{
    if (!(desc.dwFlags & DDSD_PIXELFORMAT))
        return DisplayBits();
    // Any supplied format other than palette-indexed 8 gives kDisplayBits, whatever bit count it
    // names.
    return (desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8) ? kPaletteBits : kDisplayBits;
}

// Holds no state of its own; every object it creates is independent of it.
class DirectDraw final : public ComObject<IDirectDraw> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // Only when AnswerAs finds nothing is IID_IDirect3D tried, so each such query creates a
        // fresh Direct3D object.
        const HRESULT answer = AnswerAs<IDirectDraw>(this, riid, object, {IID_IUnknown, IID_IDirectDraw});
        if (answer == E_NOINTERFACE && riid == IID_IDirect3D)
            return CreateDirect3D(this, object);
        return answer;
    }

    HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override
    {
        return DirectDrawCreateClipper(flags, clipper, outer);
    }

    HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override
    {
        // The output is cleared once it is known to be writable, so every later failure leaves it
        // null.
        if (!surface)
            return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        // Aggregation through outer is refused, and so is a description without caps.
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC) || outer || !(desc->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        const DWORD caps = desc->ddsCaps.dwCaps;
        // A primary surface ignores the size and format in the description and takes the display
        // size and the current DisplayBits.
        if (caps & DDSCAPS_PRIMARYSURFACE)
            return Answer(
                static_cast<IDirectDrawSurface*>(new Surface(caps, kDisplayWidth, kDisplayHeight, DisplayBits())),
                reinterpret_cast<void**>(surface));
        if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0
            || desc->dwHeight == 0)
            return DDERR_INVALIDPARAMS;
        // A z-buffer must name its depth explicitly, and that depth must equal kDisplayBits.
        if ((caps & DDSCAPS_ZBUFFER)
            && (!(desc->dwFlags & DDSD_ZBUFFERBITDEPTH) || desc->dwZBufferBitDepth != kDisplayBits))
            return DDERR_INVALIDPIXELFORMAT;
        // The product is computed in 64 bits so huge dimensions cannot wrap. For example, 8192 x
        // 4096 is exactly 32 Mi and is allowed, while 8192 x 4097 is refused. Within this bound
        // each dimension fits the int casts below.
        if (static_cast<long long>(desc->dwWidth) * desc->dwHeight > kMaxSurfacePixels)
            return DDERR_OUTOFMEMORY;
        // A z-buffer always has kDisplayBits, whatever format the description gives.
        const DWORD bits = (caps & DDSCAPS_ZBUFFER) ? kDisplayBits : ColorBitsOf(*desc);
        return Answer(static_cast<IDirectDrawSurface*>(
                          new Surface(caps, static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), bits)),
                      reinterpret_cast<void**>(surface));
    }

    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override
    {
        // At least one struct is required; the other may be null.
        if (!driverCaps && !emulationCaps)
            return DDERR_INVALIDPARAMS;
        for (DDCAPS* caps : {driverCaps, emulationCaps}) {
            // Both sizes are checked before either struct is written, so a failure leaves both
            // unchanged.
            if (caps && caps->dwSize != sizeof(DDCAPS))
                return DDERR_INVALIDPARAMS;
        }
        for (DDCAPS* caps : {driverCaps, emulationCaps}) {
            if (!caps)
                continue;
            *caps = DDCAPS{};
            caps->dwSize = sizeof(DDCAPS);
            caps->dwZBufferBitDepths = DDBD_32;
            caps->dwVidMemFree = VideoMemoryFree();
            // The total never falls below free. If SetVideoMemoryFree raises free above 64 MiB,
            // the total follows it.
            caps->dwVidMemTotal = std::max(caps->dwVidMemFree, kDefaultVideoMemory);
        }
        return DD_OK;
    }

    HRESULT GetDisplayMode(LPDDSURFACEDESC desc) override
    {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
            return DDERR_INVALIDPARAMS;
        *desc = DDSURFACEDESC{};
        desc->dwSize = sizeof(DDSURFACEDESC);
        desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = kDisplayWidth;
        desc->dwHeight = kDisplayHeight;
        // Rows are packed with no padding; for example, a width of 640 at 32 bits gives a pitch of
        // 2560.
        desc->lPitch = kDisplayWidth * static_cast<LONG>(DisplayBits() / 8);
        DescribeFormat(desc->ddpfPixelFormat, false, DisplayBits());
        return DD_OK;
    }

    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) override
    {
        if (!palette)
            return DDERR_INVALIDPARAMS;
        *palette = nullptr;
        // Only 8-bit palettes built from given entries are accepted.
        if (!(flags & DDPCAPS_8BIT) || !entries || outer)
            return DDERR_INVALIDPARAMS;
        return Answer(static_cast<IDirectDrawPalette*>(new Palette(flags, entries)), reinterpret_cast<void**>(palette));
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        // The window is ignored; any level other than DDSCL_NORMAL is refused.
        return flags == DDSCL_NORMAL ? DD_OK : DDERR_INVALIDPARAMS;
    }
};

} // namespace

// Any value other than kPaletteBits becomes kDisplayBits.
void SetDisplayBits(DWORD bits) { g_displayBits = bits == kPaletteBits ? kPaletteBits : kDisplayBits; }
DWORD DisplayBits() { return g_displayBits; }

void SetVideoMemoryFree(DWORD bytes) { g_videoMemoryFree = bytes; }
DWORD VideoMemoryFree() { return g_videoMemoryFree; }

// ---- Clipper -------------------------------------------------------------------------------------
HRESULT Clipper::QueryInterface(REFIID riid, void** object)
{
    return AnswerAs<IDirectDrawClipper>(this, riid, object, {IID_IUnknown, IID_IDirectDrawClipper});
}

// Flags must be zero. The stored window is where blits to a primary surface with this clipper are
// presented.
HRESULT Clipper::SetHWnd(DWORD flags, HWND window)
{
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    m_window = window;
    return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* window)
{
    if (!window)
        return DDERR_INVALIDPARAMS;
    *window = m_window;
    return DD_OK;
}

// ---- Surface -------------------------------------------------------------------------------------
Surface::Surface(DWORD caps, int width, int height, DWORD bits)
    : m_caps(caps), m_width(width), m_height(height), m_bits(bits)
{
    // A primary surface gets a 0 x 0 buffer. A z-buffer starts with every bit set; a colour
    // surface starts with kOpaqueAlpha pixels.
    const bool hasPixels = !IsPrimary();
    m_bitmap = CreateBitmapFromPixels(PixelBuffer(hasPixels ? width : 0, hasPixels ? height : 0,
                                                  IsZBuffer() ? 0xFFFFFFFFu : kOpaqueAlpha));
    m_data = BitmapOf(m_bitmap);
    // If no bitmap data comes back, an empty BitmapData keeps m_data non-null.
    if (!m_data)
        m_data = std::make_shared<BitmapData>();
}

Surface::~Surface()
{
    // A DC still out is unregistered so its handle does not outlive the bitmap it has selected.
    if (m_dc)
        DeviceContext::Unregister(m_dc);
    DeleteObject(m_bitmap);
}

// Returns null for interfaces not implemented by Surface; callers treat that as invalid
// parameters.
Surface* Surface::From(IDirectDrawSurface* surface) { return dynamic_cast<Surface*>(surface); }

HRESULT Surface::QueryInterface(REFIID riid, void** object)
{
    const HRESULT answer = AnswerAs<IDirectDrawSurface>(this, riid, object, {IID_IUnknown, IID_IDirectDrawSurface});
    if (answer != E_NOINTERFACE)
        return answer;
    // A device is offered only for DDSCAPS_3DDEVICE and a texture only for DDSCAPS_TEXTURE. Each
    // query creates a new object.
    if (riid == IID_IDirect3DRGBDevice && (m_caps & DDSCAPS_3DDEVICE))
        return CreateDevice(this, object);
    if (riid == IID_IDirect3DTexture && (m_caps & DDSCAPS_TEXTURE))
        return CreateTexture(this, object);
    return E_NOINTERFACE;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE attached)
{
    // Only a z-buffer of exactly this size attaches, and only to a non-primary colour surface. A
    // later attach replaces the earlier one.
    Surface* zbuffer = From(attached);
    if (!zbuffer || zbuffer == this)
        return DDERR_INVALIDPARAMS;
    if (!zbuffer->IsZBuffer() || IsZBuffer() || IsPrimary() || zbuffer->m_width != m_width
        || zbuffer->m_height != m_height)
        return DDERR_CANNOTATTACHSURFACE;
    m_zbuffer = ComPtr<Surface>(zbuffer);
    return DD_OK;
}

HRESULT Surface::Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx)
{
    // A null destination means the whole surface.
    const RECT destinationArea = destination ? *destination : RECT{0, 0, m_width, m_height};
    if (!IsValidRect(destinationArea))
        return DDERR_INVALIDRECT;
    // Colour fills and source keys read fx, so fx must be present and sized.
    if ((flags & (DDBLT_COLORFILL | DDBLT_KEYSRCOVERRIDE)) && (!fx || fx->dwSize != sizeof(DDBLTFX)))
        return DDERR_INVALIDPARAMS;
    Surface* from = nullptr;
    RECT sourceArea{};
    // A colour fill ignores source entirely, so from stays null.
    if (!(flags & DDBLT_COLORFILL)) {
        from = From(source);
        // The primary has no pixels to read, so it cannot be a source.
        if (!from || from->IsPrimary())
            return DDERR_INVALIDPARAMS;
        sourceArea = sourceRect ? *sourceRect : RECT{0, 0, from->m_width, from->m_height};
        if (!IsValidRect(sourceArea))
            return DDERR_INVALIDRECT;
    }
    // Blits to the primary go to the window and never touch Pixels.
    if (IsPrimary())
        return BltToPrimary(destinationArea, from, sourceArea, flags, fx);
    const PaletteColors* colors = Colors();
    DDBLTFX indexed{};
    // Only the low byte is used, as an index: a fill of 0x1234 takes palette entry 0x34.
    if (colors && (flags & DDBLT_COLORFILL)) {
        // The fill colour of a palette-indexed surface is an index.
        indexed = *fx;
        indexed.dwFillColor = colors->ColorAt(static_cast<BYTE>(fx->dwFillColor));
        fx = &indexed;
    }
    // Clipping is to the whole surface. A z-buffer is not opaque, so its fills keep all 32 bits
    // instead of forcing alpha.
    BlitPixels(Pixels(), destinationArea, RECT{0, 0, m_width, m_height}, !IsZBuffer(), from ? &from->Pixels() : nullptr,
               sourceArea, flags, fx);
    // Colours from a source with a different palette, or with none, may lie off this palette and
    // are snapped. Fills have no source and are never snapped.
    if (colors && from && from->Colors() != colors)
        SnapToColors(destinationArea);
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc)
{
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    // Only one DC can be out at a time, and never for a primary or a z-buffer.
    if (IsPrimary() || IsZBuffer())
        return DDERR_CANTCREATEDC;
    if (m_dc)
        return DDERR_DCALREADYCREATED;
    auto device = std::make_shared<ImageDevice>();
    const HDC handle = DeviceContext::Register(device);
    if (!handle)
        return DDERR_CANTCREATEDC;
    // Selecting the bitmap makes GDI drawing land directly in the surface pixels.
    device->SelectObject(m_bitmap);
    m_dc = handle;
    *dc = handle;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc)
{
    if (!m_dc || dc != m_dc)
        return DDERR_NODC;
    DeviceContext::Unregister(m_dc);
    m_dc = nullptr;
    // GDI may have drawn colours outside the palette, so the whole surface is snapped.
    SnapToColors(RECT{0, 0, m_width, m_height});
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC{};
    desc->dwSize = sizeof(DDSURFACEDESC);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(m_width);
    desc->dwHeight = static_cast<DWORD>(m_height);
    // The pitch is width times whole bytes per pixel, with no row padding.
    desc->lPitch = m_width * static_cast<LONG>(m_bits / 8);
    desc->ddsCaps.dwCaps = m_caps;
    DescribeFormat(desc->ddpfPixelFormat, IsZBuffer(), m_bits);
    if (IsZBuffer()) {
        desc->dwFlags |= DDSD_ZBUFFERBITDEPTH;
        desc->dwZBufferBitDepth = kDisplayBits;
    }
    return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    if (IsPrimary())
        return DDERR_UNSUPPORTED;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    const RECT area = rect ? *rect : RECT{0, 0, m_width, m_height};
    // The area must lie wholly inside the surface.
    if (!IsValidRect(area) || area.left < 0 || area.top < 0 || area.right > m_width || area.bottom > m_height)
        return DDERR_INVALIDPARAMS;
    // The description is filled first so the caller gets pitch and format together with the
    // pointer.
    GetSurfaceDesc(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    // This stays set until Unlock, and a second Lock meanwhile fails with DDERR_SURFACEBUSY.
    m_locked = true;
    const PaletteColors* colors = Colors();
    if (!colors) {
        // Points straight into the pixels at the area's top-left; rows are stepped with the
        // full-surface pitch.
        desc->lpSurface = Pixels().Row(area.top) + area.left;
        return DD_OK;
    }
    // The whole surface is converted, not just the area, because Unlock writes back every index.
    m_indices.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            m_indices[static_cast<std::size_t>(y) * m_width + x] = colors->IndexOf(Pixels().At(x, y));
    desc->lpSurface = m_indices.data() + static_cast<std::size_t>(area.top) * m_width + area.left;
    return DD_OK;
}

HRESULT Surface::Unlock(LPVOID)
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    const PaletteColors* colors = Colors();
    if (!colors)
        return DD_OK;
    // What the caller wrote into the indices becomes the pixels.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            Pixels().At(x, y) = colors->ColorAt(m_indices[static_cast<std::size_t>(y) * m_width + x]);
    return DD_OK;
}

const PaletteColors* Surface::Colors() const
{
    // Null means no palette translation applies. Without an attached palette, the system colours
    // are used.
    if (m_bits != kPaletteBits || IsZBuffer() || IsPrimary())
        return nullptr;
    return m_palette ? &m_palette->Colors() : &PaletteColors::System();
}

void Surface::SnapToColors(const RECT& area)
{
    const PaletteColors* colors = Colors();
    if (!colors)
        return;
    // The area is clamped to the surface, so callers may pass any rectangle.
    const LONG left = std::max(area.left, LONG{0});
    const LONG top = std::max(area.top, LONG{0});
    const LONG right = std::min(area.right, static_cast<LONG>(m_width));
    const LONG bottom = std::min(area.bottom, static_cast<LONG>(m_height));
    for (LONG y = top; y < bottom; ++y)
        for (LONG x = left; x < right; ++x)
            Pixels().At(x, y) = colors->Snap(Pixels().At(x, y));
}

HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE* palette)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    // The output stays null when no palette is attached.
    if (!m_palette)
        return DDERR_NOPALETTEATTACHED;
    return Answer(static_cast<IDirectDrawPalette*>(m_palette.get()), reinterpret_cast<void**>(palette));
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE palette)
{
    // Only palette-format colour surfaces take a palette. A null palette detaches the current one.
    if (m_bits != kPaletteBits || IsZBuffer())
        return DDERR_INVALIDPIXELFORMAT;
    if (!palette) {
        m_palette = nullptr;
        return DD_OK;
    }
    // Only palettes of this module's Palette class are accepted.
    auto* ours = dynamic_cast<Palette*>(palette);
    if (!ours)
        return DDERR_INVALIDPARAMS;
    m_palette = ComPtr<Palette>(ours);
    // Existing pixels are forced onto the new palette's colours.
    SnapToColors(RECT{0, 0, m_width, m_height});
    return DD_OK;
}

// Pixels are never lost here, so there is nothing to restore.
HRESULT Surface::Restore() { return DD_OK; }

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper)
{
    // A null clipper detaches the current one, leaving later primary blits with no window.
    if (!clipper) {
        m_clipper = nullptr;
        return DD_OK;
    }
    auto* ours = dynamic_cast<Clipper*>(clipper);
    if (!ours)
        return DDERR_INVALIDPARAMS;
    m_clipper = ComPtr<Clipper>(ours);
    return DD_OK;
}

// ---- Blits ---------------------------------------------------------------------------------------
void BlitPixels(PixelBuffer& destination, const RECT& destinationRect, const RECT& clip, bool opaque,
                const PixelBuffer* source, const RECT& sourceRect, DWORD flags, const DDBLTFX* fx)
{
    // The written area is the intersection of destinationRect, clip and the buffer bounds; scaling
    // still uses the unclipped destinationRect.
    const LONG left = std::max({destinationRect.left, clip.left, LONG{0}});
    const LONG top = std::max({destinationRect.top, clip.top, LONG{0}});
    const LONG right = std::min({destinationRect.right, clip.right, static_cast<LONG>(destination.Width())});
    const LONG bottom = std::min({destinationRect.bottom, clip.bottom, static_cast<LONG>(destination.Height())});
    if (left >= right || top >= bottom)
        return;
    if (flags & DDBLT_COLORFILL) {
        // A non-opaque destination, which is a z-buffer, stores the fill value unchanged, alpha
        // byte included.
        const Pixel fill = opaque ? (fx->dwFillColor & kColorBits) | kOpaqueAlpha : fx->dwFillColor;
        for (LONG y = top; y < bottom; ++y)
            std::fill(destination.Row(y) + left, destination.Row(y) + right, fill);
        return;
    }
    // The sizes are in 64 bits so extreme LONG coordinates cannot overflow. An empty destination
    // returned above, so width and height are positive here.
    const long long width = static_cast<long long>(destinationRect.right) - destinationRect.left;
    const long long height = static_cast<long long>(destinationRect.bottom) - destinationRect.top;
    const long long sourceWidth = static_cast<long long>(sourceRect.right) - sourceRect.left;
    const long long sourceHeight = static_cast<long long>(sourceRect.bottom) - sourceRect.top;
    if (sourceWidth == 0 || sourceHeight == 0)
        return;
    // A blit within one surface reads what was there before it began.
    PixelBuffer copy;
    // Copying first keeps overlapping blits within one surface from reading pixels they have
    // already overwritten.
    if (source == &destination) {
        copy = *source;
        source = &copy;
    }
    const bool keyed = (flags & DDBLT_KEYSRCOVERRIDE) != 0;
    // Keys compare colour bits only, and the low-to-high range is inclusive at both ends.
    const DWORD keyLow = keyed ? fx->ddckSrcColorkey.dwColorSpaceLowValue & kColorBits : 0;
    const DWORD keyHigh = keyed ? fx->ddckSrcColorkey.dwColorSpaceHighValue & kColorBits : 0;
    // Unscaled, the nearest source pixel is the one at the same offset: no division per pixel.
    if (sourceWidth == width && sourceHeight == height) {
        // The shift maps a destination x to its source x, and firstX and lastX keep that inside
        // the source. For example, a source left of 10, a destination left of 0 and a source width
        // of 100 give a shift of 10 and a lastX of at most 90.
        const long long shiftX = sourceRect.left - static_cast<long long>(destinationRect.left);
        const long long shiftY = sourceRect.top - static_cast<long long>(destinationRect.top);
        const long long firstX = std::max<long long>(left, -shiftX);
        const long long lastX = std::min<long long>(right, source->Width() - shiftX);
        for (LONG y = top; y < bottom; ++y) {
            const long long sy = y + shiftY;
            if (sy < 0 || sy >= source->Height() || firstX >= lastX)
                continue;
            const Pixel* from = source->Row(static_cast<int>(sy));
            Pixel* to = destination.Row(y);
            if (!keyed) {
                std::copy(from + (firstX + shiftX), from + (lastX + shiftX), to + firstX);
                continue;
            }
            for (long long x = firstX; x < lastX; ++x) {
                const Pixel pixel = from[x + shiftX];
                const DWORD color = pixel & kColorBits;
                if (color < keyLow || color > keyHigh)
                    to[x] = pixel;
            }
        }
        return;
    }
    for (LONG y = top; y < bottom; ++y) {
        // Nearest pixel: the source pixel under the centre of the destination pixel.
        const long long sy = sourceRect.top + ((2 * (y - destinationRect.top) + 1) * sourceHeight) / (2 * height);
        if (sy < 0 || sy >= source->Height())
            continue;
        const Pixel* from = source->Row(static_cast<int>(sy));
        Pixel* to = destination.Row(y);
        for (LONG x = left; x < right; ++x) {
            const long long sx = sourceRect.left + ((2 * (x - destinationRect.left) + 1) * sourceWidth) / (2 * width);
            // Destination pixels whose source falls outside the source buffer keep their old
            // value.
            if (sx < 0 || sx >= source->Width())
                continue;
            const Pixel pixel = from[sx];
            const DWORD color = pixel & kColorBits;
            if (keyed && color >= keyLow && color <= keyHigh)
                continue;
            to[x] = pixel;
        }
    }
}

HRESULT Surface::BltToPrimary(const RECT& destination, const Surface* source, const RECT& sourceRect, DWORD flags,
                              const DDBLTFX* fx)
{
    // Without a clipper the window passed is null.
    return PresentOnWindow(m_clipper ? m_clipper->Window() : nullptr, destination,
                           source ? &source->Pixels() : nullptr, sourceRect, flags, fx);
}

} // namespace vell::soft3d

using vell::ComPtr;
using vell::soft3d::Clipper;

HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* directDraw, IUnknown* outer)
{
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // Only the default driver is offered, and aggregation is refused.
    if (guid || outer)
        return DDERR_INVALIDPARAMS;
    IDirectDraw* object = new vell::soft3d::DirectDraw();
    object->AddRef();
    *directDraw = object;
    return DD_OK;
}

HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    // Flags must be zero and aggregation is refused, the same rules as CreateClipper.
    if (flags != 0 || outer)
        return DDERR_INVALIDPARAMS;
    IDirectDrawClipper* object = new Clipper();
    object->AddRef();
    *clipper = object;
    return DD_OK;
}
