/*
 * Builds the test scenes for the software renderer and saves what they draw. Scene's constructor
 * creates a DirectDraw object and a system-memory render target with an attached 32-bit z-buffer.
 * It then makes an RGB device on that target, a viewport over it, three matrix handles and a
 * background material, and clears the target to black. Run copies a BufferWriter's bytes into a
 * new execute buffer and executes it inside one BeginScene/EndScene pair, and Read copies a locked
 * surface into a PixelBuffer row by row. SavePicture writes such a buffer as a PNG made of stored
 * deflate blocks, computing its own checksums. Setup failures are recorded with EXPECT_EQ and do
 * not stop the test.
 */
#include "Soft3dTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vell::soft3d::test {

DDSURFACEDESC SurfaceDescription(DWORD caps, int width, int height)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    // A z-buffer surface also needs its bit depth, and every z-buffer here is 32-bit, which is
    // what Read's four bytes per pixel expect when Depths reads it.
    if (caps & DDSCAPS_ZBUFFER) {
        desc.dwFlags |= DDSD_ZBUFFERBITDEPTH;
        desc.dwZBufferBitDepth = 32;
    }
    return desc;
}

Scene::Scene(int width_, int height_) : width(width_), height(height_)
{
    EXPECT_EQ(DirectDrawCreate(nullptr, directDraw.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    EXPECT_EQ(directDraw->QueryInterface(IID_IDirect3D, direct3D.ReleaseAndGetVoidAddressOf()), DD_OK);
    DDSURFACEDESC desc =
        SurfaceDescription(DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, width, height);
    EXPECT_EQ(directDraw->CreateSurface(&desc, target.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    desc = SurfaceDescription(DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, width, height);
    EXPECT_EQ(directDraw->CreateSurface(&desc, zbuffer.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    // The z-buffer is attached before the device is queried from the target, so the device only
    // comes into being on a target that already carries its z-buffer.
    EXPECT_EQ(target->AddAttachedSurface(zbuffer.get()), DD_OK);
    EXPECT_EQ(target->QueryInterface(IID_IDirect3DRGBDevice, device.ReleaseAndGetVoidAddressOf()), DD_OK);
    EXPECT_EQ(direct3D->CreateViewport(viewport.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    EXPECT_EQ(device->AddViewport(viewport.get()), D3D_OK);
    // The larger side sets the scale, so pixels stay square. For 200×120 the scale is 100, dvMaxX
    // is 200/200 = 1 and dvMaxY is 120/200 = 0.6: x runs from -1 to 1 over the width and y from
    // -0.6 to 0.6 over the height.
    const float scale = static_cast<float>(std::max(width, height)) / 2;
    D3DVIEWPORT setting{sizeof(D3DVIEWPORT), 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), scale, scale,
                        width / (2 * scale), height / (2 * scale), 0, 0};
    EXPECT_EQ(viewport->SetViewport(&setting), D3D_OK);
    // These handles are what tests pass to BufferWriter::Transform.
    EXPECT_EQ(device->CreateMatrix(&world), D3D_OK);
    EXPECT_EQ(device->CreateMatrix(&view), D3D_OK);
    EXPECT_EQ(device->CreateMatrix(&projection), D3D_OK);
    // The background material must exist before Clear on the next line uses it.
    EXPECT_EQ(direct3D->CreateMaterial(m_background.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    Clear(0x000000);
}

HRESULT Scene::Run(const std::vector<BYTE>& bytes, const D3DEXECUTEDATA& data)
{
    // At least one byte is asked for, so an empty byte vector still gets a buffer; nothing is
    // copied into it then.
    D3DEXECUTEBUFFERDESC desc{sizeof(desc), D3DDEB_BUFSIZE, D3DDEBCAPS_SYSTEMMEMORY,
                              static_cast<DWORD>(std::max<std::size_t>(bytes.size(), 1)), nullptr};
    ComPtr<IDirect3DExecuteBuffer> buffer;
    EXPECT_EQ(device->CreateExecuteBuffer(&desc, buffer.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    // Lock fills desc.lpData with the buffer's memory, which the copy below writes into.
    EXPECT_EQ(buffer->Lock(&desc), D3D_OK);
    if (!bytes.empty())
        std::memcpy(desc.lpData, bytes.data(), bytes.size());
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // SetExecuteData takes a non-const pointer, so a local copy keeps the caller's data untouched.
    D3DEXECUTEDATA copy = data;
    EXPECT_EQ(buffer->SetExecuteData(&copy), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // The result is returned rather than checked, so tests can expect Execute to refuse a
    // malformed stream; EndScene still runs either way.
    const HRESULT result = device->Execute(buffer.get(), viewport.get(), D3DEXECUTE_CLIPPED);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    return result;
}

void Scene::Clear(D3DCOLOR color)
{
    D3DMATERIAL material{};
    material.dwSize = sizeof(material);
    // Splits 0xRRGGBB into fractions, e.g. 0x336699 gives 0x33/255 = 0.2, 0x66/255 = 0.4 and
    // 0x99/255 = 0.6, with alpha 1.
    material.diffuse = D3DCOLORVALUE{((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                                     (color & 0xFF) / 255.0f, 1};
    material.dwRampSize = 1;
    EXPECT_EQ(m_background->SetMaterial(&material), D3D_OK);
    D3DMATERIALHANDLE handle = 0;
    // The handle is bound to this device, and SetBackground takes only a handle.
    EXPECT_EQ(m_background->GetHandle(device.get(), &handle), D3D_OK);
    EXPECT_EQ(viewport->SetBackground(handle), D3D_OK);
    D3DRECT all{0, 0, width, height};
    // One rectangle over the whole target clears both the colour and the depth at once.
    EXPECT_EQ(viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), D3D_OK);
}

PixelBuffer Scene::Read(IDirectDrawSurface* surface)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    // Copies row by row because lPitch can exceed the row's width×4 bytes; each row takes dwWidth
    // × 4 bytes, so the surface must hold 32-bit pixels.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    PixelBuffer pixels(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight));
    for (int y = 0; y < pixels.Height(); ++y)
        std::memcpy(pixels.Row(y), static_cast<const BYTE*>(desc.lpSurface) + std::size_t(y) * desc.lPitch,
                    desc.dwWidth * 4);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    return pixels;
}

namespace {

// A PNG of stored (uncompressed) deflate blocks: enough for pictures a person looks at.
std::uint32_t Crc(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    // The table is built once, on the first call, with one entry per byte value.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    // Starts at `from`, so Chunk can leave its length field out: the checksum covers only the type
    // and the data.
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, e.g. 0x12345678 appends 12 34 56 78.
void Big32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk is length, type and data, then a checksum over type and data; `type` must point at four
// characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    Big32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Big32(out, Crc(out, start));
}

} // namespace

void SavePicture(const PixelBuffer& pixels, const std::string& name)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < pixels.Height(); ++y) {
        // Each row starts with filter byte 0 (none), so a row takes 1 + 3 × width bytes.
        raw.push_back(0);
        for (int x = 0; x < pixels.Width(); ++x) {
            // The pixel's 0xRRGGBB bytes are written in that order, and its alpha byte is dropped.
            const Pixel p = pixels.At(x, y);
            raw.insert(raw.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p)});
        }
    }
    // A two-byte zlib header, followed only by stored blocks, so nothing is compressed.
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // Adler-32 over the uncompressed bytes, which zlib appends after the blocks.
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // `at == 0` lets empty data still write one final empty block. For 70000 bytes, a 65535-byte
    // block comes first and then a final one of 4465.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        // This byte marks the last block and also sets the block type, which is zero here: stored.
        zlib.push_back(at + length >= raw.size() ? 1 : 0);
        // A stored block gives its length in little-endian order, then its ones' complement.
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
        if (raw.empty())
            break;
    }
    // Big-endian, with the sum b in the high half and a in the low half.
    Big32(zlib, (b << 16) | a);
    std::vector<std::uint8_t> header;
    Big32(header, static_cast<std::uint32_t>(pixels.Width()));
    Big32(header, static_cast<std::uint32_t>(pixels.Height()));
    // 8-bit samples, RGB colour, default compression and filter, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", zlib);
    Chunk(file, "IEND", {});
    const char* dir = std::getenv("VELL_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir && *dir ? dir : "screenshots";
    // Without an error_code argument, create_directories throws if it cannot make the folder.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

} // namespace vell::soft3d::test
