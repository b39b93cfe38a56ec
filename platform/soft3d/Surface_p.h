// The objects behind the DirectDraw interfaces, shared with the Direct3D side, which draws into
// surfaces and finds textures and z-buffers through them.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/soft3d/DDraw.h"
#include "platform/soft3d/Palette_p.h"

#include <memory>
#include <vector>

namespace vell::soft3d {

// The display every DirectDraw object reports.
constexpr int kDisplayWidth = 1920;
constexpr int kDisplayHeight = 1080;
constexpr DWORD kDisplayBits = 32;
constexpr DWORD kPaletteBits = 8;

class Clipper final : public ComObject<IDirectDrawClipper> {
public:
    Clipper() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;

    HWND Window() const { return m_window; }

private:
    HWND m_window = nullptr;
};

class Surface final : public ComObject<IDirectDrawSurface> {
public:
    // The primary surface has no pixels of its own: blits onto it go to the clipper's window.
    // bits: 32, or 8 for a palette-indexed colour surface.
    Surface(DWORD caps, int width, int height, DWORD bits = kDisplayBits);
    ~Surface() override;

    // The object behind an interface pointer of this library, or null.
    static Surface* From(IDirectDrawSurface* surface);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE attached) override;
    HRESULT Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Restore() override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
    HRESULT Unlock(LPVOID pointer) override;
    HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) override;
    HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;

    DWORD Caps() const { return m_caps; }
    // The colours a palette-indexed surface is kept in (its palette's, else the system's); null for
    // the others.
    const PaletteColors* Colors() const;
    // Brings the pixels of area back to the surface's colours after something wrote them.
    void SnapToColors(const RECT& area);
    bool IsPrimary() const { return (m_caps & DDSCAPS_PRIMARYSURFACE) != 0; }
    bool IsZBuffer() const { return (m_caps & DDSCAPS_ZBUFFER) != 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelBuffer& Pixels() const { return m_data->pixels; }
    Surface* ZBuffer() const { return m_zbuffer.get(); }

private:
    HRESULT BltToPrimary(const RECT& destination, const Surface* source, const RECT& sourceRect, DWORD flags,
                         const DDBLTFX* fx);

    DWORD m_caps;
    int m_width;
    int m_height;
    DWORD m_bits;
    ComPtr<Palette> m_palette;
    // The indices a locked palette-indexed surface hands out.
    std::vector<BYTE> m_indices;
    HBITMAP m_bitmap = nullptr;
    std::shared_ptr<BitmapData> m_data;
    ComPtr<Surface> m_zbuffer;
    ComPtr<Clipper> m_clipper;
    HDC m_dc = nullptr;
    bool m_locked = false;
};

// Copies or fills pixels of destination inside clip (destination coordinates) as Blt describes;
// source may be destination itself. Rectangles are valid (right >= left, bottom >= top).
void BlitPixels(PixelBuffer& destination, const RECT& destinationRect, const RECT& clip, bool opaque,
                const PixelBuffer* source, const RECT& sourceRect, DWORD flags, const DDBLTFX* fx);

// A blit onto the primary surface: destination is in screen coordinates, and the window (the
// clipper's) takes the part that falls on its client area. DDERR_NOCLIPPERATTACHED without a window.
HRESULT PresentOnWindow(HWND window, const RECT& destination, const PixelBuffer* source, const RECT& sourceRect,
                        DWORD flags, const DDBLTFX* fx);

} // namespace vell::soft3d
