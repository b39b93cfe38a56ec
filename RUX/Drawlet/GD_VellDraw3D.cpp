/*
 * Renders the 3D view with DirectDraw and execute-buffer Direct3D into an off-screen render
 * surface, which Present blits into the window. Initialize runs SetUp (DirectDraw, clipped
 * primary, device choice, materials) and then CreateScene (surfaces, device, viewport, matrices,
 * ramp texture, light, grid buffer); Update rebuilds only the scene on a resize. ClearLayout
 * starts a frame with the grid and keeps it as the saved frame, which ClearLayout(0) restores.
 * While a metafile is open, points, lines and texts go to it instead of the device.
 * CGD_HResultCheck ends a failed step, and Guarded turns what it throws into the returned HRESULT.
 */
#include "RUX/Drawlet/GD_VellDraw3D.h"

#include "RUX/Drawlet/CGD_SurfaceMesh.h"
#include "RUX/Drawlet/SurfaceLayout.h"
#include "RUX/common/DataBox.h"
#include "platform/gdi/HandleValues.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>

namespace drawlet {

using namespace math;

namespace {

// Update caps the render surface at this many pixels each way, whatever the client size.
constexpr int kMaxSurfaceSide = 2048;
// A client size of this or less in either direction leaves the surfaces as they are.
constexpr int kMinSurfaceSide = 10;
// An 8-bit palette, whose first and last ten entries are the system's static colours.
constexpr int kPaletteEntries = 256;
constexpr int kStaticColours = 10;

// Runs body and answers its result; a failed step ends it with that step's HRESULT.
template <class Body>
HRESULT Guarded(Body&& body)
{
    // Only ComError and bad_alloc are caught; any other exception goes on to the caller.
    try {
        return body();
    } catch (const ComError& error) {
        return error.hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Turns the display's bits per pixel into the DDBD_ flag used in device descriptions. Other depths
// give 0, which matches no device's render depths, so EnumerateDevice then records none.
DWORD DepthFlagOfBits(DWORD bits)
{
    switch (bits) {
    case 1: return DDBD_1;
    case 2: return DDBD_2;
    case 4: return DDBD_4;
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    }
    return 0;
}

// Picks the smallest z-buffer depth a device offers, scanning from 1 bit upward. Example: DDBD_16
// | DDBD_24 gives 16. The result 0 means none is offered, and CreateSurfaces then makes no
// z-buffer.
DWORD SmallestDepthBits(DWORD flags)
{
    const std::pair<DWORD, DWORD> depths[] = {{DDBD_1, 1},   {DDBD_2, 2},   {DDBD_4, 4},  {DDBD_8, 8},
                                              {DDBD_16, 16}, {DDBD_24, 24}, {DDBD_32, 32}};
    for (const auto& [flag, bits] : depths)
        if (flags & flag)
            return bits;
    return 0;
}

bool IsZero(const GUID& guid)
{
    static constexpr GUID zero{};
    return std::memcmp(&guid, &zero, sizeof guid) == 0;
}

// The plain surface description shared by the render, saved-frame, z-buffer and ramp surfaces.
DDSURFACEDESC Described(DWORD caps, int width, int height)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// COLORREF keeps red in the low byte. Example: red 255, green 128, blue 0 gives 1, about 0.502 and
// 0, with alpha always 1.
D3DCOLORVALUE ColorValue(COLORREF color)
{
    return {(color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f, 1};
}

// The sixteen floats are copied as they are, so Mat4's storage order has to match D3DMATRIX; the
// static_assert checks only the size.
D3DMATRIX ToD3D(const Mat4& m)
{
    D3DMATRIX out;
    static_assert(sizeof out == sizeof m);
    std::memcpy(&out, m.data(), sizeof out);
    return out;
}

// Blits source over the whole of destination; a lost destination is restored, the blit not repeated.
void BlitWhole(IDirectDrawSurface* destination, LPRECT rect, IDirectDrawSurface* source, DWORD flags,
               CGD_HResultCheck& check)
{
    // On a lost surface it is Restore's result that is checked, not the blit's.
    const HRESULT result = destination->Blt(rect, source, nullptr, flags, nullptr);
    if (result == DDERR_SURFACELOST) {
        check.Check(destination->Restore(), __LINE__);
        return;
    }
    check.Check(result, __LINE__);
}

// An execute buffer on the device holding the image, its execute data set.
vell::ComPtr<IDirect3DExecuteBuffer> FilledBuffer(IDirect3DDevice* device, const BufferImage& image)
{
    // The buffer is sized to the image's bytes, with vertices first and instructions after them.
    // The instruction offset is therefore vertexCount times kVertexBytes; with 3 vertices,
    // instructions start at 3 x kVertexBytes.
    CGD_HResultCheck check;
    vell::ComPtr<IDirect3DExecuteBuffer> buffer;
    D3DEXECUTEBUFFERDESC desc{sizeof desc, D3DDEB_BUFSIZE, 0, static_cast<DWORD>(image.bytes.size()), nullptr};
    check.Check(device->CreateExecuteBuffer(&desc, buffer.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    // Lock fills desc.lpData with where the bytes go, and the copy has to happen before Unlock.
    check.Check(buffer->Lock(&desc), __LINE__);
    std::memcpy(desc.lpData, image.bytes.data(), image.bytes.size());
    check.Check(buffer->Unlock(), __LINE__);
    D3DEXECUTEDATA data{};
    data.dwSize = sizeof data;
    data.dwVertexCount = image.vertexCount;
    data.dwInstructionOffset = image.vertexCount * static_cast<DWORD>(kVertexBytes);
    data.dwInstructionLength = image.instructionLength;
    check.Check(buffer->SetExecuteData(&data), __LINE__);
    return buffer;
}

// A zero span counts as 1, so the scale factors in DrawValueGrid stay finite.
double SafeSpan(double span) { return span != 0 ? span : 1; }

} // namespace

// Callback for Direct3D's device enumeration. A device counts as hardware when its hardware
// description has a colour model. Devices that cannot render at the display's depth are skipped.
// Each later hardware device replaces the one recorded before. Returning D3DENUMRET_OK every time
// lets the enumeration continue.
HRESULT EnumerateDevice(GUID* guid, LPSTR, LPSTR, LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software, LPVOID context)
{
    auto* self = static_cast<GD_VellDraw3D*>(context);
    const bool isHardware = hardware->dcmColorModel != 0;
    const D3DDEVICEDESC& desc = isHardware ? *hardware : *software;
    if (!(self->m_displayDepth & desc.dwDeviceRenderBitDepth))
        return D3DENUMRET_OK;
    if (isHardware) {
        self->m_hardwareDevice = *guid;
        self->m_hardwareDesc = desc;
        return D3DENUMRET_OK;
    }
    // The first matching software device is taken, and a later one replaces it only when it uses
    // the RGB colour model.
    if (IsZero(self->m_softwareDevice) || desc.dcmColorModel == D3DCOLOR_RGB) {
        self->m_softwareDevice = *guid;
        self->m_softwareDesc = desc;
    }
    return D3DENUMRET_OK;
}

// m_camera refers to the AimedCamera handed to the base class. The cast holds because that is the
// object the base owns.
GD_VellDraw3D::GD_VellDraw3D(vell::ServerModule& module, const rux::space::Lens& lens,
                             const rux::space::UpRule& upRule)
    : VellDraw3DFront(module, lens, upRule, std::make_unique<AimedCamera>(lens, upRule)),
      m_camera(static_cast<const AimedCamera&>(Camera()))
{
}

// ---- Set-up and shut-down ------------------------------------------------------------------------

HRESULT GD_VellDraw3D::Initialize(LONG hwnd)
{
    // A second Initialize, or one after Shutdown, is refused; m_directDraw is set once a set-up
    // has begun.
    if (m_shutDown || m_directDraw)
        return E_UNEXPECTED;
    m_window = vell::handles::WindowFromLong(hwnd);
    try {
        SetUp();
    } catch (const std::exception&) {
        // Nothing half made stays behind: a later Initialize starts clean.
        ReleaseAll();
        return S_FALSE;
    }
    // A first full clear gives the render and saved-frame surfaces the background and grid before
    // anything is drawn.
    ClearLayout(1);
    return S_OK;
}

void GD_VellDraw3D::SetUp()
{
    CGD_HResultCheck check;
    // DDSCL_NORMAL leaves the display mode alone, so the view draws as a window sharing the
    // screen.
    check.Check(DirectDrawCreate(nullptr, m_directDraw.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    check.Check(m_directDraw->SetCooperativeLevel(m_window, DDSCL_NORMAL), __LINE__);
    check.Check(m_directDraw->QueryInterface(IID_IDirect3D, m_direct3D.ReleaseAndGetVoidAddressOf()), __LINE__);
    DDSURFACEDESC primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    check.Check(m_directDraw->CreateSurface(&primary, m_primary.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    vell::ComPtr<IDirectDrawClipper> clipper;
    // The clipper keeps blits onto the primary surface inside the visible part of the window.
    check.Check(DirectDrawCreateClipper(0, clipper.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    check.Check(clipper->SetHWnd(0, m_window), __LINE__);
    check.Check(m_primary->SetClipper(clipper.get()), __LINE__);
    DDSURFACEDESC mode{};
    mode.dwSize = sizeof mode;
    check.Check(m_directDraw->GetDisplayMode(&mode), __LINE__);
    // The display depth as a DDBD_ flag, which EnumerateDevice compares with each device's render
    // depths.
    m_displayDepth = DepthFlagOfBits(mode.ddpfPixelFormat.dwRGBBitCount);
    check.Check(m_direct3D->EnumDevices(&EnumerateDevice, this), __LINE__);
    // The description of the device that is used, not of whichever was reported last.
    m_deviceDesc = IsZero(m_hardwareDevice) ? m_softwareDesc : m_hardwareDesc;

    check.Check(m_direct3D->CreateMaterial(m_backgroundMaterial.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    D3DMATERIAL background{};
    background.dwSize = sizeof background;
    background.diffuse = ColorValue(m_background);
    background.dwRampSize = 1;
    check.Check(m_backgroundMaterial->SetMaterial(&background), __LINE__);
    // DrawValueGrid hands this material's handle to the mesh only together with the ramp texture.
    check.Check(m_direct3D->CreateMaterial(m_surfaceMaterial.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    D3DMATERIAL surface{};
    surface.dwSize = sizeof surface;
    surface.diffuse = {1, 1, 1, 1};
    surface.ambient = {0.5f, 0.5f, 0.5f, 1};
    surface.specular = {1, 1, 1, 1};
    surface.power = 50;
    surface.dwRampSize = 16;
    check.Check(m_surfaceMaterial->SetMaterial(&surface), __LINE__);
    // The materials exist before the scene so that its first clear has a background and the first
    // lit surface a material.
    CreateScene();
}

void GD_VellDraw3D::CreateScene()
{
    CGD_HResultCheck check;
    // Without a primary surface the scene cannot be built, and the check ends the step.
    if (!m_primary)
        check.Check(E_FAIL, __LINE__);
    // The palette comes first so that CreateSurfaces can attach it to the new surfaces.
    CreatePaletteOnIndexedDisplay();
    const bool hardware = !IsZero(m_hardwareDevice);
    // With a hardware device, video-memory surfaces are tried first. If they cannot be made, or
    // there is no hardware device, system-memory surfaces are made and the software device is
    // used.
    const bool inVideo = hardware && CreateSurfaces(true);
    if (!inVideo && !CreateSurfaces(false))
        check.Check(E_FAIL, __LINE__);
    const GUID& deviceId = inVideo ? m_hardwareDevice : m_softwareDevice;
    // The device is taken from the render surface by the chosen GUID, so the device matches the
    // memory the surfaces went into.
    check.Check(m_renderSurface->QueryInterface(deviceId, m_device.ReleaseAndGetVoidAddressOf()), __LINE__);
    check.Check(m_direct3D->CreateViewport(m_viewport.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    check.Check(m_device->AddViewport(m_viewport.get()), __LINE__);
    // The scale is half the larger side, and the clip extent keeps the aspect ratio. Example: 800
    // x 600 gives scale 400 and a clip extent of 1 by 0.75.
    const float scale = static_cast<float>(std::max(m_surfaceWidth, m_surfaceHeight)) / 2;
    D3DVIEWPORT viewport{sizeof(D3DVIEWPORT),
                         0,
                         0,
                         static_cast<DWORD>(m_surfaceWidth),
                         static_cast<DWORD>(m_surfaceHeight),
                         scale,
                         scale,
                         m_surfaceWidth / (2 * scale),
                         m_surfaceHeight / (2 * scale),
                         0,
                         0};
    check.Check(m_viewport->SetViewport(&viewport), __LINE__);
    // The background material's handle belongs to one device, so it is fetched again for each new
    // device.
    if (m_backgroundMaterial) {
        D3DMATERIALHANDLE handle = 0;
        check.Check(m_backgroundMaterial->GetHandle(m_device.get(), &handle), __LINE__);
        check.Check(m_viewport->SetBackground(handle), __LINE__);
    }
    if (m_surfaceMaterial)
        check.Check(m_surfaceMaterial->GetHandle(m_device.get(), &m_surfaceMaterialHandle), __LINE__);
    // The three matrix handles live on the device, and ReleaseScene deletes them before the device
    // goes.
    check.Check(m_device->CreateMatrix(&m_handles.world), __LINE__);
    check.Check(m_device->CreateMatrix(&m_handles.view), __LINE__);
    check.Check(m_device->CreateMatrix(&m_handles.projection), __LINE__);
    // LoadAll needs the handles just made, and the ramp texture uses the device description and
    // the palette.
    LoadAll();
    BuildRampTexture();
    check.Check(m_direct3D->CreateLight(m_light.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    D3DLIGHT light{};
    light.dwSize = sizeof light;
    light.dltType = D3DLIGHT_POINT;
    light.dcvColor = {1, 1, 1, 1};
    light.dvPosition = {0, 15, 0};
    light.dvRange = 1000;
    light.dvFalloff = 1;
    light.dvAttenuation0 = 1;
    light.dvAttenuation1 = 0.1f;
    check.Check(m_light->SetLight(&light), __LINE__);
    check.Check(m_viewport->AddLight(m_light.get()), __LINE__);
    BuildGridBuffer();
    // Picking and texts transform through the device's current matrices before anything is drawn.
    check.Check(ExecuteImage(TransformStateBuffer(m_handles)), __LINE__);
}

void GD_VellDraw3D::CreatePaletteOnIndexedDisplay()
{
    CGD_HResultCheck check;
    DDSURFACEDESC primary{};
    primary.dwSize = sizeof primary;
    check.Check(m_primary->GetSurfaceDesc(&primary), __LINE__);
    const DDPIXELFORMAT& format = primary.ddpfPixelFormat;
    // Only an 8-bit palette-indexed display gets a palette. On any other display m_palette stays
    // empty and nothing is attached.
    if (!(format.dwFlags & DDPF_PALETTEINDEXED8) || format.dwRGBBitCount != 8)
        return;
    // The system's static colours stay where they are for Direct3D to use; the rest are its own.
    PALETTEENTRY entries[kPaletteEntries]{};
    // The current system palette is the starting point, so the static colours keep their values.
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    GetSystemPaletteEntries(screen, 0, kPaletteEntries, entries);
    DeleteDC(screen);
    for (int i = 0; i < kPaletteEntries; ++i) {
        const bool systemColour = i < kStaticColours || i >= kPaletteEntries - kStaticColours;
        // Entries 0-9 and 246-255 are marked read-only for Direct3D; entries 10-245 are marked
        // PC_RESERVED.
        entries[i].peFlags = systemColour ? D3DPAL_READONLY : PC_RESERVED;
    }
    check.Check(m_directDraw->CreatePalette(DDPCAPS_8BIT, entries, m_palette.ReleaseAndGetAddressOf(), nullptr),
                __LINE__);
    check.Check(m_primary->SetPalette(m_palette.get()), __LINE__);
}

bool GD_VellDraw3D::CreateSurfaces(bool videoMemory)
{
    const DWORD memory = videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    // The smallest depth the chosen device supports; 0 means no z-buffer is made.
    const DWORD depth = SmallestDepthBits(m_deviceDesc.dwDeviceZBufferBitDepth);
    DDSURFACEDESC desc = Described(DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN | memory, m_surfaceWidth, m_surfaceHeight);
    // The render and saved-frame surfaces share one description, so either can be blitted over the
    // other whole.
    bool made = m_directDraw->CreateSurface(&desc, m_renderSurface.ReleaseAndGetAddressOf(), nullptr) == DD_OK
                && m_directDraw->CreateSurface(&desc, m_savedFrame.ReleaseAndGetAddressOf(), nullptr) == DD_OK;
    if (made && m_palette)
        made = m_renderSurface->SetPalette(m_palette.get()) == DD_OK
               && m_savedFrame->SetPalette(m_palette.get()) == DD_OK;
    // The z-buffer matches the render surface's size and memory and is attached to it.
    if (made && depth) {
        DDSURFACEDESC z = Described(DDSCAPS_ZBUFFER | memory, m_surfaceWidth, m_surfaceHeight);
        z.dwFlags |= DDSD_ZBUFFERBITDEPTH;
        z.dwZBufferBitDepth = depth;
        made = m_directDraw->CreateSurface(&z, m_zbuffer.ReleaseAndGetAddressOf(), nullptr) == DD_OK
               && m_renderSurface->AddAttachedSurface(m_zbuffer.get()) == DD_OK;
    }
    // On any failure all three surfaces are dropped, so a retry in system memory starts from
    // nothing.
    if (!made) {
        m_renderSurface.Reset();
        m_savedFrame.Reset();
        m_zbuffer.Reset();
    }
    return made;
}

void GD_VellDraw3D::ReleaseScene()
{
    // The grid buffer belongs to the device and goes first. Matrix handles are deleted while the
    // device still exists, then zeroed so that LoadMatrix skips them.
    m_gridBuffer.Reset();
    if (m_device) {
        for (D3DMATRIXHANDLE* handle : {&m_handles.projection, &m_handles.view, &m_handles.world}) {
            if (*handle)
                m_device->DeleteMatrix(*handle);
            *handle = 0;
        }
    }
    m_device.Reset();
    m_viewport.Reset();
    m_light.Reset();
    m_rampTexture.Reset();
    m_savedFrame.Reset();
    m_renderSurface.Reset();
    m_zbuffer.Reset();
    m_palette.Reset();
    m_surfaceMaterialHandle = 0;
}

void GD_VellDraw3D::ReleaseAll()
{
    // The scene goes before the objects that made it: the materials, the primary surface, Direct3D
    // and DirectDraw.
    ReleaseScene();
    m_surfaceMaterial.Reset();
    m_backgroundMaterial.Reset();
    m_primary.Reset();
    m_direct3D.Reset();
    m_directDraw.Reset();
}

HRESULT GD_VellDraw3D::Shutdown()
{
    // Shutdown runs once. After it, Initialize, Update and a second Shutdown answer E_UNEXPECTED.
    if (m_shutDown)
        return E_UNEXPECTED;
    ReleaseAll();
    m_shutDown = true;
    return S_OK;
}

HRESULT GD_VellDraw3D::Update(LONG lPreserveAspectRatio)
{
    if (m_shutDown)
        return E_UNEXPECTED;
    // The aspect flag is stored even when the size does not change; DrawValueGrid passes it to the
    // mesh.
    m_squareGrids = lPreserveAspectRatio != 0;
    RECT client{};
    if (!m_window || !GetClientRect(m_window, &client))
        return S_OK;
    // Example: a 3000 x 500 client gives 2048 x 500. A 10 x 400 client changes nothing, since 10
    // is not above kMinSurfaceSide.
    const int width = std::min<int>(client.right - client.left, kMaxSurfaceSide);
    const int height = std::min<int>(client.bottom - client.top, kMaxSurfaceSide);
    if ((width == m_surfaceWidth && height == m_surfaceHeight) || width <= kMinSurfaceSide
        || height <= kMinSurfaceSide)
        return S_OK;
    // The size is stored before the rebuild, so without DirectDraw the next Initialize makes
    // surfaces of this size.
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    if (!m_directDraw)
        return S_OK;
    // The whole scene is rebuilt at the new size and what was drawn is lost. A failure leaves the
    // scene released and returns its HRESULT.
    return Guarded([&] {
        ReleaseScene();
        CreateScene();
        return S_OK;
    });
}

// ---- Frames --------------------------------------------------------------------------------------

void GD_VellDraw3D::SaveFrame()
{
    // Copies the render surface whole into the saved frame, which ClearLayout(0) brings back.
    CGD_HResultCheck check;
    BlitWhole(m_savedFrame.get(), nullptr, m_renderSurface.get(), DDBLT_WAIT, check);
}

void GD_VellDraw3D::CopyFrameToMetafile()
{
    // Copies the frame into the metafile as a bitmap at its top left. A failed GetDC ends the step
    // before anything is copied.
    if (!m_metafileOn || !m_metafileDC)
        return;
    HDC surfaceDC = nullptr;
    CGD_HResultCheck check;
    check.Check(m_renderSurface->GetDC(&surfaceDC), __LINE__);
    CDC::FromHandle(m_metafileDC)->BitBlt(0, 0, m_surfaceWidth, m_surfaceHeight, CDC::FromHandle(surfaceDC), 0, 0,
                                          SRCCOPY);
    m_renderSurface->ReleaseDC(surfaceDC);
}

HRESULT GD_VellDraw3D::ClearLayout(LONG Erase)
{
    if (!Running())
        return E_UNEXPECTED;
    return Guarded([&] {
        CGD_HResultCheck check;
        // Erase 0 brings back the last saved frame and drops everything drawn since. Any other
        // value clears target and z-buffer, redraws the grid, and then saves and copies the frame.
        if (Erase == 0) {
            BlitWhole(m_renderSurface.get(), nullptr, m_savedFrame.get(), DDBLT_ASYNC, check);
            return S_OK;
        }
        D3DRECT all{0, 0, m_surfaceWidth, m_surfaceHeight};
        check.Check(m_viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), __LINE__);
        // The grid is left out while ExportBitmap flag 2 suppresses overlays.
        if (m_gridOn && !m_overlaysSuppressed && m_gridBuffer) {
            check.Check(m_device->BeginScene(), __LINE__);
            m_device->Execute(m_gridBuffer.get(), m_viewport.get(), D3DEXECUTE_CLIPPED);
            check.Check(m_device->EndScene(), __LINE__);
        }
        SaveFrame();
        CopyFrameToMetafile();
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::Present()
{
    if (!Running())
        return E_UNEXPECTED;
    return Guarded([&] {
        RECT client{};
        // The client rectangle is offset by the window rectangle's top-left corner, with each far
        // side at least 1 so the target is never empty. Example: client 0,0,400,300 in a window at
        // 100,50 gives 100,50,500,350.
        GetClientRect(m_window, &client);
        client.right = std::max<LONG>(client.right, 1);
        client.bottom = std::max<LONG>(client.bottom, 1);
        RECT window{};
        GetWindowRect(m_window, &window);
        RECT screen{client.left + window.left, client.top + window.top, client.right + window.left,
                    client.bottom + window.top};
        CGD_HResultCheck check;
        BlitWhole(m_primary.get(), &screen, m_renderSurface.get(), DDBLT_ASYNC, check);
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::BackgroundChanged()
{
    // Without the material yet, the new colour is picked up when SetUp creates it from
    // m_background.
    if (!m_backgroundMaterial)
        return S_OK;
    return Guarded([&] {
        D3DMATERIAL material{};
        material.dwSize = sizeof material;
        CGD_HResultCheck check;
        // Only the diffuse colour changes; the rest of the material is read back and kept.
        check.Check(m_backgroundMaterial->GetMaterial(&material), __LINE__);
        material.diffuse = ColorValue(m_background);
        check.Check(m_backgroundMaterial->SetMaterial(&material), __LINE__);
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG, ULONG)
{
    // Non-negative flags only switch modes. Flag 2 suppresses the grid, lines and texts until an
    // export with negative flags; other values change nothing. Negative flags do the export.
    if (opflags >= 0) {
        if (opflags == 2)
            m_overlaysSuppressed = true;
        return S_OK;
    }
    m_overlaysSuppressed = false;
    if (!Running() || !hbitmap)
        return E_UNEXPECTED;
    return Guarded([&] {
        // The bitmap is compatible with the window's device context, has the render surface's size
        // and is filled by a GDI blit. The surface's GetDC result is checked only after every
        // device context is released.
        HDC windowHandle = GetDC(m_window);
        CDC* windowDC = CDC::FromHandle(windowHandle);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(windowDC, m_surfaceWidth, m_surfaceHeight);
        CDC memory;
        memory.CreateCompatibleDC(windowDC);
        CBitmap* previous = memory.SelectObject(&bitmap);
        HDC surfaceDC = nullptr;
        const HRESULT got = m_renderSurface->GetDC(&surfaceDC);
        if (SUCCEEDED(got)) {
            memory.BitBlt(0, 0, m_surfaceWidth, m_surfaceHeight, CDC::FromHandle(surfaceDC), 0, 0, SRCCOPY);
            m_renderSurface->ReleaseDC(surfaceDC);
        }
        memory.SelectObject(previous);
        memory.DeleteDC();
        ReleaseDC(m_window, windowHandle);
        CGD_HResultCheck check;
        check.Check(got, __LINE__);
        *hbitmap = vell::handles::HandleToLong(static_cast<HBITMAP>(bitmap.Detach()));
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::ExportEMF(LONG* hEMF, LONG opflags, ULONG, ULONG)
{
    // Positive flags open a metafile, and a second request keeps the one already open. Zero or
    // negative flags close it and hand back its handle, or 0 when none was open.
    if (opflags >= 1) {
        if (m_metafile)
            return S_OK;
        auto metafile = std::make_unique<CMetaFileDC>();
        if (!metafile->CreateEnhanced(nullptr, nullptr, nullptr, "Graph Object Metafile"))
            return E_FAIL;
        m_metafile = std::move(metafile);
        // m_metafileDC is borrowed from m_metafile and cleared together with it.
        m_metafileDC = m_metafile->GetSafeHdc();
        m_metafileOn = true;
        return S_OK;
    }
    if (hEMF)
        *hEMF = 0;
    if (!m_metafile)
        return S_OK;
    const HENHMETAFILE closed = m_metafile->CloseEnhanced();
    if (hEMF)
        *hEMF = vell::handles::HandleToLong(closed);
    m_metafile.reset();
    m_metafileDC = nullptr;
    m_metafileOn = false;
    return S_OK;
}

GD_VellDraw3D::~GD_VellDraw3D() = default;

// ---- Colour ramp and grid ------------------------------------------------------------------------

HRESULT GD_VellDraw3D::SetPalette(IUnknown* pPalette)
{
    // A null palette clears the colour table but keeps the current ramp texture.
    if (!pPalette) {
        m_paletteObject.Reset();
        m_colors = nullptr;
        m_colorCount = 0;
        return S_OK;
    }
    vell::ComPtr<IVellDrawPalette> palette;
    HRESULT result = pPalette->QueryInterface(IID_IVellDrawPalette, palette.ReleaseAndGetVoidAddressOf());
    if (FAILED(result))
        return result;
    ULONG* colors = nullptr;
    ULONG count = 0;
    result = palette->GetPalette(&colors, &count);
    if (FAILED(result))
        return result;
    // The table is the palette's own; holding the palette keeps it alive while it is borrowed.
    m_paletteObject = palette;
    m_colors = colors;
    m_colorCount = count;
    // Before the device exists the table is only stored; CreateScene builds the ramp from it
    // later.
    if (!m_device)
        return S_OK;
    return Guarded([&] {
        BuildRampTexture();
        return S_OK;
    });
}

void GD_VellDraw3D::BuildRampTexture()
{
    // Without a table nothing is built and any earlier ramp stays.
    if (!m_directDraw || !m_colors || m_colorCount == 0)
        return;
    CGD_HResultCheck check;
    // RampRows chooses, for each texture row, the palette entry it shows, bounded by the device's
    // maximum texture height. The texture is 4 texels wide and as tall as that list.
    const std::vector<int> rows = RampRows(static_cast<int>(m_colorCount), static_cast<int>(m_deviceDesc.dwMaxTextureHeight));
    const int height = static_cast<int>(rows.size());
    DDSURFACEDESC desc = Described(DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 4, height);
    vell::ComPtr<IDirectDrawSurface> system;
    check.Check(m_directDraw->CreateSurface(&desc, system.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    // On a palettised display the ramp shares the frame's palette before its colours go in.
    if (m_palette)
        check.Check(system->SetPalette(m_palette.get()), __LINE__);
    HDC dc = nullptr;
    check.Check(system->GetDC(&dc), __LINE__);
    CDC* texels = CDC::FromHandle(dc);
    // Each row carries one palette colour across all four texels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4; ++x)
            texels->SetPixel(x, y, m_colors[rows[std::size_t(y)]]);
    system->ReleaseDC(dc);
    // The previous ramp goes when the new one is in place.
    check.Check(system->QueryInterface(IID_IDirect3DTexture, m_rampTexture.ReleaseAndGetVoidAddressOf()), __LINE__);
}

void GD_VellDraw3D::BuildGridBuffer()
{
    if (!m_device)
        return;
    // The grid buffer depends on the matrix handles and the log flag, so it is rebuilt whenever
    // either changes.
    m_gridBuffer = FilledBuffer(m_device.get(), GridBuffer(m_handles, m_logGrid));
}

HRESULT GD_VellDraw3D::LogZScale(int bLogZ)
{
    const bool logarithmic = bLogZ != 0;
    // Only a change of scale rebuilds the grid; the frame is not redrawn here.
    if (logarithmic == m_logGrid)
        return S_OK;
    m_logGrid = logarithmic;
    return Guarded([&] {
        m_gridBuffer.Reset();
        BuildGridBuffer();
        return S_OK;
    });
}

// ---- Points, lines, texts ------------------------------------------------------------------------

HRESULT GD_VellDraw3D::ExecuteImage(const BufferImage& image)
{
    // A new execute buffer is made for each call and released when the call ends. Execute's result
    // is returned, while BeginScene and EndScene failures end the step.
    const vell::ComPtr<IDirect3DExecuteBuffer> buffer = FilledBuffer(m_device.get(), image);
    CGD_HResultCheck check;
    check.Check(m_device->BeginScene(), __LINE__);
    const HRESULT result = m_device->Execute(buffer.get(), m_viewport.get(), D3DEXECUTE_CLIPPED);
    check.Check(m_device->EndScene(), __LINE__);
    return result;
}

HRESULT GD_VellDraw3D::DrawVertex(tagVertex vertex, int clipping)
{
    if (!Running())
        return E_UNEXPECTED;
    const rux::Ranges3D& r = m_ranges;
    // Only x and y are tested against the visible range; z is not.
    const bool inside = vertex.x >= r.visibleMin.x && vertex.x <= r.visibleMax.x && vertex.y >= r.visibleMin.y
                        && vertex.y <= r.visibleMax.y;
    if (clipping && !inside)
        return S_OK;
    return Guarded([&] {
        if (m_metafileOn) {
            // In metafile mode the point becomes one pixel at its window position, and the device
            // is not touched.
            const POINT at = WindowPoint(vertex, nullptr, true);
            CDC::FromHandle(m_metafileDC)->SetPixel(at.x, at.y, vertex.color);
            return S_OK;
        }
        ExecuteImage(PointBuffer(m_handles, ScenePoint(vertex), ToDeviceColor(vertex.color)));
        return S_OK;
    });
}

namespace {

// The part of a segment inside the visible rectangle in data x and y, bounds included; nothing when
// it misses the rectangle.
std::optional<std::pair<tagVertex, tagVertex>> ClipToRectangle(tagVertex a, tagVertex b, const tagVertex& lo,
                                                               const tagVertex& hi)
{
    auto inX = [&](double x) { return x >= lo.x && x <= hi.x; };
    auto inY = [&](double y) { return y >= lo.y && y <= hi.y; };
    if (a.x > b.x)
        std::swap(a, b);
    // A vertical segment keeps its x and has both y values clamped to the range; a single point is
    // kept only when it lies inside.
    if (a.x == b.x) {
        if (a.y == b.y) {
            if (inX(a.x) && inY(a.y))
                return std::pair{a, b};
            return std::nullopt;
        }
        if (!inX(a.x))
            return std::nullopt;
        a.y = std::clamp(a.y, lo.y, hi.y);
        b.y = std::clamp(b.y, lo.y, hi.y);
        return std::pair{a, b};
    }
    // A horizontal segment keeps its y and has both x values clamped.
    if (a.y == b.y) {
        if (!inY(a.y))
            return std::nullopt;
        a.x = std::clamp(a.x, lo.x, hi.x);
        b.x = std::clamp(b.x, lo.x, hi.x);
        return std::pair{a, b};
    }
    // For a sloped segment, a is the left end after the swap. An end outside is moved to the first
    // edge, in the order tried below, where the line crosses that edge within the rectangle.
    // Example: (-5, 0) to (5, 10) in the square 0..10 lies on y = x + 5, so a moves to (0, 5).
    const double m = (b.y - a.y) / (b.x - a.x);
    const double c = a.y - m * a.x;
    auto onX = [&](tagVertex& p, double x) {
        const double y = m * x + c;
        if (!inY(y))
            return false;
        p.x = x;
        p.y = y;
        return true;
    };
    auto onY = [&](tagVertex& p, double y) {
        const double x = (y - c) / m;
        if (!inX(x))
            return false;
        p.x = x;
        p.y = y;
        return true;
    };
    if (!(inX(a.x) && inY(a.y)) && !onX(a, lo.x) && !onY(a, lo.y) && !onY(a, hi.y) && !onX(a, hi.x))
        return std::nullopt;
    if (!(inX(b.x) && inY(b.y)) && !onX(b, hi.x) && !onY(b, lo.y) && !onY(b, hi.y))
        return std::nullopt;
    return std::pair{a, b};
}

} // namespace

HRESULT GD_VellDraw3D::DrawLine(tagVertex linestart, tagVertex lineend, int clipping)
{
    if (!Running())
        return E_UNEXPECTED;
    // While overlays are suppressed no line is drawn in either mode.
    if (m_overlaysSuppressed)
        return S_OK;
    if (clipping) {
        const auto clipped = ClipToRectangle(linestart, lineend, m_ranges.visibleMin, m_ranges.visibleMax);
        if (!clipped)
            return S_OK;
        // Only x and y of the ends move; z and colour stay those of the original ends.
        std::tie(linestart, lineend) = *clipped;
    }
    return Guarded([&] {
        if (m_metafileOn) {
            CDC* dc = CDC::FromHandle(m_metafileDC);
            // Metafile lines use one solid pen in the start colour, while the device line gets the
            // colours of both ends.
            const HPEN pen = CreatePen(PS_SOLID, 0, linestart.color);
            const HGDIOBJ previous = dc->SelectObject(pen);
            const POINT from = WindowPoint(linestart, nullptr, true);
            const POINT to = WindowPoint(lineend, nullptr, true);
            dc->MoveTo(from.x, from.y);
            dc->LineTo(to.x, to.y);
            dc->SelectObject(previous);
            DeleteObject(pen);
            return S_OK;
        }
        ExecuteImage(LineBuffer(m_handles, ScenePoint(linestart), ToDeviceColor(linestart.color), ScenePoint(lineend),
                                ToDeviceColor(lineend.color)));
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::DrawPolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, int, int bSave)
{
    if (!Running())
        return E_UNEXPECTED;
    if (!pVertices || numVertices == 0)
        return S_OK;
    return Guarded([&] {
        if (m_metafileOn) {
            CDC* dc = CDC::FromHandle(m_metafileDC);
            const HPEN pen = CreatePen(PS_SOLID, 0, color);
            const HGDIOBJ previous = dc->SelectObject(pen);
            const POINT first = WindowPoint(pVertices[0], nullptr, true);
            dc->MoveTo(first.x, first.y);
            for (ULONG i = 1; i < numVertices; ++i) {
                const POINT next = WindowPoint(pVertices[i], nullptr, true);
                dc->LineTo(next.x, next.y);
            }
            dc->SelectObject(previous);
            DeleteObject(pen);
            return S_OK;
        }
        const D3DCOLOR deviceColor = ToDeviceColor(color);
        // Long polylines are sent in the chunks PolylineChunks gives. A chunk that fails to
        // execute ends the call with E_FAIL, leaving earlier chunks drawn and the frame unsaved.
        for (const Chunk& chunk : PolylineChunks(numVertices)) {
            std::vector<D3DVECTOR> points;
            points.reserve(chunk.count);
            for (std::size_t i = chunk.first; i < chunk.first + chunk.count; ++i)
                points.push_back(ScenePoint(pVertices[i]));
            if (ExecuteImage(PolylineChunkBuffer(m_handles, points, deviceColor)) != D3D_OK)
                return E_FAIL;
        }
        // With bSave the polyline becomes part of the saved frame, so ClearLayout(0) keeps it.
        if (bSave)
            SaveFrame();
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::DrawString(BSTR text, tagVertex topleft, ULONG font, int clipping)
{
    if (!Running())
        return E_UNEXPECTED;
    if (m_overlaysSuppressed)
        return S_OK;
    return Guarded([&] {
        DWORD offscreen = 0;
        // The text's top-left goes through the clipped mapping; with clipping on, a point reported
        // off screen drops the text.
        const POINT at = WindowPoint(topleft, &offscreen, false);
        if (clipping && offscreen)
            return S_OK;
        HDC surfaceDC = nullptr;
        // Without a metafile the text is drawn by GDI on the render surface, and S_FALSE is
        // returned when its device context cannot be had.
        if (!m_metafileOn && FAILED(m_renderSurface->GetDC(&surfaceDC)))
            return S_FALSE;
        CDC* dc = CDC::FromHandle(m_metafileOn ? m_metafileDC : surfaceDC);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(topleft.color);
        const HGDIOBJ previous = dc->SelectObject(static_cast<HGDIOBJ>(vell::handles::FontFromLong(static_cast<LONG>(font))));
        dc->TextOut(at.x, at.y, vell::StringFromBstr(text));
        if (previous)
            dc->SelectObject(previous);
        if (surfaceDC)
            m_renderSurface->ReleaseDC(surfaceDC);
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::DrawCircle(tagVertex vertex, double dRadius)
{
    if (!Running())
        return E_UNEXPECTED;
    return Guarded([&] {
        HDC surfaceDC = nullptr;
        if (FAILED(m_renderSurface->GetDC(&surfaceDC)))
            return S_FALSE;
        const POINT at = WindowPoint(vertex, nullptr, true);
        CDC::FromHandle(surfaceDC)->Ellipse(at.x, at.y, static_cast<int>(at.x + dRadius),
                                            static_cast<int>(at.y + dRadius));
        m_renderSurface->ReleaseDC(surfaceDC);
        return S_OK;
    });
}

HRESULT GD_VellDraw3D::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    if (!retSize)
        return E_POINTER;
    // Measures with the window's device context and the given font. DT_CALCRECT grows the 1 x 1
    // rectangle to fit the text, so right and bottom give its width and height.
    const HDC handle = GetDC(m_window);
    CDC* dc = CDC::FromHandle(handle);
    const HGDIOBJ previous = dc->SelectObject(static_cast<HGDIOBJ>(vell::handles::FontFromLong(hFont)));
    RECT rect{0, 0, 1, 1};
    const CString text = vell::StringFromBstr(bstrText);
    dc->DrawText(text.GetString(), text.GetLength(), &rect, DT_CALCRECT);
    if (previous)
        dc->SelectObject(previous);
    ReleaseDC(m_window, handle);
    retSize->cx = rect.right;
    retSize->cy = rect.bottom;
    return S_OK;
}

// ---- Value grids ---------------------------------------------------------------------------------

HRESULT GD_VellDraw3D::DrawValueGrid(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX,
                                     double dMinY, double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity)
{
    if (!Running())
        return E_UNEXPECTED;
    // A missing or empty grid is refused before any device work.
    if (!matrix || nWidth < 1 || nHeight < 1)
        return E_INVALIDARG;
    const rux::Ranges3D& r = m_ranges;
    const double* boxScale = m_camera.BoxScales();
    const double zoomX = m_camera.ZoomFactors().first, zoomY = m_camera.ZoomFactors().second;
    return Guarded([&] {
        CGD_SurfaceMesh mesh;
        mesh.Create(m_device.get(), &m_deviceDesc, matrix, nWidth, nHeight);
        mesh.SetSquare(m_squareGrids);
        // Flag 0x08 turns on mesh lines at the given densities. Flag 0x10 textures the tiles with
        // the ramp, with the surface material, when a ramp exists.
        mesh.SetMeshLines((nFlags & 0x08) != 0, nXMeshDensity, nYMeshDensity, 0);
        if ((nFlags & 0x10) && m_rampTexture) {
            mesh.SetMaterialHandle(m_surfaceMaterialHandle);
            D3DTEXTUREHANDLE texture = 0;
            CGD_HResultCheck check;
            check.Check(m_rampTexture->GetHandle(m_device.get(), &texture), __LINE__);
            mesh.SetTexture(texture, 1);
        }

        // The local box stretched onto the scene mapping.
        const double a = 11.0 / nWidth + 10 * (dMaxX - dMinX) / SafeSpan(r.visibleMax.x - r.visibleMin.x);
        const double b = 10 * mesh.HeightSpan() / SafeSpan(r.dataMax.z - r.dataMin.z);
        const double c = 11.0 / nHeight + 10 * (dMaxY - dMinY) / SafeSpan(r.visibleMax.y - r.visibleMin.y);
        Mat4 s{};
        At(s, 0, 0) = static_cast<float>(a);
        At(s, 1, 1) = static_cast<float>(b);
        At(s, 2, 2) = static_cast<float>(c);
        // The translation row places the grid's minimum corner relative to the visible minimum,
        // using the camera's zoom and box scales. Data y goes to scene z and heights go to scene
        // y.
        At(s, 3, 0) = static_cast<float>((dMinX - r.visibleMin.x) * zoomX * boxScale[0]);
        At(s, 3, 1) = static_cast<float>((mesh.Grid().Minimum() - r.visibleMin.z) * boxScale[2]);
        At(s, 3, 2) = static_cast<float>((dMinY - r.visibleMin.y) * zoomY * boxScale[1]);
        At(s, 3, 3) = 1;
        // The grid's scale is applied before the camera's world matrix.
        LoadMatrix(m_handles.world, Multiply(s, m_camera.World()));
        mesh.SetMatrices(m_handles);
        // Flag 0x80 hands the mesh the data z range together with the colour table.
        if (nFlags & 0x80)
            mesh.SetColorTableRange(m_colors, m_colorCount, r.dataMin.z, r.dataMax.z);
        else
            mesh.SetColorTable(m_colors, m_colorCount);
        // Fill mode: 0x01 gives wireframe, otherwise 0x02 solid, otherwise 0x04 points, and solid
        // when none is set. Flag 0x20 picks flat over Gouraud shading.
        const DWORD fill = (nFlags & 0x01)   ? D3DFILL_WIREFRAME
                         : (nFlags & 0x02) ? D3DFILL_SOLID
                         : (nFlags & 0x04) ? D3DFILL_POINT
                                           : D3DFILL_SOLID;
        mesh.SetRenderModes(fill, (nFlags & 0x20) ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);

        CGD_HResultCheck check;
        check.Check(m_device->BeginScene(), __LINE__);
        try {
            mesh.Render(m_viewport.get());
        } catch (const ComError&) {
            // A failed tile leaves what was drawn; the frame is finished below all the same.
        }
        // EndScene's result is not checked, so the frame is saved whatever it returns.
        m_device->EndScene();
        SaveFrame();
        // Loads the camera's own world matrix back so that later points and lines are not scaled
        // like the grid.
        LoadMatrix(m_handles.world, m_camera.World());
        CopyFrameToMetafile();
        return S_OK;
    });
}

// ---- Matrices and the camera ---------------------------------------------------------------------

void GD_VellDraw3D::LoadMatrix(D3DMATRIXHANDLE handle, const Mat4& matrix)
{
    // Without a device or with a zeroed handle nothing is loaded; CreateScene's LoadAll picks up
    // the camera later.
    if (!m_device || !handle)
        return;
    D3DMATRIX d3d = ToD3D(matrix);
    CGD_HResultCheck check;
    check.Check(m_device->SetMatrix(handle, &d3d), __LINE__);
}

void GD_VellDraw3D::LoadAll()
{
    LoadMatrix(m_handles.world, m_camera.World());
    LoadMatrix(m_handles.view, m_camera.View());
    // The projection depends on the surface size, so a resize reloads it through CreateScene.
    LoadMatrix(m_handles.projection, m_camera.Projection(m_surfaceWidth, m_surfaceHeight));
}

HRESULT GD_VellDraw3D::LoadCamera()
{
    return Guarded([&] {
        LoadAll();
        return S_OK;
    });
}

D3DVECTOR GD_VellDraw3D::ScenePoint(const tagVertex& p) const
{
    const Vec3 scene = m_camera.SceneOf(p);
    return {static_cast<float>(scene.x), static_cast<float>(scene.y), static_cast<float>(scene.z)};
}

std::optional<SIZE> GD_VellDraw3D::ViewSize() const
{
    // There is a view only once the viewport exists, and its size is the render surface's.
    if (!m_viewport)
        return std::nullopt;
    return SIZE{m_surfaceWidth, m_surfaceHeight};
}

std::optional<double> GD_VellDraw3D::DepthAt(POINT window)
{
    const int x = window.x, y = window.y;
    // A point outside the surface, or no z-buffer, gives no depth.
    if (!m_zbuffer || x < 0 || y < 0 || x >= m_surfaceWidth || y >= m_surfaceHeight)
        return std::nullopt;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(m_zbuffer->GetSurfaceDesc(&desc)))
        return std::nullopt;
    // The depth in bits comes from the z-buffer's description, falling back to its pixel format.
    const DWORD bits = desc.dwZBufferBitDepth ? desc.dwZBufferBitDepth : desc.ddpfPixelFormat.dwZBufferBitDepth;
    RECT rect{x, y, x + 1, y + 1};
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    if (FAILED(m_zbuffer->Lock(&rect, &locked, DDLOCK_WAIT, nullptr)))
        return std::nullopt;
    // The pixel's own value at the z-buffer's depth: a 16-bit word is the whole value.
    double fraction = 0;
    // Example: a 16-bit value of 32768 gives 0.5. A 32-bit value 0x80000000 also gives 0.5, since
    // its top 16 bits are 32768.
    if (bits == 16) {
        WORD word = 0;
        std::memcpy(&word, locked.lpSurface, sizeof word);
        fraction = word / 65536.0;
    } else {
        DWORD word = 0;
        std::memcpy(&word, locked.lpSurface, sizeof word);
        fraction = (word >> 16) / 65536.0;
    }
    m_zbuffer->Unlock(nullptr);
    return fraction;
}

// The window pixel of a data point; unclipped, the point is not tested against the view volume.
POINT GD_VellDraw3D::WindowPoint(const tagVertex& vertex, DWORD* offscreen, bool unclipped)
{
    tagPOINT at{};
    int sides = 0;
    // The sides DataToScreen reports are passed out as the offscreen flag, which DrawString uses
    // to drop texts.
    DataToScreen(&at, vertex, &sides, unclipped ? 1 : 0);
    if (offscreen)
        *offscreen = static_cast<DWORD>(sides);
    return at;
}

} // namespace drawlet
