/*
 * Tests the software DirectDraw layer through its COM interfaces: surface creation, blits,
 * locking, primary-surface output through a window clipper, caps and display mode, and palettes in
 * an 8-bit mode. The fixture makes a fresh DirectDraw object for each test. Create builds surfaces
 * from SurfaceDescription, and Numbered fills one with colours that encode each pixel's
 * coordinates, so a blit result can be traced back to its source position. Results are read back
 * with Scene::Read or VirtualWindowImage and compared as Rgb values. Two tests change process-wide
 * settings (free video memory, display depth) and set them back before they finish.
 */
#include "platform/soft3d/DDraw.h"

#include "Soft3dTestSupport.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/soft3d/PatternTile.h"

#include <gtest/gtest.h>

#include "platform/gdi/CDC.h"

#include <optional>
#include <tuple>
#include <string_view>
#include <vector>

namespace vell::soft3d::test {
namespace {

class DirectDrawTest : public ::testing::Test {
protected:
    // ASSERT inside SetUp stops the test before its body runs, so no test body ever runs with a
    // null directDraw.
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, directDraw.ReleaseAndGetAddressOf(), nullptr), DD_OK); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; on failure the caller gets an empty ComPtr.
    ComPtr<IDirectDrawSurface> Create(DWORD caps, int width, int height)
    {
        DDSURFACEDESC desc = SurfaceDescription(caps, width, height);
        ComPtr<IDirectDrawSurface> surface;
        EXPECT_EQ(directDraw->CreateSurface(&desc, surface.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        return surface;
    }

    // A surface whose pixel (x, y) is the colour 0x0000yx, with black at the top-left corner.
    ComPtr<IDirectDrawSurface> Numbered(int width, int height)
    {
        ComPtr<IDirectDrawSurface> surface = Create(DDSCAPS_OFFSCREENPLAIN, width, height);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by lPitch, not width * 4, so the fill stays correct even if the
            // surface pads its rows.
            auto* row = reinterpret_cast<Pixel*>(static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch);
            for (int x = 0; x < width; ++x)
                row[x] = kOpaqueAlpha | static_cast<Pixel>(y << 4 | x);
        }
        EXPECT_EQ(surface->Unlock(desc.lpSurface), DD_OK);
        return surface;
    }

    ComPtr<IDirectDraw> directDraw;
};

// Converts one row of a read-back buffer through Rgb, so expectations can be written as plain
// 0xRRGGBB values without the opaque alpha that Numbered sets.
std::vector<DWORD> Row(const PixelBuffer& pixels, int y)
{
    std::vector<DWORD> row;
    for (int x = 0; x < pixels.Width(); ++x)
        row.push_back(Rgb(pixels.At(x, y)));
    return row;
}

// Each case blits from the same 4x4 numbered source onto a fresh 6x2 destination pre-filled with
// E, then checks both destination rows whole. Untouched pixels therefore stay E and show exactly
// where the blit landed.
TEST_F(DirectDrawTest, BlitsCopyStretchFillAndKeyOutBlack)
{
    struct Case {
        const char* name;
        std::optional<RECT> destination;
        std::optional<RECT> source;
        DWORD flags;
        std::vector<DWORD> row0; // destination row 0, 6 pixels, background 0xEEEEEE
        std::vector<DWORD> row1;
    };
    constexpr DWORD E = 0xEEEEEE;
    // In "stretched up twice", three source pixels (0x01..0x03 of row 0) cover six destination
    // columns, and one source row covers two destination rows, so each value appears twice across
    // and down. In "stretched down to half", each destination pixel takes the source pixel at
    // (2x+1, 1), giving 0x11 and 0x13. "cut at the surface's edge" aims at columns 4..7 of a
    // 6-wide surface: only source columns 0 and 1 land, unscaled, so the rectangle is clipped
    // rather than squeezed.
    const std::vector<Case> cases{
        {"one to one", RECT{1, 0, 5, 2}, RECT{0, 0, 4, 2}, DDBLT_WAIT, {E, 0x00, 0x01, 0x02, 0x03, E},
         {E, 0x10, 0x11, 0x12, 0x13, E}},
        {"stretched up twice", RECT{0, 0, 6, 2}, RECT{1, 0, 4, 1}, DDBLT_ASYNC, {0x01, 0x01, 0x02, 0x02, 0x03, 0x03},
         {0x01, 0x01, 0x02, 0x02, 0x03, 0x03}},
        {"stretched down to half", RECT{0, 0, 2, 1}, RECT{0, 0, 4, 2}, DDBLT_WAIT, {0x11, 0x13, E, E, E, E},
         {E, E, E, E, E, E}},
        {"colour fill", RECT{2, 1, 4, 2}, std::nullopt, DDBLT_COLORFILL | DDBLT_ASYNC, {E, E, E, E, E, E},
         {E, E, 0x123456, 0x123456, E, E}},
        {"key 0..0 leaves black out", RECT{0, 0, 4, 2}, RECT{0, 0, 4, 2}, DDBLT_KEYSRCOVERRIDE | DDBLT_ASYNC,
         {E, 0x01, 0x02, 0x03, E, E}, {0x10, 0x11, 0x12, 0x13, E, E}},
        {"key range 0x01..0x11 leaves its colours out", RECT{0, 0, 4, 2}, RECT{0, 0, 4, 2},
         DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, {0x00, E, E, E, E, E}, {E, E, 0x12, 0x13, E, E}},
        {"cut at the surface's edge", RECT{4, 0, 8, 2}, RECT{0, 0, 4, 2}, DDBLT_WAIT, {E, E, E, E, 0x00, 0x01},
         {E, E, E, E, 0x10, 0x11}},
    };
    const ComPtr<IDirectDrawSurface> source = Numbered(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new destination per case keeps one case's pixels from leaking into the next.
        const ComPtr<IDirectDrawSurface> destination = Create(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 6, 2);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = E;
        ASSERT_EQ(destination->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        fx.dwFillColor = 0x123456;
        // Only cases carrying DDBLT_KEYSRCOVERRIDE read this key. With {0,0}, only black (0x00) is
        // skipped. With {0x01,0x11}, source values 0x01 to 0x11 are skipped, so 0x01..0x03 and
        // 0x10..0x11 leave E behind, while 0x00, 0x12 and 0x13 are drawn.
        fx.ddckSrcColorkey = std::string_view(c.name).starts_with("key range") ? DDCOLORKEY{0x01, 0x11} : DDCOLORKEY{0, 0};
        RECT to = *c.destination;
        // value_or only gives `from` a value; the pointer passed to Blt is null whenever the case
        // has no source rectangle, as for the colour fill.
        RECT from = c.source.value_or(RECT{});
        EXPECT_EQ(destination->Blt(&to, source.get(), c.source ? &from : nullptr, c.flags, &fx), DD_OK);
        const PixelBuffer pixels = Scene::Read(destination.get());
        EXPECT_EQ(Row(pixels, 0), c.row0);
        EXPECT_EQ(Row(pixels, 1), c.row1);
    }
}

TEST_F(DirectDrawTest, BlitsRefuseInvertedRectanglesAndMissingEffects)
{
    const ComPtr<IDirectDrawSurface> source = Numbered(4, 4);
    const ComPtr<IDirectDrawSurface> destination = Create(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    RECT inverted{3, 0, 1, 2};
    EXPECT_EQ(destination->Blt(&inverted, source.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(destination->Blt(nullptr, source.get(), &inverted, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    // A colour fill with no DDBLTFX and a blit with neither source nor fill flag are both
    // rejected, because neither has anything to draw.
    EXPECT_EQ(destination->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(destination->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    // A source rectangle beyond the source draws what lies inside it and nothing else.
    RECT beyond{2, 2, 6, 6};
    // The source rectangle is 4x4, so it maps one to one onto the whole 4x4 destination. Only its
    // inside quarter (0x22, 0x23, 0x32, 0x33) exists in the source, so that quarter lands at the
    // top-left and the rest stays black.
    EXPECT_EQ(destination->Blt(nullptr, source.get(), &beyond, DDBLT_WAIT, nullptr), DD_OK);
    const PixelBuffer pixels = Scene::Read(destination.get());
    EXPECT_EQ(Row(pixels, 0), (std::vector<DWORD>{0x22, 0x23, 0x00, 0x00}));
    EXPECT_EQ(Row(pixels, 3), (std::vector<DWORD>{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(DirectDrawTest, PrimarySurfaceBlitsLandInTheClippersWindowCutAtItsEdge)
{
    const HWND window = CreateVirtualWindow(40, 30);
    ASSERT_NE(window, nullptr);
    // The window's client area is 40x30 and starts at screen (100, 50). Blits to the primary use
    // screen coordinates.
    ASSERT_TRUE(SetVirtualWindowOrigin(window, POINT{100, 50}));
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ComPtr<IDirectDrawSurface> primary;
    ASSERT_EQ(directDraw->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ComPtr<IDirectDrawClipper> clipper;
    ASSERT_EQ(directDraw->CreateClipper(0, clipper.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    const ComPtr<IDirectDrawSurface> frame = Create(DDSCAPS_OFFSCREENPLAIN, 20, 20);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x00FF00;
    ASSERT_EQ(frame->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    RECT onScreen{130, 70, 150, 90};
    // Before a clipper is attached, the primary has no window to draw into, so the blit fails.
    EXPECT_EQ(primary->Blt(&onScreen, frame.get(), nullptr, DDBLT_ASYNC, nullptr), DDERR_NOCLIPPERATTACHED);

    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper.get()), DD_OK);
    EXPECT_EQ(primary->Blt(&onScreen, frame.get(), nullptr, DDBLT_ASYNC, nullptr), DD_OK);
    const PixelBuffer image = VirtualWindowImage(window);
    ASSERT_EQ(image.Width(), 40);
    int green = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // onScreen maps to window coordinates (30,20)-(50,40). Only columns 30..39 and rows
            // 20..29 fall inside the 40x30 window, so the green count below is 10 * 10.
            const bool inside = x >= 30 && y >= 20;
            EXPECT_EQ(Rgb(image.At(x, y)), inside ? 0x00FF00u : 0u) << x << "," << y;
            green += inside ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 10 * 10);
    DestroyWindow(window);
}

TEST_F(DirectDrawTest, CapsDisplayModeAndSurfaceCreationChecks)
{
    DDCAPS driver{};
    driver.dwSize = sizeof(driver);
    DDCAPS emulation{};
    emulation.dwSize = sizeof(emulation);
    // The value passed here is reported unchanged in both the driver and the emulation caps.
    SetVideoMemoryFree(1234);
    EXPECT_EQ(directDraw->GetCaps(&driver, &emulation), DD_OK);
    EXPECT_EQ(driver.dwVidMemFree, 1234u);
    EXPECT_EQ(emulation.dwVidMemFree, 1234u);
    // Resets the free video memory to 64 MiB so the checks below, and later tests, do not run
    // against 1234 bytes.
    SetVideoMemoryFree(64u * 1024 * 1024);
    DDCAPS wrongSize{};
    wrongSize.dwSize = 100;
    EXPECT_EQ(directDraw->GetCaps(&wrongSize, nullptr), DDERR_INVALIDPARAMS);

    DDSURFACEDESC mode{};
    mode.dwSize = sizeof(mode);
    EXPECT_EQ(directDraw->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

    ComPtr<IDirectDrawSurface> surface;
    DDSURFACEDESC tooBig = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 32767, 32767);
    // 32767 * 32767 pixels at 4 bytes each is about 4 GiB, far beyond the 64 MiB just set. The
    // failed call must also leave the out pointer null.
    EXPECT_EQ(directDraw->CreateSurface(&tooBig, surface.ReleaseAndGetAddressOf(), nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(surface.get(), nullptr);
    DDSURFACEDESC noSize = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 0, 5);
    EXPECT_EQ(directDraw->CreateSurface(&noSize, surface.ReleaseAndGetAddressOf(), nullptr), DDERR_INVALIDPARAMS);
    // A 16-bit depth buffer is refused as a pixel format.
    DDSURFACEDESC shallowDepth = SurfaceDescription(DDSCAPS_ZBUFFER, 4, 4);
    shallowDepth.dwZBufferBitDepth = 16;
    EXPECT_EQ(directDraw->CreateSurface(&shallowDepth, surface.ReleaseAndGetAddressOf(), nullptr),
              DDERR_INVALIDPIXELFORMAT);
    DDSURFACEDESC wrongRecord = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    wrongRecord.dwSize = 108 - 8;
    EXPECT_EQ(directDraw->CreateSurface(&wrongRecord, surface.ReleaseAndGetAddressOf(), nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, LockUnlockAndAttachChecks)
{
    const ComPtr<IDirectDrawSurface> surface = Create(DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN, 8, 4);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    RECT part{2, 1, 4, 3};
    ASSERT_EQ(surface->Lock(&part, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // lPitch stays the full surface row (8 pixels * 4 bytes) even for a partial lock, and
    // lpSurface points at the rectangle's top-left corner. That is why writing element 0 below
    // shows up at (2, 1).
    EXPECT_EQ(desc.lPitch, 8 * 4);
    static_cast<Pixel*>(desc.lpSurface)[0] = 0xFFABCDEF;
    // Only one lock may be held at a time, and a second Unlock without a lock fails.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(Rgb(Scene::Read(surface.get()).At(2, 1)), 0xABCDEFu);
    RECT outside{6, 0, 9, 1};
    // right = 9 passes the 8-pixel width, so the lock is refused.
    EXPECT_EQ(surface->Lock(&outside, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);

    const ComPtr<IDirectDrawSurface> smallDepth = Create(DDSCAPS_ZBUFFER, 4, 4);
    // The 4x4 depth buffer does not match the 8x4 render surface, so attaching it fails.
    EXPECT_EQ(surface->AddAttachedSurface(smallDepth.get()), DDERR_CANNOTATTACHSURFACE);
    EXPECT_EQ(surface->Restore(), DD_OK);
}

TEST(PatternTileTest, IsFortySevenByFortyFiveWithoutBlack)
{
    const PixelBuffer tile = DrawPatternTile();
    EXPECT_EQ(tile.Width(), 47);
    EXPECT_EQ(tile.Height(), 45);
    // Every pixel of the tile must have a non-zero RGB value.
    for (Pixel pixel : tile.Pixels())
        EXPECT_NE(Rgb(pixel), 0u);
}

TEST(DirectDrawPaletteTest, IndexedSurfacesKeepToTheirPaletteColours)
{
    SetDisplayBits(8);
    // The destructor resets the display depth to 32 even when an ASSERT returns early, so later
    // tests still see a 32-bit mode.
    struct Restore {
        ~Restore() { SetDisplayBits(32); }
    } restore;
    ComPtr<IDirectDraw> directDraw;
    ASSERT_EQ(DirectDrawCreate(nullptr, directDraw.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSURFACEDESC mode{};
    mode.dwSize = sizeof mode;
    ASSERT_EQ(directDraw->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 8u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8, DDPF_PALETTEINDEXED8);

    // Greys, with red at 3 and green at 5.
    std::vector<PALETTEENTRY> entries(256);
    // Every fourth grey carries PC_RESERVED. Entries 3 and 5 are then overwritten with flags 0.
    for (int i = 0; i < 256; ++i)
        entries[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), BYTE(i % 4 == 0 ? PC_RESERVED : 0)};
    entries[3] = {255, 0, 0, 0};
    entries[5] = {0, 255, 0, 0};
    ComPtr<IDirectDrawPalette> palette;
    // Without DDPCAPS_8BIT the palette is refused.
    EXPECT_EQ(directDraw->CreatePalette(0, entries.data(), palette.ReleaseAndGetAddressOf(), nullptr),
              DDERR_INVALIDPARAMS);
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries.data(), palette.ReleaseAndGetAddressOf(), nullptr),
              DD_OK);
    std::vector<PALETTEENTRY> read(4);
    ASSERT_EQ(palette->GetEntries(0, 2, 4, read.data()), DD_OK);
    // read holds entries 2..5: entry 3 is red, entry 5 is green, entry 2 has no flags, and entry 4
    // (4 % 4 == 0) keeps PC_RESERVED.
    EXPECT_EQ(std::make_tuple(read[1].peRed, read[1].peGreen, read[3].peGreen, read[0].peFlags, read[2].peFlags),
              std::make_tuple(BYTE(255), BYTE(0), BYTE(255), BYTE(0), BYTE(PC_RESERVED)));
    // 250 + 7 = 257 entries would run past the 256-entry table.
    EXPECT_EQ(palette->GetEntries(0, 250, 7, read.data()), DDERR_INVALIDPARAMS);

    DDSURFACEDESC desc = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 4, 3);
    ComPtr<IDirectDrawSurface> surface;
    ASSERT_EQ(directDraw->CreateSurface(&desc, surface.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ComPtr<IDirectDrawPalette> none;
    EXPECT_EQ(surface->GetPalette(none.ReleaseAndGetAddressOf()), DDERR_NOPALETTEATTACHED);
    ASSERT_EQ(surface->SetPalette(palette.get()), DD_OK);

    // A fill takes an index; GDI drawing ends as the nearest entry; Lock hands out indices and
    // Unlock takes them back.
    DDBLTFX fill{};
    fill.dwSize = sizeof fill;
    // In an indexed surface the fill colour is a palette index, here 3, which is red.
    fill.dwFillColor = 3;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // (10, 240, 20) is nearest to entry 5, pure green. In the next call, (100, 101, 99) is nearest
    // to grey entry 100.
    CDC::FromHandle(dc)->SetPixel(0, 0, RGB(10, 240, 20));
    CDC::FromHandle(dc)->SetPixel(1, 0, RGB(100, 101, 99));
    surface->ReleaseDC(dc);
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    // One byte per pixel, so the pitch of a 4-wide surface is 4.
    EXPECT_EQ(locked.lPitch, 4);
    auto* indices = static_cast<BYTE*>(locked.lpSurface);
    EXPECT_EQ(std::vector<BYTE>(indices, indices + 4), (std::vector<BYTE>{5, 100, 3, 3}));
    // Writes index 5 at (2, 1), which is row 1 (offset 4) and column 2. After Unlock it must read
    // back through GDI as green.
    indices[4 + 2] = 5;
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_EQ(CDC::FromHandle(dc)->GetPixel(2, 1), RGB(0, 255, 0));
    // GDI reads back the palette's colour for the stored index, not the colour originally
    // requested.
    EXPECT_EQ(CDC::FromHandle(dc)->GetPixel(1, 0), RGB(100, 100, 100));
    surface->ReleaseDC(dc);

    // Only palette-indexed surfaces take a palette.
    DDSURFACEDESC rgb = SurfaceDescription(DDSCAPS_OFFSCREENPLAIN, 4, 3);
    rgb.dwFlags |= DDSD_PIXELFORMAT;
    rgb.ddpfPixelFormat.dwSize = sizeof rgb.ddpfPixelFormat;
    rgb.ddpfPixelFormat.dwFlags = DDPF_RGB;
    rgb.ddpfPixelFormat.dwRGBBitCount = 32;
    ComPtr<IDirectDrawSurface> truecolour;
    ASSERT_EQ(directDraw->CreateSurface(&rgb, truecolour.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    // A 32-bit RGB surface has no indices, so attaching a palette is refused.
    EXPECT_EQ(truecolour->SetPalette(palette.get()), DDERR_INVALIDPIXELFORMAT);
}

} // namespace
} // namespace vell::soft3d::test
