// The axes drawn by RuxGL, created by class id from its registered server, on Mesa's software
// rasteriser: a colour map with both axes, grid lines, numbers, names and the palette bar in 2D, and
// the three axes in 3D. The pictures are written as screenshots into the working directory.
#include "trivista/CGD_Axis.h"
#include "trivista/CGD_Label.h"
#include "trivista/tests/EngineScene.h"
#include "trivista/tests/SceneFixture.h"

#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "testsupport/ScopedRegistry.h"

#include <cmath>

namespace trivista {

using namespace trivista_test;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;

// RuxGL with one window for both of its sides.
struct RuxGLScene : EngineScene {
    RuxGLScene()
    {
        Start(kRuxGL);
        window = NewWindow(kWidth, kHeight);
    }
    HWND window = nullptr;
};

class AxisScreenshotTest : public ::testing::Test {
protected:
    AxisScreenshotTest() : host(log, gl.entry.get(), &list)
    {
        host.objects = &manager;
        host.info = &info;
        host.view2D = gl.window;
        info.SetHost(&host);
        palette.SetHost(&host);
        palette.SetStandardPalette(0);
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{10, 8, 100, 0};
        host.visible[0] = host.data[0];
        host.visible[1] = host.data[1];
    }
    ~AxisScreenshotTest() override { manager.RemoveAll(); }

    void SetUp() override { ASSERT_TRUE(gl.side2D && gl.side3D) << "RuxGL did not start"; }

    Log log;
    // Created from the program's registry, where the engine's server is registered.
    RuxGLScene gl;
    // The axes read their settings from a registry of the test's own.
    vell::test::ScopedRegistry registry{"trivista-gl-registry"};
    CGD_GraphObjectList list;
    RecordingHost host;
    CUIW_InfoWnd info;
    CGD_Palette palette;
    // The palette bar right of the plot.
    RECT bar{700, 40, 720, 430};
    CGD_ObjectManager manager;
};

// The colour map of the 2D pictures, on the 2D side bound to the window.
void DrawColourMap(IVellDraw2D& side, HWND window)
{
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(window)), S_OK);
    side.SetClippingRect({70, 40, 130, 60});
    side.Update(0);
    side.SetBackgroundColor(0x00FFFFFF);
    const int columns = 40;
    const int rows = 32;
    std::vector<double> matrix(columns * rows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double x = 10.0 * c / (columns - 1);
            const double y = 8.0 * r / (rows - 1);
            matrix[c * rows + r] = 50 + 45 * std::sin(x * 0.7) * std::cos(y * 0.6);
        }
    }
    side.SetDataRange(tagVertex{0, 0, 0, 0}, tagVertex{10, 8, 100, 0});
    ASSERT_EQ(side.CreateSurface(matrix.data(), {8.0, 0.0, 0.0, 10.0}, 0.0, 100.0, rows, columns, nullptr, 0), S_OK);
    side.ClearLayout();
}

TEST_F(AxisScreenshotTest, ALabelWithItsLeaderAnchorAndBase10CoordinatesIn2D)
{
    DrawColourMap(*gl.side2D, gl.window);
    manager.Rebind(&host, gl.entry.get(), &bar, &palette);
    auto* label = new CGD_Label;
    manager.AddObject(label, FALSE);
    label->SetName("Peak");
    label->m_Color = 0;
    label->m_nStyle = 3;
    label->SetPosition(2.5, 4, 2500);
    label->m_TextX = 4;
    label->m_TextY = 6.5;
    label->FinishPlacement();
    manager.DrawAll();
    ASSERT_EQ(gl.side2D->Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(gl.window);
    WritePicture(image, "trivista_label_2d.png");
    EXPECT_EQ(std::string(label->GetDisplayText()), "Peak (2.500x10 0.0, 4.000x10 0.0, 2.500x10 3.0)");
    // The label's text box holds black glyphs.
    int dark = 0;
    for (int x = label->m_TextRect.left; x < label->m_TextRect.right; ++x) {
        for (int y = label->m_TextRect.top; y < label->m_TextRect.bottom; ++y)
            dark += ColourAt(image, {x, y}) == 0 ? 1 : 0;
    }
    EXPECT_GT(dark, 30);
}

TEST_F(AxisScreenshotTest, ALabelIn3D)
{
    IVellDraw3D& side = *gl.side3D;
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(gl.window)), S_OK);
    side.SetBackgroundColor(0x00FFFFFF);
    host.data[1].z = 1;
    host.visible[1].z = 1;
    side.SetDataRange(host.data[0], host.data[1]);
    side.Reset();
    side.SetVisibleRange(host.visible[0], host.visible[1]);
    side.ClearLayout(1);
    host.view3D = 1;
    manager.Rebind(&host, gl.entry.get(), &bar, &palette);
    auto* label = new CGD_Label;
    manager.AddObject(label, FALSE);
    label->SetName("Peak");
    label->m_Color = 0x000000C0;
    label->SetPosition(5, 4, 0.5);
    label->m_TextX = 5;
    label->m_TextY = 4;
    label->m_TextZ = 1;
    label->FinishPlacement();
    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(gl.window);
    WritePicture(image, "trivista_label_3d.png");
    EXPECT_GT(CountNot(image, 0x00FFFFFF), 1000);
}

TEST_F(AxisScreenshotTest, AColourMapWithBothAxesGridNumbersNamesAndThePaletteBar)
{
    IVellDraw2D& side = *gl.side2D;
    DrawColourMap(side, gl.window);

    manager.Rebind(&host, gl.entry.get(), &bar, &palette);
    auto* x = static_cast<CGD_Axis*>(manager.FindObject("CGD_Axis"));
    auto* y = static_cast<CGD_Axis*>(manager.FindNextObject("CGD_Axis", x));
    x->SetName("Time");
    y->SetName("Depth");
    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(gl.window);
    WritePicture(image, "trivista_axes_2d.png");

    // The strip shows the highest colour (red) at the top and the lowest (blue) at the bottom.
    const ULONG top = ColourAt(image, {712, 45});
    const ULONG bottom = ColourAt(image, {712, 426});
    EXPECT_GT(GetRValue(top), 200) << std::hex << top;
    EXPECT_LT(GetBValue(top), 50) << std::hex << top;
    EXPECT_GT(GetBValue(bottom), 200) << std::hex << bottom;
    EXPECT_LT(GetRValue(bottom), 50) << std::hex << bottom;
    // The frame's left edge is black, a pixel either way.
    bool frame = false;
    for (int x = 704; x <= 706; ++x)
        frame = frame || ColourAt(image, {x, 200}) == 0;
    EXPECT_TRUE(frame);
    EXPECT_GT(CountNot(image, 0x00FFFFFF), 100000);
}

TEST_F(AxisScreenshotTest, TheThreeAxesIn3D)
{
    IVellDraw3D& side = *gl.side3D;
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(gl.window)), S_OK);
    side.SetBackgroundColor(0x00FFFFFF);
    // The 3D side scales z by its data range only; the visible range sets x and y.
    host.data[1].z = 1;
    host.visible[1].z = 1;
    side.SetDataRange(host.data[0], host.data[1]);
    side.Reset();
    side.SetVisibleRange(host.visible[0], host.visible[1]);
    side.ClearLayout(1);
    host.view3D = 1;
    manager.Rebind(&host, gl.entry.get(), &bar, &palette);
    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(gl.window);
    WritePicture(image, "trivista_axes_3d.png");
    EXPECT_GT(CountNot(image, 0x00FFFFFF), 1000);
}

} // namespace

} // namespace trivista
