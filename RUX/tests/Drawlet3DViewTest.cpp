/*
 * Exercises the Direct3D-style 3D drawlet renderer through its concrete class: camera and range
 * arithmetic, surface sizing and shutdown, frame saving, exports, picking, golden-image scenes and
 * drawing on an 8-bit indexed display. Most tests build a View, which owns a virtual window and a
 * Renderer, calls Initialize and then Update(0), and on destruction shuts the renderer down before
 * removing the window. Frames are read back from the render surface as PixelBuffers and checked by
 * counting or comparing pixels. A test must call ClearLayout(1) before drawing, because each draw
 * call answers E_UNEXPECTED until the device is running.
 */
#include "RUX/Drawlet/DrawletServer.h"
#include "platform/gdi/HandleValues.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/soft3d/tests/Soft3dTestSupport.h"

#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include <cmath>
#include <vector>

using drawlet::GD_VellDraw3D;

namespace {

// A renderer held like the engine front object holds it.
class Renderer {
public:
    // Creates the object through the module's server factory. A failed creation is only recorded
    // by EXPECT, so a later call through operator-> would then use a null object.
    Renderer()
    {
        IVellDraw3D* raw = nullptr;
        EXPECT_EQ((rux::CreateServerObject<GD_VellDraw3D, IVellDraw3D>(drawlet::Module(), &raw)), S_OK);
        m_object = vell::ComPtr<IVellDraw3D>(raw);
    }
    // Casts the interface pointer down to the concrete class, so tests can reach members the
    // interface lacks, such as ZoomFactors, ViewMatrix and RenderSurface. This relies on the
    // factory having built a GD_VellDraw3D.
    GD_VellDraw3D* operator->() const { return static_cast<GD_VellDraw3D*>(m_object.get()); }

private:
    // Holds the created object and releases it when the Renderer is destroyed.
    vell::ComPtr<IVellDraw3D> m_object;
};

// A renderer running on a virtual window.
struct View {
    // The window is created in the initializer list. Initialize then receives its handle converted
    // to a LONG, and Update(0) sizes the render surface to the window's client area, 200 x 150 by
    // default.
    explicit View(int width = 200, int height = 150) : window(vell::CreateVirtualWindow(width, height))
    {
        EXPECT_EQ(renderer->Initialize(vell::handles::HandleToLong(window)), S_OK);
        EXPECT_EQ(renderer->Update(0), S_OK);
    }
    // Shutdown runs before the window is removed, and its result is ignored. A test that has
    // already shut the renderer down therefore still tears down, even though this second call
    // answers E_UNEXPECTED.
    ~View()
    {
        renderer->Shutdown();
        vell::RemoveVirtualWindow(window);
    }
    // Copies the current render surface into a PixelBuffer, so later drawing does not change a
    // frame already taken.
    vell::PixelBuffer Frame() const { return vell::soft3d::test::Scene::Read(renderer->RenderSurface()); }

    // Declared before renderer. The window handle is set in the initializer list and is valid by
    // the time the constructor body runs.
    HWND window;
    Renderer renderer;
};

// Builds the row-pointer array that DrawObject takes. The pointers point into grid's rows, so they
// stay valid only while grid lives and no row is resized.
std::vector<double*> Rows(std::vector<std::vector<double>>& grid)
{
    std::vector<double*> rows;
    for (auto& row : grid)
        rows.push_back(row.data());
    return rows;
}

// A smooth hill on an n x n grid.
std::vector<std::vector<double>> Hill(int n)
{
    // The grid is indexed grid[i][j], with i the row and j the column.
    std::vector<std::vector<double>> grid(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Maps each index so that the grid's centre is 0 and a quarter of n is 1. For n = 12,
            // i = 6 gives x = 0 and the value exp(0) = 1. A corner, i = j = 0, gives x = y = -2
            // and the value exp(-4), about 0.018.
            const double x = (i - n / 2.0) / (n / 4.0), y = (j - n / 2.0) / (n / 4.0);
            grid[i][j] = std::exp(-(x * x + y * y) / 2);
        }
    return grid;
}

// Counts the pixels whose low 24 bits equal rgb. The top byte is masked off, so alpha plays no
// part.
std::size_t Count(const vell::PixelBuffer& pixels, DWORD rgb)
{
    std::size_t n = 0;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            n += (pixels.At(x, y) & 0xFFFFFF) == rgb;
    return n;
}

std::vector<ULONG> Ramp()
{
    std::vector<ULONG> colours;
    // Builds 64 colours: the low byte rises by 4 per entry, the high byte falls by 4, and the
    // middle byte stays at 128. Entry 0 is 0xFF8000 and entry 63 is 0x0380FC.
    for (int i = 0; i < 64; ++i)
        colours.push_back(static_cast<ULONG>(((i * 4) << 0) | ((255 - i * 4) << 16) | (128 << 8)));
    return colours;
}

} // namespace

// A fresh renderer has a unit data range. The camera values checked first are its defaults, before
// any window or device exists.
TEST(DrawletViewCamera, ConstructionAndRanges)
{
    Renderer r;
    tagVertex pos{}, coi{};
    float distance = 0;
    r->GetCamPos(&pos);
    r->GetCamCoi(&coi);
    r->GetCamDistance(&distance);
    EXPECT_EQ((std::vector<double>{pos.x, pos.y, pos.z}), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ((std::vector<double>{coi.x, coi.y, coi.z}), (std::vector<double>{0.5, 0.5, 0.5}));
    EXPECT_FLOAT_EQ(distance, 1.732f);

    // With a data range of 0 to 100, the camera position and the centre of interest are scaled by
    // 100, from (2,2,2) to (200,200,200) and from 0.5 to 50.
    EXPECT_EQ(r->SetDataRange({0, 0, 0, 0}, {100, 100, 100, 0}), S_OK);
    r->GetCamPos(&pos);
    r->GetCamCoi(&coi);
    EXPECT_EQ((std::vector<double>{pos.x, pos.y, pos.z}), (std::vector<double>{200, 200, 200}));
    EXPECT_EQ((std::vector<double>{coi.x, coi.y, coi.z}), (std::vector<double>{50, 50, 50}));

    struct Row {
        const char* name;
        double minX, maxX, zoom;
    } const rows[] = {{"half width", 25, 75, 2}, {"same width", 0, 100, 1}, {"zero width", 40, 40, 1}};
    // The first zoom factor is the data width over the visible width: 100 / 50 = 2, and 100 / 100
    // = 1. A zero-width range gives 1, not a division by zero.
    for (const Row& row : rows) {
        r->SetVisibleRange({row.minX, 0, -7, 0}, {row.maxX, 100, 7, 0});
        EXPECT_EQ(r->ZoomFactors().first, row.zoom) << row.name;
    }
    // The z limits read back are the data range's 0 and 100, not the -7 and 7 passed to
    // SetVisibleRange.
    tagVertex lo{}, hi{};
    r->GetVisibleRange(&lo, &hi);
    EXPECT_EQ(lo.z, 0);
    EXPECT_EQ(hi.z, 100);
    r->SetVisibleRange({25, 0, 0, 0}, {75, 100, 0, 0});
    // Destroying the surface resets both zoom factors to 1, but the visible range set just before
    // is kept: lo.x still reads 25.
    r->DestroySurface();
    EXPECT_EQ(r->ZoomFactors(), (std::pair<double, double>{1, 1}));
    r->GetVisibleRange(&lo, &hi);
    EXPECT_EQ(lo.x, 25);

    // SetDataRange with equal limits takes scale 10 instead of dividing by zero.
    EXPECT_EQ(r->SetDataRange({5, 5, 5, 0}, {5, 5, 5, 0}), S_OK);
    r->GetCamPos(&pos);
    EXPECT_TRUE(std::isfinite(pos.x));
}

TEST(DrawletViewCamera, WorldAnglesArrayAndNearestPoint)
{
    Renderer r;
    float home[16], array[16];
    // GetArray and SetArray carry the 16 floats of the world matrix. Setting the angles changes
    // it, and writing the saved copy back restores it exactly.
    r->GetArray(home);
    r->SetGraphAngles(0.2, 0.1, 0.3);
    r->GetArray(array);
    EXPECT_NE(std::vector<float>(array, array + 16), std::vector<float>(home, home + 16));
    r->SetArray(home);
    r->GetArray(array);
    EXPECT_EQ(std::vector<float>(array, array + 16), std::vector<float>(home, home + 16));
    r->SetGraphAngles(0, 0, 0);
    double x = 1, y = 1, z = 1;
    r->GetGraphAngles(&x, &y, &z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 0, 0}));
    r->GetArray(array);
    EXPECT_EQ(std::vector<float>(array, array + 16), std::vector<float>(home, home + 16));

    // With start and end equal, the point is returned unchanged, and its colour field (7) is
    // copied to the result.
    const tagVertex start{0.3, 0.4, 0.5, 7};
    tagVertex out{};
    EXPECT_EQ(r->NearestPoint({100, 100}, start, start, &out), S_OK);
    EXPECT_EQ((std::vector<double>{out.x, out.y, out.z}), (std::vector<double>{0.3, 0.4, 0.5}));
    EXPECT_EQ(out.color, 7u);
    // A singular world matrix leaves the start as given instead of using an unset inverse.
    float zero[16] = {};
    r->SetArray(zero);
    EXPECT_EQ(r->NearestPoint({100, 100}, start, {1, 1, 1, 0}, &out), S_OK);
    EXPECT_EQ((std::vector<double>{out.x, out.y, out.z}), (std::vector<double>{0.3, 0.4, 0.5}));
}

TEST(DrawletViewCamera, AzimuthAndElevationTurnByTheDifference)
{
    Renderer r;
    r->SetCamPos({1.5, -1, 1.2, 0});
    // The view matrix is read after moving the camera, so the azimuth and elevation below describe
    // that position.
    const auto before = r->ViewMatrix();
    float azimuth = 0, elevation = 0;
    r->GetCamAzimuth(&azimuth);
    r->GetCamElevation(&elevation);
    // Setting the current values keeps the view: the camera's place and turn survive.
    r->SetCamAzimuth(azimuth);
    r->SetCamElevation(elevation);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(r->ViewMatrix()[i], before[i], 1e-5) << i;
    // A change turns the view from where the camera is: its distance from the scene stays.
    r->SetCamAzimuth(azimuth + 0.1f);
    // Elements 12 to 14 hold the matrix's translation, and their length is the camera's distance,
    // which a pure turn must keep.
    auto length = [](const drawlet::math::Mat4& m) { return std::hypot(m[12], m[13], m[14]); };
    EXPECT_NEAR(length(r->ViewMatrix()), length(before), 1e-5);
    EXPECT_NE(r->ViewMatrix()[0], before[0]);
}

TEST(DrawletViewFrames, InitializeUpdateAndShutdown)
{
    // The surface takes the client area's size after Initialize and each Update.
    View view(200, 150);
    EXPECT_EQ(view.renderer->SurfaceSize().cx, 200);
    EXPECT_EQ(view.renderer->SurfaceSize().cy, 150);
    // Clamped to 2048; a client area 5 pixels high changes nothing.
    vell::SetVirtualWindowSize(view.window, 2000, 3000);
    // A 2000 x 3000 window gives a 2000 x 2048 surface: only the height exceeds the clamp.
    EXPECT_EQ(view.renderer->Update(0), S_OK);
    EXPECT_EQ(view.renderer->SurfaceSize().cx, 2000);
    EXPECT_EQ(view.renderer->SurfaceSize().cy, 2048);
    vell::SetVirtualWindowSize(view.window, 300, 5);
    EXPECT_EQ(view.renderer->Update(0), S_OK);
    EXPECT_EQ(view.renderer->SurfaceSize().cy, 2048);
    vell::SetVirtualWindowSize(view.window, 120, 90);
    EXPECT_EQ(view.renderer->Update(0), S_OK);
    EXPECT_EQ(view.Frame().Width(), 120);

    // Green background: the next full clear is green.
    view.renderer->ToggleGrid(0);
    view.renderer->SetBackgroundColor(0x0000FF00);
    view.renderer->ClearLayout(1);
    // A full clear fills every pixel with the background: 120 * 90 = 10800 green pixels.
    EXPECT_EQ(Count(view.Frame(), 0x00FF00), 120u * 90);

    // A second shutdown and drawing after it answer E_UNEXPECTED.
    EXPECT_EQ(view.renderer->Shutdown(), S_OK);
    // Once shut down, the object answers E_UNEXPECTED to further calls, including a new
    // Initialize, so it cannot be restarted.
    EXPECT_EQ(view.renderer->Shutdown(), E_UNEXPECTED);
    EXPECT_EQ(view.renderer->ClearLayout(1), E_UNEXPECTED);
    EXPECT_EQ(view.renderer->DrawLine({0, 0, 0, 0}, {1, 1, 1, 0}, 0), E_UNEXPECTED);
    EXPECT_EQ(view.renderer->Initialize(vell::handles::HandleToLong(view.window)), E_UNEXPECTED);
}

TEST(DrawletViewFrames, SavedFrameKeepsGridsButNotTexts)
{
    // A saved frame is taken after DrawObject. ClearLayout(0) then restores it, dropping the text
    // and circle drawn afterwards.
    View view;
    auto hill = Hill(12);
    auto rows = Rows(hill);
    view.renderer->ClearLayout(1);
    // The arguments give a 12 x 12 grid over x 0..1 and y 0..1, flags 0x02, and two zero counts.
    EXPECT_EQ(view.renderer->DrawObject(rows.data(), 12, 12, 0, 1, 0, 1, 0x02, 0, 0), S_OK);
    const vell::PixelBuffer withGrid = view.Frame();
    vell::Bstr text("Label");
    EXPECT_EQ(view.renderer->DrawString(text, {0.5, 0.5, 0.5, 0x0000FF}, 0, 0), S_OK);
    view.renderer->DrawCircle({0.2, 0.2, 0.2, 0}, 12);
    EXPECT_NE(view.Frame().Pixels(), withGrid.Pixels());
    // ClearLayout(0), unlike ClearLayout(1), restores the saved frame instead of clearing to the
    // background.
    EXPECT_EQ(view.renderer->ClearLayout(0), S_OK);
    EXPECT_EQ(view.Frame().Pixels(), withGrid.Pixels());
}

TEST(DrawletViewFrames, BitmapExportWithoutOverlays)
{
    View view;
    LONG bitmap = 0;
    // Export modes 0, 1 and 2 all succeed. Mode 1 leaves the output at 0, so no handle is made for
    // it.
    EXPECT_EQ(view.renderer->ExportBitmap(&bitmap, 0, 0, 0), S_OK);
    EXPECT_EQ(view.renderer->ExportBitmap(&bitmap, 1, 0, 0), S_OK);
    EXPECT_EQ(bitmap, 0);
    EXPECT_EQ(view.renderer->ExportBitmap(&bitmap, 2, 0, 0), S_OK);
    view.renderer->SetBackgroundColor(0x00FFFFFF);
    view.renderer->ClearLayout(1);
    view.renderer->DrawLine({0, 0, 0, 0xFF}, {1, 1, 1, 0xFF}, 0);
    view.renderer->DrawString(vell::Bstr("x"), {0.5, 0.5, 0.5, 0}, 0, 0);
    // Mode -1 returns a bitmap handle as a LONG. The line and text drawn after the white clear
    // must be absent from it.
    EXPECT_EQ(view.renderer->ExportBitmap(&bitmap, -1, 0, 0), S_OK);
    const HBITMAP handle = vell::handles::BitmapFromLong(bitmap);
    ASSERT_NE(handle, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(handle, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 200);
    EXPECT_EQ(info.bmHeight, 150);
    // GetBitmapBits reads 4 bytes per pixel, so the buffer holds 200 * 150 DWORDs. Every one must
    // be white once alpha is masked off.
    std::vector<DWORD> bits(std::size_t(200) * 150);
    GetBitmapBits(handle, static_cast<LONG>(bits.size() * 4), bits.data());
    for (const DWORD pixel : bits)
        ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
    DeleteObject(handle);

    LONG metafile = 7;
    // ExportEMF is called with mode 1 and then mode 0. The second call's handle is checked and
    // deleted by the test.
    EXPECT_EQ(view.renderer->ExportEMF(&metafile, 1, 0, 0), S_OK);
    EXPECT_EQ(view.renderer->ExportEMF(&metafile, 0, 0, 0), S_OK);
    const HENHMETAFILE emf = vell::handles::MetafileFromLong(metafile);
    ASSERT_NE(emf, nullptr);
    // Nothing drawn: only the header and the end record.
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
    EXPECT_EQ(header.nRecords, 2u);
    DeleteEnhMetaFile(emf);
}

TEST(DrawletViewFrames, PickingMeetsTheBottomPlane)
{
    View view;
    tagVertex data{0, 0, 0, 0};
    int inside = 0;
    // Picking with mode 0 meets the plane z = 0. A screen point over the box reports inside = 1.
    EXPECT_EQ(view.renderer->ScreenToData({90, 100}, &data, 0, &inside), S_OK);
    EXPECT_EQ(inside, 1);
    EXPECT_NEAR(data.z, 0, 1e-6);
    // The centre of the box lies in the middle of the picture, before anything is drawn.
    tagPOINT centre{};
    // The box centre maps to (100, 75), half of 200 x 150. Mapping the picked point back must land
    // within 1 pixel of (90, 100).
    view.renderer->DataToScreen(&centre, {0.5, 0.5, 0.5, 0}, nullptr, 1);
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.y, 75);
    tagPOINT back{};
    view.renderer->DataToScreen(&back, data, nullptr, 1);
    EXPECT_NEAR(back.x, 90, 1);
    EXPECT_NEAR(back.y, 100, 1);
}

// The picture written as PNG (for a person to look at) must equal its golden image byte for byte,
// which for these uncompressed files means pixel for pixel. VELL_UPDATE_GOLDEN=1 writes new ones.
void ExpectGolden(const vell::PixelBuffer& frame, const std::string& name)
{
    // SavePicture writes the PNG. This function then looks for it under VELL_SCREENSHOT_DIR, or
    // under "screenshots" when that variable is unset or empty.
    vell::soft3d::test::SavePicture(frame, name);
    const char* dir = std::getenv("VELL_SCREENSHOT_DIR");
    const std::filesystem::path written = std::filesystem::path(dir && *dir ? dir : "screenshots") / (name + ".png");
    const std::filesystem::path golden = std::filesystem::path(vell::test::paths::Drawlet3DGolden()) / (name + ".png");
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // Updating copies the new picture over the golden one before it is read, so the comparison
    // that follows then passes.
    if (const char* update = std::getenv("VELL_UPDATE_GOLDEN"); update && *update == '1')
        std::filesystem::copy_file(written, golden, std::filesystem::copy_options::overwrite_existing);
    const auto expected = read(golden);
    // A missing or empty golden file reads as an empty vector and stops the test here, before any
    // comparison.
    ASSERT_FALSE(expected.empty()) << "no golden image " << golden;
    EXPECT_TRUE(read(written) == expected) << name << " differs from " << golden;
}

// One scene for the golden-image test.
struct Picture {
    const char* name;
    int flags; // -1: no value grid
    bool overlays;
};

// Parameterized over Picture values; each instance draws one scene and compares it with its golden
// image.
class DrawletViewScenes : public testing::TestWithParam<Picture> {};

TEST_P(DrawletViewScenes, MatchGoldenImage)
{
    // Each scene gets a 200 x 150 view and the 64-colour ramp palette, set on the renderer before
    // anything is drawn.
    const Picture& picture = GetParam();
    View view(200, 150);
    Renderer& r = view.renderer;
    // The vector must outlive SetPalette's use of its data pointer.
    auto colours = Ramp();
    IVellDrawPalette* palette = nullptr;
    ASSERT_EQ((rux::CreateServerObject<drawlet::GD_DirectDrawPalette, IVellDrawPalette>(drawlet::Module(), &palette)),
              S_OK);
    vell::ComPtr<IVellDrawPalette> held(palette);
    held->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
    r->SetPalette(held.get());
    auto hill = Hill(24);
    auto rows = Rows(hill);
    r->ClearLayout(1);
    // A negative flags value skips DrawObject, so the frame shows only the cleared layout and its
    // grid.
    if (picture.flags >= 0) {
        EXPECT_EQ(r->DrawObject(rows.data(), 24, 24, 0, 1, 0, 1, picture.flags, 4, 4), S_OK);
    }
    // Overlays are drawn at z = 1 or z = 0, with colours carried in each vertex's colour field.
    if (picture.overlays) {
        r->DrawLine({0, 0, 1, 0x0000FF}, {1, 1, 1, 0xFF0000}, 0);
        r->DrawVertex({0.5, 0.5, 1, 0x00FF00}, 0);
        r->DrawString(vell::Bstr("peak"), {0.5, 0.5, 1, 0xFFFFFF}, 0, 0);
        r->DrawCircle({0.2, 0.8, 0, 0}, 10);
        r->DrawCircle({0.8, 0.2, 0, 0}, 16);
    }
    const vell::PixelBuffer frame = view.Frame();
    // Something besides the background is drawn.
    EXPECT_LT(Count(frame, 0), std::size_t(200) * 150) << picture.name;
    ExpectGolden(frame, picture.name);
}

// The name generator returns each Picture's name, so each test instance and its golden file share
// one name.
INSTANTIATE_TEST_SUITE_P(Scenes, DrawletViewScenes,
                         testing::Values(Picture{"drawlet3d_grid", -1, false},
                                         Picture{"drawlet3d_smooth", 0x02 | 0x10, false},
                                         Picture{"drawlet3d_flat", 0x02 | 0x10 | 0x20, false},
                                         Picture{"drawlet3d_wire", 0x01, false},
                                         Picture{"drawlet3d_points", 0x04, false},
                                         Picture{"drawlet3d_coloured", 0x02 | 0x08, false},
                                         Picture{"drawlet3d_overlays", -1, true}),
                         [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// The display's depth for one test; the default comes back at its end.
class DisplayBitsScope {
public:
    // Sets the depth reported for the display for this object's lifetime.
    explicit DisplayBitsScope(DWORD bits) { vell::soft3d::SetDisplayBits(bits); }
    // Restores 32 bits whatever depth was set.
    ~DisplayBitsScope() { vell::soft3d::SetDisplayBits(32); }
    // Not copyable, so the restore runs exactly once.
    DisplayBitsScope(const DisplayBitsScope&) = delete;
    DisplayBitsScope& operator=(const DisplayBitsScope&) = delete;
};

// Asks the object for its surface interface. If that succeeds, returns the palette attached to the
// surface; otherwise returns an empty pointer.
vell::ComPtr<IDirectDrawPalette> PaletteOf(IUnknown* surfaceOrTexture)
{
    vell::ComPtr<IDirectDrawSurface> surface;
    EXPECT_EQ(surfaceOrTexture->QueryInterface(IID_IDirectDrawSurface, surface.ReleaseAndGetVoidAddressOf()), S_OK);
    vell::ComPtr<IDirectDrawPalette> palette;
    // The palette is requested only when QueryInterface produced a surface.
    if (surface) {
        EXPECT_EQ(surface->GetPalette(palette.ReleaseAndGetAddressOf()), DD_OK);
    }
    return palette;
}

// A colour-mapped hill with its grid, drawn on a display of the given depth.
struct HillFrame {
    // On a 32-bit display, the renderer's own frame. On an 8-bit display, the colours its DC
    // reports at each pixel.
    vell::PixelBuffer pixels;
    std::vector<BYTE> indices; // the locked render surface, on an 8-bit display
    std::vector<PALETTEENTRY> entries;
    bool shared = false; // render surface and ramp texture hold the renderer's palette
};

// Draws a 16 x 16 hill with the ramp palette on a 120 x 90 view at the given display depth.
HillFrame DrawHill(DWORD displayBits)
{
    // Declared before the view, so the view is destroyed first and the depth is restored only
    // after the renderer has shut down.
    const DisplayBitsScope depth(displayBits);
    // The view is created after the depth is set, so the renderer initializes on a display of that
    // depth.
    View view(120, 90);
    Renderer& r = view.renderer;
    auto colours = Ramp();
    IVellDrawPalette* palette = nullptr;
    EXPECT_EQ((rux::CreateServerObject<drawlet::GD_DirectDrawPalette, IVellDrawPalette>(drawlet::Module(), &palette)),
              S_OK);
    vell::ComPtr<IVellDrawPalette> held(palette);
    held->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
    r->SetPalette(held.get());
    auto hill = Hill(16);
    auto rows = Rows(hill);
    r->ClearLayout(1);
    EXPECT_EQ(r->DrawObject(rows.data(), 16, 16, 0, 1, 0, 1, 0x02, 0, 0), S_OK);
    // Without a display palette, the frame is read directly, and entries and indices stay empty.
    if (!r->DisplayPalette())
        return HillFrame{view.Frame(), {}, {}, false};
    // The surface's DC shows the colours of its indices.
    HillFrame frame{vell::PixelBuffer(120, 90), {}, {}, false};
    HDC dc = nullptr;
    // Each pixel is read through the surface's DC and converted to a pixel value, so the frame
    // shows the colours that the indices stand for.
    EXPECT_EQ(r->RenderSurface()->GetDC(&dc), DD_OK);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            frame.pixels.At(x, y) = vell::ColorToPixel(CDC::FromHandle(dc)->GetPixel(x, y));
    r->RenderSurface()->ReleaseDC(dc);
    frame.entries.resize(256);
    EXPECT_EQ(r->DisplayPalette()->GetEntries(0, 0, 256, frame.entries.data()), DD_OK);
    // Shared only when both the render surface and the ramp texture carry the same palette object
    // as the renderer's display palette.
    frame.shared = PaletteOf(r->RenderSurface()).get() == r->DisplayPalette()
                && PaletteOf(r->RampTexture()).get() == r->DisplayPalette();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // The lock must report 8-bit palette indices and a pitch of 120, one byte per pixel with no
    // padding. The copy of 120 * 90 bytes depends on this.
    EXPECT_EQ(r->RenderSurface()->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8, DDPF_PALETTEINDEXED8);
    EXPECT_EQ(desc.lPitch, 120);
    const auto* bytes = static_cast<const BYTE*>(desc.lpSurface);
    frame.indices.assign(bytes, bytes + 120 * 90);
    r->RenderSurface()->Unlock(nullptr);
    return frame;
}

TEST(DrawletViewFrames, OnAnIndexedDisplayTheFrameKeepsToTheSharedPalette)
{
    // The same scene is drawn at 32 bits and at 8 bits. The 32-bit frame is the reference for the
    // nearest-colour check below.
    const HillFrame truecolour = DrawHill(32);
    EXPECT_TRUE(truecolour.entries.empty()) << "no palette on a 32-bit display";
    const HillFrame indexed = DrawHill(8);
    ASSERT_EQ(indexed.entries.size(), 256u);
    EXPECT_TRUE(indexed.shared);

    // The first and last ten entries are the system's colours, kept for Direct3D to use; the rest
    // are reserved for it.
    std::vector<PALETTEENTRY> system(256);
    // Each of the 256 entries must match the system palette's colour, while its flag depends on
    // its place.
    ASSERT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, system.data()), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const PALETTEENTRY& e = indexed.entries[std::size_t(i)];
        const PALETTEENTRY& s = system[std::size_t(i)];
        EXPECT_EQ(std::make_tuple(e.peRed, e.peGreen, e.peBlue), std::make_tuple(s.peRed, s.peGreen, s.peBlue));
        EXPECT_EQ(e.peFlags, i < 10 || i >= 246 ? D3DPAL_READONLY : PC_RESERVED);
    }

    // Every pixel is the palette entry nearest to what the 32-bit display shows there.
    ASSERT_EQ(indexed.indices.size(), std::size_t(120) * 90);
    const auto colourOf = [&](BYTE index) {
        const PALETTEENTRY& e = indexed.entries[index];
        return (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
    };
    // Finds the entry with the least squared RGB distance. Because the comparison is strict, a tie
    // keeps the lower index.
    const auto nearest = [&](DWORD rgb) {
        int best = 0;
        // Starts above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry
        // always wins at first.
        int bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const int dr = int((rgb >> 16) & 0xFF) - indexed.entries[std::size_t(i)].peRed;
            const int dg = int((rgb >> 8) & 0xFF) - indexed.entries[std::size_t(i)].peGreen;
            const int db = int(rgb & 0xFF) - indexed.entries[std::size_t(i)].peBlue;
            if (dr * dr + dg * dg + db * db < bestDistance) {
                best = i;
                bestDistance = dr * dr + dg * dg + db * db;
            }
        }
        return best;
    };
    // Counts the pixels whose index differs from the nearest entry to the 32-bit colour at the
    // same place.
    int differing = 0;
    std::set<BYTE> used;
    vell::PixelBuffer shown(120, 90);
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
            const BYTE index = indexed.indices[std::size_t(y) * 120 + x];
            used.insert(index);
            differing += index != nearest(vell::soft3d::test::Rgb(truecolour.pixels.At(x, y)));
            EXPECT_EQ(vell::soft3d::test::Rgb(indexed.pixels.At(x, y)), colourOf(index));
            shown.At(x, y) = 0xFF000000u | colourOf(index);
        }
    }
    vell::soft3d::test::SavePicture(truecolour.pixels, "drawlet3d_hill_truecolour");
    vell::soft3d::test::SavePicture(shown, "drawlet3d_hill_indexed");
    EXPECT_EQ(differing, 0);
    // At least 6 distinct indices must be in use.
    EXPECT_GE(used.size(), 6u) << "bands of the hill, its grid and the background";
}

TEST(DrawletViewFrames, DrawingNeedsARunningDevice)
{
    // Built without View, so calls can be made before Initialize.
    const HWND window = vell::CreateVirtualWindow(64, 48);
    Renderer r;
    // Before Initialize there is no device, so clearing and drawing answer E_UNEXPECTED.
    EXPECT_EQ(r->ClearLayout(1), E_UNEXPECTED);
    EXPECT_EQ(r->DrawVertex({0, 0, 0, 0}, 0), E_UNEXPECTED);
    // Initialize creates the render surface.
    EXPECT_EQ(r->Initialize(vell::handles::HandleToLong(window)), S_OK);
    EXPECT_NE(r->RenderSurface(), nullptr);
    // The description kept is the device's that draws: it renders at the display's depth.
    EXPECT_NE(r->DeviceDescription().dwDeviceRenderBitDepth, 0u);
    EXPECT_EQ(r->Shutdown(), S_OK);
    vell::RemoveVirtualWindow(window);
}

TEST(DrawletViewFrames, OneColumnGridIsACurveAcrossTheWholeRange)
{
    View view(200, 150);
    view.renderer->ToggleGrid(0);
    view.renderer->ClearLayout(1);
    // One row of three samples, 0, 0.5 and 1, drawn as a 1 x 3 grid.
    std::vector<double> column{0, 0.5, 1};
    double* rows[] = {column.data()};
    // White background: the curve is drawn in its complement, black, and kept in the saved frame.
    view.renderer->SetBackgroundColor(0x00FFFFFF);
    view.renderer->ClearLayout(1);
    // The white clear just before makes the background the colour that the black curve is counted
    // against.
    EXPECT_EQ(view.renderer->DrawObject(rows, 1, 3, 0, 1, 0, 1, 0x02, 0, 0), S_OK);
    // Restoring the saved frame must keep the curve, unlike text.
    view.renderer->ClearLayout(0);
    EXPECT_GT(Count(view.Frame(), 0), 0u);
    // Its last point is at dMaxY: the end of the range, where the last sample lies.
    tagPOINT end{};
    // The point (0, 1, 1) is the grid's last sample.
    view.renderer->DataToScreen(&end, {0, 1, 1, 0}, nullptr, 1);
    EXPECT_EQ(view.Frame().At(end.x, end.y) & 0xFFFFFF, 0u);
}

TEST(DrawletViewFrames, DepthPickingOnAFlatGrid)
{
    View view(200, 150);
    view.renderer->ToggleGrid(0);
    view.renderer->ClearLayout(1);
    // All values equal: no division by zero; the grid lies flat at its value.
    std::vector<std::vector<double>> flat(8, std::vector<double>(8, 0.5));
    auto rows = Rows(flat);
    EXPECT_EQ(view.renderer->DrawObject(rows.data(), 8, 8, 0, 1, 0, 1, 0x02, 0, 0), S_OK);
    tagPOINT centre{};
    view.renderer->DataToScreen(&centre, {0.45, 0.45, 0.5, 0}, nullptr, 1);
    tagVertex picked{0, 0, 0, 0};
    int inside = 0;
    // Mode 1 picks depth from what is drawn, not from the bottom plane, so z comes back near the
    // grid's 0.5.
    EXPECT_EQ(view.renderer->ScreenToData(centre, &picked, 1, &inside), S_OK);
    EXPECT_NEAR(picked.z, 0.5, 0.02);
    EXPECT_NEAR(picked.x, 0.45, 0.03);
    EXPECT_NEAR(picked.y, 0.45, 0.03);
}

TEST(DrawletViewFrames, PolylineChunksAreJoined)
{
    View view(200, 150);
    view.renderer->ToggleGrid(0);
    view.renderer->ClearLayout(1);
    // Vertices 0..1023 at one point, the rest at another: the only segment with length is the one
    // between the first chunk's last vertex and the next chunk's first.
    std::vector<tagVertex> points(2500, tagVertex{0.9, 0.1, 0.5, 0});
    // Vertices 0 to 1023 go at (0.1, 0.9) and the rest stay at (0.9, 0.1), both at z = 0.5.
    for (std::size_t i = 0; i < 1024; ++i)
        points[i] = {0.1, 0.9, 0.5, 0};
    // The 2500 vertices are drawn as one white polyline.
    EXPECT_EQ(view.renderer->DrawPolyLine(points.data(), 2500, 0x00FFFFFF, 0, 0), S_OK);
    // More than 50 white pixels shows the segment that joins the two groups was drawn.
    EXPECT_GT(Count(view.Frame(), 0xFFFFFF), 50u);
}
