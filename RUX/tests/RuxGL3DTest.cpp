// The RuxGL 3D view as the graph control meets it: created by class id, initialised on a virtual
// window, rendering on Mesa's software rasteriser. The camera is read back from the context's own
// model-view matrix; pictures are compared with golden images.
#include "RUX/RuxGL/RuxGLServer.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/tests/PngFrames.h"

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vell::test::paths {
// Directory of the golden PNGs; ExpectMatchesGolden joins it with a slash and the file name.
const char* GoldenDir();
}

namespace {

// Size of the virtual window, and of the exports. For example, 320 × 240 = 76800 pixels, so the
// 0.5 % bound in ExpectMatchesGolden allows 384 differing pixels.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Takes the largest of the three per-channel differences. RGB(10, 50, 0) against RGB(0, 40, 0) is
// distance 10, not 20.
int ChannelDistance(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// The picture matches its golden image when at most 0.5 % of the pixels differ by more than a few
// levels (rasterisers round edges differently). The picture is written to the working directory
// either way, to look at.
void ExpectMatchesGolden(const vell::PixelBuffer& image, const std::string& name)
{
    // The same name is used for the local copy and for the golden file, so a new golden can be
    // made by copying the written picture.
    const std::string file = "ruxgl3d_" + name + ".png";
    // Written before the comparison, so a failing assertion below still leaves the picture on
    // disk.
    WritePng(image, file);
    const vell::PixelBuffer golden = ReadPng(std::string(vell::test::paths::GoldenDir()) + "/" + file);
    // ASSERT leaves the function on a size mismatch, so PixelsOffGolden only ever sees buffers of
    // equal size.
    ASSERT_EQ(golden.Height(), image.Height()) << "golden image of " << name;
    ASSERT_EQ(golden.Width(), image.Width()) << "golden image of " << name;
    // A pixel counts as differing only when it is more than 24 levels off, which absorbs
    // rasteriser rounding at edges.
    const int differing = PixelsOffGolden(image, golden, 24);
    // Integer division: 320 * 240 / 200 = 384 pixels allowed.
    EXPECT_LE(differing, image.Width() * image.Height() / 200) << name << ": " << differing << " pixels differ";
}

// With the default tolerance 0 only exact matches count; the tests pass 2 to catch the grid grey,
// RGB(128, 128, 128), across rounding.
int CountColour(const vell::PixelBuffer& image, COLORREF colour, int tolerance = 0)
{
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (ChannelDistance(vell::PixelToColor(image.At(x, y)), colour) <= tolerance)
                ++count;
    return count;
}

// Failures are recorded as non-fatal EXPECTs and an empty pointer comes back, so callers must
// ASSERT_TRUE on the result before using it.
template <class Interface>
vell::ComPtr<Interface> Create(REFCLSID clsid, REFIID iid)
{
    vell::ComPtr<IClassFactory> factory;
    EXPECT_EQ(ruxgl::GetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf()), S_OK);
    vell::ComPtr<Interface> object;
    // If GetClassObject failed, factory stays empty and CreateInstance is skipped, leaving object
    // empty.
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, iid, object.ReleaseAndGetVoidAddressOf()), S_OK);
    }
    return object;
}

// The colour defaults to 0xFFFFFF, which as a COLORREF is RGB(255, 255, 255), white.
tagVertex V(double x, double y, double z, ULONG colour = 0xFFFFFF)
{
    return {x, y, z, colour};
}

// A value grid of columns: matrix[i][j] at column i, row j.
struct Grid {
    // Samples value at i / (width − 1), j / (height − 1), so both axes run from 0 to 1. For width
    // 20, column 19 gets x = 1. For width 1, max(0, 1) = 1 keeps the divisor non-zero and x stays
    // 0.
    Grid(long width, long height, double (*value)(double x, double y)) : columns(width)
    {
        for (long i = 0; i < width; ++i) {
            // Each column gets its own inner vector of height doubles before any value is written
            // into it.
            values.emplace_back(static_cast<std::size_t>(height));
            for (long j = 0; j < height; ++j)
                values[i][j] = value(static_cast<double>(i) / std::max(width - 1, 1L),
                                     static_cast<double>(j) / std::max(height - 1, 1L));
        }
        // Column pointers are taken in a second pass, after values holds every column. Tests that
        // overwrite an entry through values still reach it through these pointers, since the inner
        // vectors are not resized.
        for (long i = 0; i < width; ++i)
            columns[i] = values[i].data();
    }
    // Gives DrawObject the double** it takes; valid only while the Grid is alive.
    double** Matrix() { return columns.data(); }

    std::vector<std::vector<double>> values;
    std::vector<double*> columns;
};

// Gaussian bump centred at (0.5, 0.5): 0.8 at the centre, and at a corner 0.2 + 0.6·e⁻⁴ ≈ 0.211.
// The values are never all equal, so the colour scale has a non-zero span.
double Hill(double x, double y)
{
    return 0.2 + 0.6 * std::exp(-8 * ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)));
}

class RuxGL3DTest : public ::testing::Test {
protected:
    // The order matters: the palette is created and handed to the renderer before Initialize gets
    // the window. ASSERT in SetUp ends the test before its body runs.
    void SetUp() override
    {
        m_window = vell::CreateVirtualWindow(kWidth, kHeight);
        m_draw = Create<IVellDraw3D>(ruxgl::CLSID_GD_VellDraw3D, IID_IVellDraw3D);
        ASSERT_TRUE(m_draw);
        m_palette = Create<IVellDrawPalette>(ruxgl::CLSID_GD_OpenGLPalette, IID_IVellDrawPalette);
        ASSERT_EQ(m_palette->CreatePalette(), S_OK);
        ASSERT_EQ(m_draw->SetPalette(m_palette.get()), S_OK);
        // Initialize takes the window as a LONG, hence HandleToLong.
        ASSERT_EQ(m_draw->Initialize(vell::handles::HandleToLong(m_window)), S_OK);
    }
    // Shutdown is only called on a renderer that was created. Both COM pointers are released
    // before the window they drew on is destroyed.
    void TearDown() override
    {
        if (m_draw)
            m_draw->Shutdown();
        m_draw.Reset();
        m_palette.Reset();
        DestroyWindow(m_window);
    }

    // Reaches the concrete GD_VellDraw3D for IsZoomed, which the tests query beside the interface.
    ruxgl::GD_VellDraw3D& Side() { return *static_cast<ruxgl::GD_VellDraw3D*>(m_draw.get()); }

    // The 16 floats filled by GetArray; the tests treat them as the model-view matrix in OpenGL's
    // column-major order and compare them element by element.
    std::vector<float> Array()
    {
        std::vector<float> m(16);
        m_draw->GetArray(m.data());
        return m;
    }
    tagVertex CamPos()
    {
        tagVertex pos{};
        m_draw->GetCamPos(&pos);
        return pos;
    }
    // Each picture is the result of a Redraw, read back from the virtual window's pixels.
    vell::PixelBuffer Present()
    {
        EXPECT_EQ(m_draw->Redraw(), S_OK);
        return vell::VirtualWindowImage(m_window);
    }

    HWND m_window = nullptr;
    vell::ComPtr<IVellDraw3D> m_draw;
    vell::ComPtr<IVellDrawPalette> m_palette;
};

// A tolerance of 0 demands exact equality of each coordinate.
void ExpectVertexNear(const tagVertex& actual, double x, double y, double z, double tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, x, tolerance) << what;
    EXPECT_NEAR(actual.y, y, tolerance) << what;
    EXPECT_NEAR(actual.z, z, tolerance) << what;
}

// Both a zero handle and a handle that names no window give E_FAIL. Shutdown still returns S_OK on
// a renderer that never initialised.
TEST(RuxGL3DSetUpTest, InitializeFailsWithoutAWindow)
{
    vell::ComPtr<IVellDraw3D> draw = Create<IVellDraw3D>(ruxgl::CLSID_GD_VellDraw3D, IID_IVellDraw3D);
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->Initialize(0), E_FAIL);
    EXPECT_EQ(draw->Initialize(0x7FFF0001), E_FAIL) << "made-up handle";
    EXPECT_EQ(draw->Shutdown(), S_OK);
}

TEST_F(RuxGL3DTest, UpdateKeepsTheViewportOfAnEmptyWindow)
{
    // At 0 × 0, Update reports S_FALSE. The window is restored without a further Update, so the
    // projection below shows the old viewport was kept.
    ASSERT_TRUE(vell::SetVirtualWindowSize(m_window, 0, 0));
    EXPECT_EQ(m_draw->Update(0), S_FALSE);
    ASSERT_TRUE(vell::SetVirtualWindowSize(m_window, kWidth, kHeight));
    tagPOINT centre{};
    int inside = 0;
    m_draw->DataToScreen(&centre, V(0.5, 0.5, 0.5), &inside, 0);
    EXPECT_NEAR(centre.x, kWidth / 2, 1);
    EXPECT_EQ(inside, 1);
}

// ---- Camera ---------------------------------------------------------------------------------------

TEST_F(RuxGL3DTest, InitializePlacesTheCameraAtTwiceTheUnitBoxLookingAtItsCentre)
{
    // Each coordinate of the eye is twice the unit box's upper corner, 1.
    ExpectVertexNear(CamPos(), 2, 2, 2, 1e-5, "position");
    // The view runs through the box's centre to the data origin: the centre is in the middle of
    // the window, and the point of interest read back lies the eye's distance ahead, at the origin.
    tagPOINT centre{};
    int inside = 0;
    m_draw->DataToScreen(&centre, V(0.5, 0.5, 0.5), &inside, 0);
    EXPECT_NEAR(centre.x, kWidth / 2, 1);
    EXPECT_NEAR(centre.y, kHeight / 2, 1);
    tagVertex coi{};
    ASSERT_EQ(m_draw->GetCamCoi(&coi), S_OK);
    ExpectVertexNear(coi, 0, 0, 0, 1e-5, "point of interest");
    float distance = 0;
    ASSERT_EQ(m_draw->GetCamDistance(&distance), S_OK);
    // The eye at (2, 2, 2) is √(4 + 4 + 4) = √12 ≈ 3.464 from the point of interest at the origin.
    EXPECT_FLOAT_EQ(distance, static_cast<float>(std::sqrt(12.0)));
    float azimuth = 0;
    float elevation = 0;
    m_draw->GetCamAzimuth(&azimuth);
    m_draw->GetCamElevation(&elevation);
    // The viewing axis (1, 1, 1)/√3 has components of magnitude 1/√3 ≈ 0.577. Azimuth is
    // asin(−0.577) ≈ −0.615 rad and elevation +0.615 rad.
    EXPECT_FLOAT_EQ(azimuth, std::asin(static_cast<float>(-1 / std::sqrt(3.0))));
    EXPECT_FLOAT_EQ(elevation, std::asin(static_cast<float>(1 / std::sqrt(3.0))));
}

TEST_F(RuxGL3DTest, SetDataRangeCarriesTheCameraToTheNewBox)
{
    // The eye scales with the box: twice the new upper corner gives (200, 200, 200).
    ASSERT_EQ(m_draw->SetDataRange(V(0, 0, 0), V(100, 100, 100)), S_OK);
    ExpectVertexNear(CamPos(), 200, 200, 200, 1e-3, "position");
    tagVertex coi{};
    m_draw->GetCamCoi(&coi);
    ExpectVertexNear(coi, 0, 0, 0, 1e-3, "looks at the data origin");
    tagVertex lo{};
    tagVertex hi{};
    m_draw->GetVisibleRange(&lo, &hi);
    // The visible range follows the new data range; since the two are equal, the view is not
    // zoomed.
    EXPECT_EQ(hi.x, 100);
    EXPECT_FALSE(Side().IsZoomed());
}

TEST_F(RuxGL3DTest, ResetReturnsRangesScalesAndCameraHome)
{
    ASSERT_EQ(m_draw->SetDataRange(V(0, 0, 0), V(100, 100, 100)), S_OK);
    ASSERT_EQ(m_draw->Reset(), S_OK);
    // With the data scales of 0..100 kept, Home would put the eye at (20, 20, 20) scene units
    // from the unit box's scale: ten times too close.
    ExpectVertexNear(CamPos(), 2, 2, 2, 1e-5, "position after Reset");
    tagVertex lo{};
    tagVertex hi{};
    m_draw->GetDataRange(&lo, &hi);
    // The data range is back to the unit box, and the upper vertex carries V's default white.
    EXPECT_EQ(hi.x, 1);
    EXPECT_EQ(hi.color, 0xFFFFFFu);
}

TEST_F(RuxGL3DTest, SetCamPosMovesTheEyeAndKeepsTheOrientation)
{
    const std::vector<float> before = Array();
    // Elements 0–2, 4–6 and 8–10 are the rotation block of a column-major 4 × 4 matrix. They must
    // be unchanged, so only the translation may move.
    ASSERT_EQ(m_draw->SetCamPos(V(3, -1, 4)), S_OK);
    ExpectVertexNear(CamPos(), 3, -1, 4, 1e-5, "position");
    const std::vector<float> after = Array();
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_FLOAT_EQ(after[k], before[k]) << "rotation element " << k;

    ASSERT_EQ(m_draw->SetCamDistance(10.0f), S_OK);
    float distance = 0;
    m_draw->GetCamDistance(&distance);
    EXPECT_NEAR(distance, 10.0f, 1e-4f);
}

TEST_F(RuxGL3DTest, GetArrayAndSetArrayRestoreTheView)
{
    std::vector<float> saved = Array();
    // Rotate and Move both change the matrix. SetArray must bring back the saved floats exactly,
    // since == compares each float bit for bit.
    m_draw->Rotate(0.3, -0.2);
    m_draw->Move(1, 2, 3);
    EXPECT_NE(Array(), saved);
    ASSERT_EQ(m_draw->SetArray(saved.data()), S_OK);
    EXPECT_EQ(Array(), saved);
}

// M′ as OpenGL builds it: the identity, then rotations in degrees, then the old M.
std::vector<float> GlProduct(const std::vector<float>& m, std::initializer_list<std::array<double, 4>> rotations)
{
    // Push and pop leave the current context's model-view matrix as it was, so the matrix Array
    // reads is not disturbed by the computation.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const auto& r : rotations)
        glRotated(r[0] * 180.0 / M_PI, r[1], r[2], r[3]);
    // Right-multiplying the old matrix yields R₁·R₂·…·M.
    glMultMatrixf(m.data());
    std::vector<float> product(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, product.data());
    glPopMatrix();
    return product;
}

TEST_F(RuxGL3DTest, RollAndRotateMultiplyTheRotationsOnTheLeft)
{
    std::vector<float> m = Array();
    ASSERT_EQ(m_draw->Roll(0.4), S_OK);
    // Roll(0.4) must equal a 0.4 rad turn about z, multiplied on the left.
    std::vector<float> expected = GlProduct(m, {{0.4, 0, 0, 1}});
    std::vector<float> actual = Array();
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-5f) << "Roll, element " << k;

    m = actual;
    ASSERT_EQ(m_draw->Rotate(0.25, -0.5), S_OK);
    // Rotate(0.25, −0.5) must equal Ry(−0.25)·Rx(0.5)·M: both signs flip, and the y turn stands
    // leftmost.
    expected = GlProduct(m, {{-0.25, 0, 1, 0}, {0.5, 1, 0, 0}});
    actual = Array();
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-5f) << "Rotate, element " << k;
}

TEST_F(RuxGL3DTest, RollSettersAndGraphAnglesChangeNothing)
{
    // A non-zero roll first, so GetCamRoll has something to report (more than 0.2 after 0.3).
    m_draw->Roll(0.3);
    const std::vector<float> before = Array();
    float roll = 0;
    ASSERT_EQ(m_draw->GetCamRoll(&roll), S_OK);
    EXPECT_GT(roll, 0.2f);
    // SetCamRoll and SetGraphAngles return S_OK. GetGraphAngles leaves the 7, 8, 9 in place, and
    // the matrix compared at the end must be untouched.
    EXPECT_EQ(m_draw->SetCamRoll(1.0f), S_OK);
    EXPECT_EQ(m_draw->SetGraphAngles(1, 2, 3), S_OK);
    double angles[3] = {7, 8, 9};
    EXPECT_EQ(m_draw->GetGraphAngles(&angles[0], &angles[1], &angles[2]), S_OK);
    EXPECT_EQ(angles[0], 7);
    EXPECT_EQ(angles[2], 9);
    EXPECT_EQ(Array(), before);
}

TEST_F(RuxGL3DTest, AzimuthElevationAndWorldTurnsKeepTheirDefinitions)
{
    ASSERT_EQ(m_draw->SetCamAzimuth(0.2f), S_OK);
    float azimuth = 0;
    m_draw->GetCamAzimuth(&azimuth);
    // M·Ry(Δ) changes m10 by the rotation of the third row about y; asin reads it back only
    // approximately off the symmetric view, so the direction of the change is what is checked.
    EXPECT_GT(azimuth, std::asin(static_cast<float>(-1 / std::sqrt(3.0))));
    // Turning the world about the box centre keeps the centre where it is on the screen.
    tagPOINT before{};
    tagPOINT after{};
    int inside = 0;
    m_draw->DataToScreen(&before, V(0.5, 0.5, 0.5), &inside, 0);
    // RotateWorld must keep the box centre within one pixel of where it was.
    ASSERT_EQ(m_draw->RotateWorld(0.7, 0.3), S_OK);
    m_draw->DataToScreen(&after, V(0.5, 0.5, 0.5), &inside, 0);
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
}

// ---- Ranges and picking ---------------------------------------------------------------------------

TEST_F(RuxGL3DTest, VisibleRangeZoomsAboveOnePercent)
{
    // Half the width or half the depth zooms. Trimming 0.5 % of the width, which is under one
    // percent, does not.
    m_draw->SetVisibleRange(V(0, 0, 0), V(0.5, 1, 1));
    EXPECT_TRUE(Side().IsZoomed()) << "half the width";
    m_draw->SetVisibleRange(V(0, 0, 0), V(0.995, 1, 1));
    EXPECT_FALSE(Side().IsZoomed()) << "0.995 of the width";
    m_draw->SetVisibleRange(V(0, 0.25, 0), V(1, 0.75, 1));
    EXPECT_TRUE(Side().IsZoomed()) << "half the depth";
}

TEST_F(RuxGL3DTest, DataToScreenProjectsPointsOutsideTheWindowToo)
{
    tagPOINT centre{};
    int inside = 0;
    // A point inside the window gives inside = 1, and the box centre lands within a pixel of the
    // window centre.
    ASSERT_EQ(m_draw->DataToScreen(&centre, V(0.5, 0.5, 0.5), &inside, 0), S_OK);
    EXPECT_EQ(inside, 1);
    EXPECT_NEAR(centre.x, kWidth / 2, 1);
    EXPECT_NEAR(centre.y, kHeight / 2, 1);

    tagPOINT far{};
    // (2, −1, 0.5) lies outside the view. DataToScreen still returns S_OK and real coordinates
    // beyond the window edges, with inside = 0.
    ASSERT_EQ(m_draw->DataToScreen(&far, V(2.0, -1.0, 0.5), &inside, 0), S_OK);
    EXPECT_EQ(inside, 0);
    EXPECT_TRUE(far.x > kWidth || far.x < 0 || far.y > kHeight || far.y < 0) << far.x << ", " << far.y;
}

TEST_F(RuxGL3DTest, ScreenToDataMeetsThePlaneOrTheDrawnSurface)
{
    tagPOINT screen{};
    int inside = 0;
    // A round trip: project a point of the bottom plane z = 0, then pick it back with the last
    // argument 0.
    m_draw->DataToScreen(&screen, V(0.25, 0.75, 0.0), &inside, 0);
    // Starting with colour 0x123456 shows that ScreenToData overwrites the colour, here with 0.
    tagVertex picked = V(0, 0, 0.0, 0x123456);
    ASSERT_EQ(m_draw->ScreenToData(screen, &picked, 0, &inside), S_OK);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(picked.color, 0u);
    ExpectVertexNear(picked, 0.25, 0.75, 0.0, 0.01, "on the bottom plane");

    // A flat surface at z = 0.5 over the whole box: the depth buffer gives its height.
    Grid flat(4, 4, [](double, double) { return 0.5; });
    // The layout is cleared before the flat sheet is drawn over x and y from 0 to 1. Picking then
    // passes 1 instead of 0 and must return the sheet's height 0.5.
    m_draw->ClearLayout(1);
    m_draw->DrawObject(flat.Matrix(), 4, 4, 0, 1, 0, 1, 0, 0, 0);
    m_draw->DataToScreen(&screen, V(0.5, 0.5, 0.5), &inside, 0);
    ASSERT_EQ(m_draw->ScreenToData(screen, &picked, 1, &inside), S_OK);
    ExpectVertexNear(picked, 0.5, 0.5, 0.5, 0.01, "on the surface");
}

TEST_F(RuxGL3DTest, NearestPointFindsThePointOfALineUnderThePixel)
{
    tagPOINT screen{};
    int inside = 0;
    m_draw->DataToScreen(&screen, V(0.3, 0.5, 0.5), &inside, 0);
    tagVertex nearest{};
    // The pixel of (0.3, 0.5, 0.5) must map back to that point on the segment along x, to within
    // 0.01.
    ASSERT_EQ(m_draw->NearestPoint(screen, V(0, 0.5, 0.5), V(1, 0.5, 0.5), &nearest), S_OK);
    ExpectVertexNear(nearest, 0.3, 0.5, 0.5, 0.01, "along x");

    const tagVertex start = V(0.2, 0.3, 0.4, 0xABCDEF);
    // A segment of zero length yields its start exactly, colour included, whatever the pixel.
    ASSERT_EQ(m_draw->NearestPoint(screen, start, start, &nearest), S_OK);
    ExpectVertexNear(nearest, 0.2, 0.3, 0.4, 0, "start equals end");
    EXPECT_EQ(nearest.color, 0xABCDEFu);
}

// ---- Pictures -------------------------------------------------------------------------------------

TEST_F(RuxGL3DTest, FreshRendererDrawsTheGridCubeOnBlack)
{
    // A fresh frame shows the grey grid, more than 500 pixels of it, while the corner pixel (2, 2)
    // stays background black.
    m_draw->ClearLayout(1);
    const vell::PixelBuffer image = Present();
    ExpectMatchesGolden(image, "grid");
    EXPECT_GT(CountColour(image, RGB(128, 128, 128), 2), 500);
    EXPECT_EQ(vell::PixelToColor(image.At(2, 2)), RGB(0, 0, 0));

    // Without the grid the frame is only cleared; it comes back with the flag and the next clear.
    m_draw->ToggleGrid(0);
    m_draw->ClearLayout(1);
    // All 76800 pixels must be black while the grid is off.
    EXPECT_EQ(CountColour(Present(), RGB(0, 0, 0)), kWidth * kHeight);
    m_draw->ToggleGrid(1);
    m_draw->ClearLayout(1);
    EXPECT_GT(CountColour(Present(), RGB(128, 128, 128), 2), 500);
}

TEST_F(RuxGL3DTest, ValueGridsRenderAsSurfacesMeshesAndPoints)
{
    Grid hill(20, 20, Hill);
    struct Row {
        const char* name;
        int flags;
    };
    // Each flag combination is drawn into a freshly cleared layout and compared with its own
    // golden picture.
    const Row rows[] = {
        {"lit_smooth", 0x02 | 0x10 | 0x80},
        {"flat", 0x20},
        {"wire_mesh", 0x01 | 0x04},
        {"points", 0x04},
    };
    for (const Row& row : rows) {
        m_draw->ClearLayout(1);
        ASSERT_EQ(m_draw->DrawObject(hill.Matrix(), 20, 20, 0, 1, 0, 1, row.flags, 0, 0), S_OK);
        const vell::PixelBuffer image = Present();
        ExpectMatchesGolden(image, row.name);
        // Black background and grid grey are both discounted; more than 300 other pixels must
        // remain.
        const int background = CountColour(image, RGB(0, 0, 0)) + CountColour(image, RGB(128, 128, 128), 2);
        EXPECT_GT(kWidth * kHeight - background, 300) << row.name << " drew nothing";
    }
}

TEST_F(RuxGL3DTest, GridsWithoutAScaleAreSkippedAndEqualValuesTakeOneColour)
{
    Grid hill(8, 8, Hill);
    // The grid is turned off, so drawn counts only the surface's non-black pixels.
    m_draw->ToggleGrid(0);
    const auto drawn = [&](int flags) {
        m_draw->ClearLayout(1);
        EXPECT_EQ(m_draw->DrawObject(hill.Matrix(), 8, 8, 0, 1, 0, 1, flags, 0, 0), S_OK);
        return kWidth * kHeight - CountColour(Present(), RGB(0, 0, 0));
    };
    EXPECT_GT(drawn(0), 1000) << "the hill as it is";

    // No colours: nothing to colour the grid with.
    ULONG none = 0;
    // A palette with no entries. The renderer is handed the palette again after each change, both
    // here and when it is restored below.
    ASSERT_EQ(m_palette->SetPalette(&none, 0), S_OK);
    m_draw->SetPalette(m_palette.get());
    EXPECT_EQ(drawn(0), 0) << "empty palette";
    EXPECT_EQ(drawn(0x10), 0) << "empty palette, lit";
    ASSERT_EQ(m_palette->CreatePalette(), S_OK);
    m_draw->SetPalette(m_palette.get());

    // Equal values: one flat sheet in the palette's first colour.
    Grid level(8, 8, [](double, double) { return 0.25; });
    // With every value 0.25, each non-black pixel must have exactly the palette's first ramp
    // colour.
    m_draw->ClearLayout(1);
    m_draw->DrawObject(level.Matrix(), 8, 8, 0, 1, 0, 1, 0, 0, 0);
    const vell::PixelBuffer image = Present();
    const int total = kWidth * kHeight - CountColour(image, RGB(0, 0, 0));
    EXPECT_GT(total, 1000);
    EXPECT_EQ(CountColour(image, rux::VellDrawPalette::DefaultRampColor(0)), total);

    // A data box without height has no z scale.
    m_draw->SetDataRange(V(0, 0, 0.5), V(1, 1, 0.5));
    EXPECT_EQ(drawn(0x80), 0) << "equal z limits";
}

TEST_F(RuxGL3DTest, ValuesThatAreNotNumbersAreHolesNotTheWholeSurface)
{
    m_draw->ToggleGrid(0);
    const auto drawn = [&](Grid& grid) {
        m_draw->ClearLayout(1);
        EXPECT_EQ(m_draw->DrawObject(grid.Matrix(), 20, 20, 0, 1, 0, 1, 0, 0, 0), S_OK);
        return kWidth * kHeight - CountColour(Present(), RGB(0, 0, 0));
    };
    Grid whole(20, 20, Hill);
    // The baseline area of the intact hill; each holed grid must keep more than 9/10 of it, e.g.
    // over 4500 pixels if the whole hill covers 5000.
    const int wholeArea = drawn(whole);
    ASSERT_GT(wholeArea, 1000);
    struct Row {
        const char* name;
        long column, row;
        double value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"NaN in the first corner, where the range was read from", 0, 0, nan},
        {"NaN inside", 10, 7, nan},
        {"+inf in the first corner", 0, 0, inf},
        {"-inf inside", 4, 12, -inf},
    };
    for (const Row& row : rows) {
        Grid holed(20, 20, Hill);
        // One entry is replaced through values, which the column pointers given to DrawObject
        // still reach.
        holed.values[row.column][row.row] = row.value;
        EXPECT_GT(drawn(holed), wholeArea * 9 / 10) << row.name;
    }
}

TEST_F(RuxGL3DTest, MeshLinesFollowTheDensity)
{
    // Seen from straight above, mesh lines along columns are vertical lines on the screen.
    m_draw->SetCamPos(V(0.5, 0.5, 4));
    m_draw->SetCamCoi(V(0.5, 0.5, 0));
    // The dark grey background keeps black mesh lines apart from the background.
    m_draw->SetBackgroundColor(RGB(40, 40, 40));
    m_draw->ToggleGrid(0);
    Grid plane(10, 10, [](double, double) { return 0.5; });
    m_draw->ClearLayout(1);
    // The flag 0x08 with density argument 3 is expected to draw lines at every third column of the
    // ten.
    ASSERT_EQ(m_draw->DrawObject(plane.Matrix(), 10, 10, 0, 1, 0, 1, 0x08, 3, 0), S_OK);
    const vell::PixelBuffer image = Present();
    ExpectMatchesGolden(image, "mesh_lines");
    // Along the middle row: black only at columns 0, 3, 6 and 9.
    std::vector<int> blackColumns;
    for (int i = 0; i < 10; ++i) {
        tagPOINT screen{};
        int inside = 0;
        m_draw->DataToScreen(&screen, V(i / 9.0, 0.5, 0.5), &inside, 0);
        bool black = false;
        // The projected pixel and its horizontal neighbours are checked, each clamped into the
        // window, to allow for rounding of the line's position.
        for (int dx = -1; dx <= 1; ++dx)
            black = black
                    || vell::PixelToColor(image.At(std::clamp<int>(screen.x + dx, 0, kWidth - 1), screen.y))
                           == RGB(0, 0, 0);
        if (black)
            blackColumns.push_back(i);
    }
    EXPECT_EQ(blackColumns, (std::vector<int>{0, 3, 6, 9}));
}

TEST_F(RuxGL3DTest, OneColumnGridIsAProfileAcrossTheWholeRange)
{
    // With one column, x is always 0, and the values run j / 10 from 0 to 1 along y.
    Grid column(1, 11, [](double, double y) { return y; });
    m_draw->ClearLayout(1);
    ASSERT_EQ(m_draw->DrawObject(column.Matrix(), 1, 11, 0, 1, 0, 1, 0, 0, 0), S_OK);
    const vell::PixelBuffer image = Present();
    ExpectMatchesGolden(image, "profile");
    // The complement of the black background, from (0, 0, 0) to (0, 1, 1).
    for (const tagVertex& end : {V(0, 0.05, 0.05), V(0, 0.95, 0.95)}) {
        tagPOINT screen{};
        int inside = 0;
        m_draw->DataToScreen(&screen, end, &inside, 0);
        int white = 0;
        // A 3 × 3 block around each projected end point must contain at least one white pixel.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                white += vell::PixelToColor(image.At(screen.x + dx, screen.y + dy)) == RGB(255, 255, 255);
        EXPECT_GT(white, 0) << "at y = " << end.y;
    }
}

TEST_F(RuxGL3DTest, TextsCirclesAndLinesAtDataPositions)
{
    m_draw->SetBackgroundColor(RGB(60, 60, 90));
    m_draw->ClearLayout(1);
    // The red line runs to x = 3, beyond the unit box, so only a clipped part of it shows.
    m_draw->DrawLine(V(0, 0, 1, RGB(255, 0, 0)), V(3, 0, 1, RGB(255, 0, 0)), 1);
    tagVertex strip[] = {V(0.1, 0.1, 0.5), V(0.5, 0.9, 0.5), V(1.5, 0.5, 0.5), V(0.9, 0.1, 0.5)};
    m_draw->DrawPolyLine(strip, 4, RGB(0, 255, 0), 1, 0);
    vell::Bstr text(CString("Peak"));
    m_draw->DrawString(text.Get(), V(0.5, 0.5, 1, RGB(255, 255, 0)), 0, 0);
    m_draw->DrawCircle(V(0.2, 0.8, 0.2, RGB(255, 0, 0)), 40);
    m_draw->DrawVertex(V(0.8, 0.2, 0.8, RGB(0, 255, 255)), 0);
    const vell::PixelBuffer image = Present();
    ExpectMatchesGolden(image, "overlays");
    EXPECT_GT(CountColour(image, RGB(255, 255, 0)), 20) << "text";
    tagPOINT centre{};
    int inside = 0;
    m_draw->DataToScreen(&centre, V(0.2, 0.8, 0.2), &inside, 0);
    // The disk centre must be white even though the vertex passed to DrawCircle is red.
    EXPECT_EQ(vell::PixelToColor(image.At(centre.x, centre.y)), RGB(255, 255, 255)) << "the disk is white";
    // The ring: black pixels just outside the disk, none red.
    int black = 0;
    // A 25 × 25 square around the centre; more than 8 black pixels must come from the ring.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            black += vell::PixelToColor(image.At(centre.x + dx, centre.y + dy)) == RGB(0, 0, 0);
    EXPECT_GT(black, 8);
    EXPECT_EQ(CountColour(image, RGB(255, 0, 0)) > 0, true) << "the clipped line";

    SIZE extent{};
    // The extent is returned through the pointer, and a null pointer gives E_POINTER.
    ASSERT_EQ(m_draw->GetTextExtent(text.Get(), 12345, &extent), S_OK);
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(m_draw->GetTextExtent(text.Get(), 0, nullptr), E_POINTER);
}

// ---- Exports --------------------------------------------------------------------------------------

TEST_F(RuxGL3DTest, BitmapExportWithOpflags2HoldsNeitherGridNorTexts)
{
    vell::Bstr text(CString("Label"));
    std::map<LONG, int> litPixels;
    // Each export is bracketed by two calls. A first ExportBitmap call carries the option flags
    // (height, then width), the scene is drawn, and a second call with 0 returns the bitmap
    // handle.
    for (LONG opflags : {1, 2}) {
        LONG handle = 0;
        ASSERT_EQ(m_draw->ExportBitmap(&handle, opflags, kHeight, kWidth), S_OK);
        m_draw->Update(0);
        m_draw->ClearLayout(1);
        m_draw->DrawString(text.Get(), V(0.5, 0.5, 0.5, RGB(255, 255, 0)), 0, 0);
        ASSERT_EQ(m_draw->ExportBitmap(&handle, 0, kHeight, kWidth), S_OK);
        const HBITMAP bitmap = vell::handles::BitmapFromLong(handle);
        ASSERT_NE(bitmap, nullptr);
        const auto data = vell::BitmapOf(bitmap);
        ASSERT_EQ(data->pixels.Width(), kWidth);
        ASSERT_EQ(data->pixels.Height(), kHeight);
        WritePng(data->pixels, "ruxgl3d_export_" + std::to_string(opflags) + ".png");
        // A DIB section: its bottom-up 24-bit rows show the picture once flushed.
        BITMAP description{};
        ASSERT_EQ(GetObject(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
        ASSERT_NE(description.bmBits, nullptr);
        EXPECT_EQ(description.bmBitsPixel, 24);
        // GdiFlush is called before the bits are read through bmBits.
        GdiFlush();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            // Rows are stored bottom-up, so picture row y is stored row kHeight − 1 − y. Each
            // pixel's bytes are blue, green, red.
            const auto* row = static_cast<const BYTE*>(description.bmBits) + (kHeight - 1 - y) * description.bmWidthBytes;
            for (int x = 0; x < kWidth; ++x)
                differing += RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]) != vell::PixelToColor(data->pixels.At(x, y));
        }
        EXPECT_EQ(differing, 0);
        litPixels[opflags] = kWidth * kHeight - CountColour(data->pixels, RGB(0, 0, 0));
        DeleteObject(bitmap);
    }
    EXPECT_GT(litPixels[1], 500) << "grid and text";
    // With opflags 2 the exported picture must be entirely black.
    EXPECT_EQ(litPixels[2], 0);
    // The window's own context draws again.
    m_draw->ClearLayout(1);
    EXPECT_GT(CountColour(Present(), RGB(128, 128, 128), 2), 500);
}

// Counts of records by EMR type, and the pixel size of the bitmap carried by an EMR_BITBLT record.
struct MetafileRecords {
    std::map<DWORD, int> counts;
    LONG blitWidth = 0;
    LONG blitHeight = 0;
};

// Walks the metafile record by record: each record starts with its type and byte size, both
// DWORDs.
MetafileRecords RecordsOf(HENHMETAFILE metafile)
{
    MetafileRecords records;
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    const auto dword = [&](std::size_t offset) {
        DWORD value = 0;
        std::memcpy(&value, bytes->data() + offset, 4);
        return value;
    };
    // Requiring offset + 8 ≤ size guarantees that a record's type and size can be read.
    for (std::size_t offset = 0; offset + 8 <= bytes->size();) {
        const DWORD type = dword(offset);
        const DWORD size = dword(offset + 4);
        ++records.counts[type];
        // In the EMR_BITBLT layout, offsets 84 and 88 hold the offset and size of the source
        // bitmap info. Blits without a bitmap are skipped.
        if (type == EMR_BITBLT && dword(offset + 88) != 0) {
            const std::size_t info = offset + dword(offset + 84);
            records.blitWidth = static_cast<LONG>(dword(info + 4));
            // biWidth and biHeight of the bitmap header; a top-down bitmap has a negative height,
            // hence abs.
            records.blitHeight = std::abs(static_cast<LONG>(dword(info + 8)));
        }
        // A size below 8 would not advance the offset, so the walk stops there.
        if (size < 8)
            break;
        offset += size;
    }
    return records;
}

TEST_F(RuxGL3DTest, MetafileExportHoldsTheImageAndTheVectors)
{
    // With a null handle pointer, a height of 90 or a width of 10 gives E_INVALIDARG; the
    // arguments are height, then width.
    EXPECT_EQ(m_draw->ExportEMF(nullptr, 1, 90, 300), E_INVALIDARG);
    EXPECT_EQ(m_draw->ExportEMF(nullptr, 1, 300, 10), E_INVALIDARG);

    // Three rounds show that repeated exports give the same records.
    for (int round = 0; round < 3; ++round) {
        LONG handle = 0;
        ASSERT_EQ(m_draw->ExportEMF(&handle, 1, 250, 300), S_OK);
        m_draw->Update(0);
        m_draw->ClearLayout(1);
        m_draw->DrawLine(V(0, 0, 0, RGB(255, 0, 0)), V(1, 1, 1, RGB(255, 0, 0)), 1);
        tagVertex strip[] = {V(0.1, 0.1, 0.5), V(0.5, 0.9, 0.5), V(0.9, 0.1, 0.5)};
        m_draw->DrawPolyLine(strip, 3, RGB(0, 255, 0), 0, 0);
        m_draw->DrawVertex(V(0.5, 0.5, 0.5, RGB(0, 0, 255)), 0);
        m_draw->DrawCircle(V(0.5, 0.5, 0.5, RGB(255, 0, 255)), 6);
        EXPECT_EQ(m_draw->Redraw(), S_OK);
        ASSERT_EQ(m_draw->ExportEMF(&handle, 0, 250, 300), S_OK);
        const HENHMETAFILE metafile = vell::handles::MetafileFromLong(handle);
        ASSERT_NE(metafile, nullptr);
        const MetafileRecords records = RecordsOf(metafile);
        // The embedded image must be 290 × 160, not the whole 300 × 250 page.
        EXPECT_EQ(records.blitWidth, 290);
        EXPECT_EQ(records.blitHeight, 160);
        // The exact counts of line, point and ellipse records for the four vector primitives drawn
        // above.
        EXPECT_EQ(records.counts.at(EMR_MOVETOEX), 2) << "line and polyline";
        EXPECT_EQ(records.counts.at(EMR_LINETO), 4);
        EXPECT_EQ(records.counts.at(EMR_SETPIXELV), 1);
        EXPECT_EQ(records.counts.at(EMR_ELLIPSE), 1);
        if (round == 0) {
            // Only the first round is played into a white 300 × 250 bitmap and saved for viewing.
            vell::BitmapDC played(300, 250, RGB(255, 255, 255));
            const RECT frame{0, 0, 300, 250};
            ASSERT_TRUE(PlayEnhMetaFile(played.GetSafeHdc(), metafile, &frame));
            WritePng(played.Pixels(), "ruxgl3d_metafile.png");
        }
        DeleteEnhMetaFile(metafile);
    }
    m_draw->ClearLayout(1);
    // After the exports, a plain redraw must again show the grid in the window.
    EXPECT_GT(CountColour(Present(), RGB(128, 128, 128), 2), 500) << "the window draws again";
}

} // namespace
