// Execute buffers are built by the drawing code of a server, but the device reads them as outside
// input: any bytes must be drawn or refused, never read beyond the buffer, and a refused buffer
// must leave the picture as it was.
//
// Input: three little-endian words (vertex count, instruction offset, instruction length: the
// execute data), then the buffer. The device has matrices 1 to 3 (world, view, projection), a
// material 1 and a 4 × 8 texture 1.
#include "platform/soft3d/D3D.h"

#include "platform/com/ComPtr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using vell::ComPtr;

// Snapshot copies exactly kWidth × kHeight 32-bit words from each surface, so these sizes must
// match the target and the z-buffer created below.
constexpr int kWidth = 32;
constexpr int kHeight = 24;

// Only the caps, width and height are marked valid; a caller adds further flags, such as the depth
// bits, before creating the surface.
DDSURFACEDESC Describe(DWORD caps, int width, int height)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// Locks the whole surface, copies kWidth × kHeight words starting at lpSurface and unlocks. A
// failed lock aborts, so it shows up as a crash instead of a comparison of stale data.
std::vector<std::uint32_t> Snapshot(IDirectDrawSurface* surface)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
        std::abort();
    const auto* pixels = static_cast<const std::uint32_t*>(desc.lpSurface);
    std::vector<std::uint32_t> copy(pixels, pixels + kWidth * kHeight);
    surface->Unlock(nullptr);
    return copy;
}

} // namespace

// Splits the input into a 12-byte execute-data header and the buffer bytes. It builds a device
// with fixed resources, runs the buffer once inside a scene and aborts only when Execute fails yet
// the colour or depth picture changed. It always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // With exactly 12 bytes the header is filled but the body is empty, and the check below skips
    // it.
    if (size < 12)
        return 0;
    D3DEXECUTEDATA executeData{};
    executeData.dwSize = sizeof(executeData);
    // memcpy is used because the input bytes carry no alignment.
    std::memcpy(&executeData.dwVertexCount, data, 4);
    std::memcpy(&executeData.dwInstructionOffset, data + 4, 4);
    std::memcpy(&executeData.dwInstructionLength, data + 8, 4);
    data += 12;
    size -= 12;
    if (size == 0)
        return 0;

    IDirectDraw* rawDraw = nullptr;
    // A setup failure aborts: it is a fault of the device, not of the input.
    if (DirectDrawCreate(nullptr, &rawDraw, nullptr) != DD_OK)
        std::abort();
    const auto directDraw = ComPtr<IDirectDraw>::Adopt(rawDraw);
    ComPtr<IDirect3D> direct3D;
    directDraw->QueryInterface(IID_IDirect3D, direct3D.ReleaseAndGetVoidAddressOf());

    DDSURFACEDESC desc = Describe(DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN, kWidth, kHeight);
    ComPtr<IDirectDrawSurface> target;
    directDraw->CreateSurface(&desc, target.ReleaseAndGetAddressOf(), nullptr);
    desc = Describe(DDSCAPS_ZBUFFER, kWidth, kHeight);
    desc.dwFlags |= DDSD_ZBUFFERBITDEPTH;
    desc.dwZBufferBitDepth = 32;
    ComPtr<IDirectDrawSurface> zbuffer;
    directDraw->CreateSurface(&desc, zbuffer.ReleaseAndGetAddressOf(), nullptr);
    // Attaching the z-buffer to the target lets the device made from the target find it for the
    // depth test.
    target->AddAttachedSurface(zbuffer.get());
    desc = Describe(DDSCAPS_TEXTURE, 4, 8);
    ComPtr<IDirectDrawSurface> texels;
    directDraw->CreateSurface(&desc, texels.ReleaseAndGetAddressOf(), nullptr);

    ComPtr<IDirect3DDevice> device;
    target->QueryInterface(IID_IDirect3DRGBDevice, device.ReleaseAndGetVoidAddressOf());
    ComPtr<IDirect3DViewport> viewport;
    direct3D->CreateViewport(viewport.ReleaseAndGetAddressOf(), nullptr);
    device->AddViewport(viewport.get());
    // A scale of 16 with maxX 1 and maxY 24/32 = 0.75 keeps pixels square: x/w from −1 to 1 covers
    // the 32 columns and y/w from 0.75 to −0.75 the 24 rows. Both depth limits are 0, which means
    // the whole range 0..1.
    D3DVIEWPORT view{sizeof(D3DVIEWPORT), 0, 0, kWidth, kHeight, kWidth / 2.0f, kWidth / 2.0f,
                     1.0f, static_cast<float>(kHeight) / kWidth, 0, 0};
    viewport->SetViewport(&view);
    D3DMATRIXHANDLE matrix = 0;
    // The handle variable is overwritten each time; the input names the matrices by number.
    for (int i = 0; i < 3; ++i)
        device->CreateMatrix(&matrix);
    ComPtr<IDirect3DMaterial> material;
    direct3D->CreateMaterial(material.ReleaseAndGetAddressOf(), nullptr);
    D3DMATERIALHANDLE materialHandle = 0;
    material->GetHandle(device.get(), &materialHandle);
    ComPtr<IDirect3DLight> light;
    direct3D->CreateLight(light.ReleaseAndGetAddressOf(), nullptr);
    // A white point light at (0, 0, −5), so lighting instructions in the input have a light to
    // work with.
    D3DLIGHT point{sizeof(D3DLIGHT), D3DLIGHT_POINT, {1, 1, 1, 1}, {0, 0, -5}, {}, 1000, 1, 1, 0.1f, 0, 0, 0};
    light->SetLight(&point);
    viewport->AddLight(light.get());
    ComPtr<IDirect3DTexture> texture;
    texels->QueryInterface(IID_IDirect3DTexture, texture.ReleaseAndGetVoidAddressOf());
    D3DTEXTUREHANDLE textureHandle = 0;
    texture->GetHandle(device.get(), &textureHandle);

    // The buffer is exactly as long as the body, so any offset or length in the header that points
    // past the end falls outside it. An input whose size the device refuses is skipped.
    D3DEXECUTEBUFFERDESC bufferDesc{sizeof(bufferDesc), D3DDEB_BUFSIZE, 0, static_cast<DWORD>(size), nullptr};
    ComPtr<IDirect3DExecuteBuffer> buffer;
    if (device->CreateExecuteBuffer(&bufferDesc, buffer.ReleaseAndGetAddressOf(), nullptr) != D3D_OK)
        return 0;
    buffer->Lock(&bufferDesc);
    // lpData is only usable between Lock and Unlock.
    std::memcpy(bufferDesc.lpData, data, size);
    buffer->Unlock();
    // The header words go in unchecked; Execute itself must test them against the buffer.
    buffer->SetExecuteData(&executeData);

    const std::vector<std::uint32_t> before = Snapshot(target.get());
    const std::vector<std::uint32_t> depthBefore = Snapshot(zbuffer.get());
    device->BeginScene();
    // Execute outside BeginScene/EndScene is refused, so the scene brackets the call.
    const HRESULT result = device->Execute(buffer.get(), viewport.get(), D3DEXECUTE_CLIPPED);
    device->EndScene();
    // A successful run may draw anything; only a refused run must leave both pictures word for
    // word unchanged.
    if (result != D3D_OK && (Snapshot(target.get()) != before || Snapshot(zbuffer.get()) != depthBefore))
        std::abort();
    return 0;
}
