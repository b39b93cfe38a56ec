// The DirectDraw subset of the software renderer: one display of 32-bit pixels, surfaces held in
// memory (system and "video" memory are the same here), blits with nearest-pixel stretching, colour
// fills and source colour keys, device contexts over surfaces, and clippers that keep blits onto the
// primary surface inside a window. Surfaces are never lost.
//
// The display can be switched to 8 bits per pixel with palettes (SetDisplayBits): colour surfaces
// then are palette-indexed. Their pixels are kept as the colours of the palette attached to them
// (the system palette while none is), and everything written to them (drawing, blits, GDI through
// GetDC, Lock and Unlock) ends as such a colour: the nearest entry, the first on a tie. Lock hands
// out the entries' indices, one byte a pixel. Changing a palette's entries afterwards does not
// recolour what was drawn with it.
//
// Records keep their fields and flag values. Records that carry a pointer (DDSURFACEDESC) are wider
// than on a 32-bit system; their dwSize is sizeof of the record as declared here.
//
// Pixels of colour surfaces are 32-bit words 0x00RRGGBB (the top byte is kept at 0xFF for the
// drawing layer and ignored by blits and keys); z-buffer words are depths, 0xFFFFFFFF the farthest.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/Messages.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

// ---- Results -------------------------------------------------------------------------------------
constexpr HRESULT MAKE_DDHRESULT(unsigned code) { return MAKE_HRESULT(1, 0x876, code); }

constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MAKE_DDHRESULT(205);
constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MAKE_DDHRESULT(110);
constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
constexpr HRESULT DDERR_CANTCREATEDC = MAKE_DDHRESULT(581);
constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);
constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MAKE_DDHRESULT(572);

// ---- Flags ---------------------------------------------------------------------------------------
// Surface description fields that are valid (DDSURFACEDESC::dwFlags).
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x00000040;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities (DDSCAPS::dwCaps).
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x00020000;

// Pixel formats (DDPIXELFORMAT::dwFlags).
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;
constexpr DWORD DDPF_ZBUFFER = 0x00000400;

// Bit depths, as masks (capabilities and device descriptions).
constexpr DWORD DDBD_1 = 0x00004000;
constexpr DWORD DDBD_2 = 0x00002000;
constexpr DWORD DDBD_4 = 0x00001000;
constexpr DWORD DDBD_8 = 0x00000800;
constexpr DWORD DDBD_16 = 0x00000400;
constexpr DWORD DDBD_24 = 0x00000200;
constexpr DWORD DDBD_32 = 0x00000100;

// Blits. ASYNC and WAIT change nothing here: every blit is done when Blt returns.
constexpr DWORD DDBLT_ASYNC = 0x00000200;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr DWORD DDBLT_WAIT = 0x01000000;

// Palettes (IDirectDrawPalette::GetCaps, CreatePalette): 256 entries of 8-bit colours.
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;

// ---- Records -------------------------------------------------------------------------------------
struct DDSCAPS {
    DWORD dwCaps;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
    };
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    union {
        DWORD dwMipMapCount;
        DWORD dwZBufferBitDepth;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

// The blit effects; the members that carry surfaces on other systems are plain values here.
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
static_assert(sizeof(DDBLTFX) == 100);

// Driver capabilities; only the members below the reserved block are filled in.
struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwAlphaBltConstBitDepths;
    DWORD dwAlphaBltPixelBitDepths;
    DWORD dwAlphaBltSurfaceBitDepths;
    DWORD dwAlphaOverlayConstBitDepths;
    DWORD dwAlphaOverlayPixelBitDepths;
    DWORD dwAlphaOverlaySurfaceBitDepths;
    DWORD dwZBufferBitDepths;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    DWORD dwReserved[78];
};
static_assert(sizeof(DDCAPS) == 380);

// ---- Interfaces ----------------------------------------------------------------------------------
struct IDirectDraw;
struct IDirectDrawSurface;
struct IDirectDrawClipper;
struct IDirectDrawPalette;
using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPDDSURFACEDESC = DDSURFACEDESC*;
using LPDDBLTFX = DDBLTFX*;
using LPDDCAPS = DDCAPS*;

inline constexpr IID IID_IDirectDraw{0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawSurface{0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawPalette{0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawClipper{0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Answers IUnknown, IDirectDraw and IDirect3D (D3D.h).
struct IDirectDraw : IUnknown {
    // flags 0; outer must be null.
    virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
    // Needs DDSD_CAPS. The primary surface has the display's size; every other kind needs
    // DDSD_WIDTH and DDSD_HEIGHT, and a z-buffer DDSD_ZBUFFERBITDEPTH of 32. Colour surfaces have the
    // display's format unless DDSD_PIXELFORMAT asks for 32-bit RGB or 8-bit palette indices.
    // DDERR_OUTOFMEMORY for surfaces larger than this renderer keeps.
    virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) = 0;
    // Either record may be null; a given one needs dwSize 380. Both describe the same software driver.
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
    // The display: its size, 32 bits per pixel RGB or 8 palette-indexed.
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC desc) = 0;
    // DDSCL_NORMAL only.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // flags need DDPCAPS_8BIT; entries gives all 256 colours and their flags. outer must be null.
    virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                  IUnknown* outer) = 0;

protected:
    ~IDirectDraw() = default;
};

// Answers IUnknown and IDirectDrawSurface; a 3D-device surface also a Direct3D device by the
// identifier EnumDevices reports, and a texture surface IDirect3DTexture (D3D.h).
struct IDirectDrawSurface : IUnknown {
    // Attaches a z-buffer of the same size to this surface.
    virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE attached) = 0;
    // Copies source's rectangle (null: all of it) into this surface's rectangle (null: all of it),
    // stretched to nearest pixels, or fills it with DDBLT_COLORFILL and fx->dwFillColor. With
    // DDBLT_KEYSRCOVERRIDE source pixels whose colour lies in fx->ddckSrcColorkey's range are left
    // out. What falls outside either surface is not drawn; on the primary surface the attached
    // clipper's window limits the blit. DDERR_INVALIDRECT for a rectangle with right < left or
    // bottom < top.
    virtual HRESULT Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
                        LPDDBLTFX fx) = 0;
    // A device context over the pixels (the image DC of the drawing layer); one at a time.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
    // The pixels of rect (null: all) as rows of lPitch bytes from lpSurface, until Unlock.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // Surfaces are never lost: DD_OK.
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
    virtual HRESULT Unlock(LPVOID pointer) = 0;
    // DDERR_NOPALETTEATTACHED when none is.
    virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) = 0;
    // Palette-indexed surfaces only (DDERR_INVALIDPIXELFORMAT otherwise); null detaches. The pixels
    // take the new palette's nearest colours.
    virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;

protected:
    ~IDirectDrawSurface() = default;
};

struct IDirectDrawPalette : IUnknown {
    virtual HRESULT GetCaps(LPDWORD caps) = 0;
    // Entries from base on, with their flags; flags 0.
    virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) = 0;
    virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;

protected:
    ~IDirectDrawPalette() = default;
};

struct IDirectDrawClipper : IUnknown {
    // Blits through this clipper stay inside the window's client area; flags 0.
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;

protected:
    ~IDirectDrawClipper() = default;
};

// guid null names the default display driver, the only one; outer must be null.
HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* directDraw, IUnknown* outer);
HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer);

namespace vell::soft3d {

// What GetCaps reports as free video memory, for every DirectDraw object from now on; tests set it
// to see how callers choose between video and system memory. Nothing is counted against it.
void SetVideoMemoryFree(DWORD bytes);
DWORD VideoMemoryFree();

// The display's bits per pixel, 32 (the default) or 8 (palette-indexed), for DirectDraw objects
// and surfaces created from now on; tests set it to see the palettised path.
void SetDisplayBits(DWORD bits);
DWORD DisplayBits();

} // namespace vell::soft3d
