// Two markers and a region over a colour map, drawn by each engine the control runs (created by
// class id from its registered server) on a virtual window: the markers' crosses, lines, texts and
// their icons beside the colour bar, the region's fill and its z mark; and every kind of scene object
// over the surface in 3D. The pictures are written as screenshots into the working directory.
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Region.h"
#include "trivista/CGD_Tracer.h"
#include "trivista/tests/EngineScene.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/SceneFixture.h"

#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "testsupport/ScopedRegistry.h"

#include <cmath>
#include <string>

namespace trivista {

using namespace trivista_test;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr COLORREF kWhite = 0x00FFFFFF;

struct Engine {
    const char* name;
    const char* classId;
};

// The engine with one window for its 2D side, started before the test's own registry replaces the
// program's, where the engine's server is registered.
struct StartedScene : EngineScene {
    explicit StartedScene(const char* classId)
    {
        Start(classId);
        window = NewWindow(kWidth, kHeight);
    }
    HWND window = nullptr;
};

class MarkerRegionScreenshotTest : public ::testing::TestWithParam<Engine> {
protected:
    MarkerRegionScreenshotTest()
    {
        host = std::make_unique<RecordingHost>(log, scene.entry.get(), &list);
        host->objects = &manager;
        host->info = &info;
        host->view2D = window;
        info.SetHost(host.get());
        palette.SetHost(host.get());
        palette.SetStandardPalette(0);
        host->data[0] = tagVertex{0, 0, 0, 0};
        host->data[1] = tagVertex{39, 29, 16, 0};
        host->visible[0] = host->data[0];
        host->visible[1] = host->data[1];
    }
    ~MarkerRegionScreenshotTest() override
    {
        manager.RemoveAll();
        list.RemoveAll();
    }

    void SetUp() override { ASSERT_TRUE(scene.side2D && scene.side3D) << GetParam().name << " did not start"; }

    // Two hills as the control draws them in the 2D view: margins, white background, the grid's range.
    void DrawColourMap()
    {
        IVellDraw2D& side = *scene.side2D;
        ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(window)), S_OK);
        side.SetClippingRect({70, 40, 130, 60});
        side.Update(0);
        side.SetBackgroundColor(kWhite);
        side.SetDataRange(host->data[0], host->data[1]);
        list.Rebind(scene.entry.get(), host.get());
        set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        side.ClearLayout();
        set->Render(TRUE);
        // The bar's numbers and the marks on it follow the surface's own z range, as in the control.
        tagVertex low{};
        tagVertex high{};
        ASSERT_EQ(side.GetDataRange(&low, &high), S_OK);
        host->data[0].z = low.z;
        host->data[1].z = high.z;
    }

    // The colour bar's row of a value.
    int RowOf(double z) const
    {
        const double low = host->data[0].z;
        const double high = host->data[1].z;
        return bar.top + static_cast<int>((high - z) / (high - low) * (bar.bottom - bar.top));
    }

    // The region from (3, 18) to (15, 26) over z 3..8, placed.
    void AddRegion(COLORREF colour)
    {
        auto* region = new CGD_Region;
        manager.AddObject(region, FALSE);
        region->SetPosition(3, 18, 0);
        region->m_x2 = 15;
        region->m_y2 = 26;
        region->m_z = 8;
        region->m_z2 = 3;
        region->m_Color = colour;
        region->SetInfoWindow(&info);
        region->FinishPlacement();
    }

    // A marker with the next letter, to be placed.
    CGD_Marker* AddMarker(double x, double y, double z, COLORREF colour)
    {
        auto* marker = new CGD_Marker;
        manager.AddObject(marker, FALSE);
        marker->SetPosition(x, y, z);
        marker->SetLetter(NextMarkerLetter());
        marker->m_Color = colour;
        marker->SetInfoWindow(&info);
        return marker;
    }

    Log log;
    StartedScene scene{GetParam().classId};
    HWND window = scene.window;
    DataObject data{40, 30, [](int ix, int iy) {
                        const double a = std::hypot(ix - 12.0, iy - 10.0) / 8.0;
                        const double b = std::hypot(ix - 28.0, iy - 20.0) / 6.0;
                        return 10.0 * std::exp(-a * a) + 6.0 * std::exp(-b * b);
                    }};
    // The axes read their settings from a registry of the test's own.
    vell::test::ScopedRegistry registry{"trivista-marker-registry"};
    CGD_GraphObjectList list;
    CGD_GraphObject* set = nullptr;
    std::unique_ptr<RecordingHost> host;
    CUIW_InfoWnd info;
    CGD_Palette palette;
    // The colour bar right of the plot.
    RECT bar{700, 40, 720, 430};
    CGD_ObjectManager manager;
};

TEST_P(MarkerRegionScreenshotTest, TwoMarkersWithTheirIconsAndARegionIn2D)
{
    ASSERT_NO_FATAL_FAILURE(DrawColourMap());
    ResetMarkerLetters();
    manager.Rebind(host.get(), scene.entry.get(), &bar, &palette);

    AddRegion(RGB(255, 255, 0));
    AddMarker(12, 10, 10, RGB(255, 255, 255))->FinishPlacement();
    CGD_Marker* second = AddMarker(28, 20, 5, RGB(255, 0, 255));
    second->SetName("Dip");
    second->m_bDrawLines = FALSE;
    second->FinishPlacement();

    manager.DrawAll();
    // The icons are built at the first draw and drawn again with their letters embossed.
    scene.side2D->ClearLayout();
    set->Render(TRUE);
    manager.DrawAll();
    ASSERT_EQ(scene.side2D->Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(window);
    WritePicture(image, std::string("trivista_markers_region_2d_") + GetParam().name + ".png");

    // Each icon lies right of the bar at its value's height: the ring differs from the background.
    for (const double z : {10.0, 5.0}) {
        const int row = RowOf(z);
        int marked = 0;
        for (int x = bar.right + 1; x < bar.right + 17; ++x) {
            for (int y = row - 8; y < row + 8; ++y)
                marked += ColourAt(image, {x, y}) != kWhite ? 1 : 0;
        }
        EXPECT_GT(marked, 40) << "icon at z " << z;
    }
    // The region's z mark: its upper tick at z 8 in the region's colour.
    const int tick = RowOf(8);
    int yellow = 0;
    for (int x = bar.right + 2; x <= bar.right + 12; ++x) {
        for (int y = tick - 1; y <= tick + 1; ++y)
            yellow += ColourAt(image, {x, y}) == RGB(255, 255, 0) ? 1 : 0;
    }
    EXPECT_GT(yellow, 5);
    // The first marker's white cross lines run through the plot.
    POINT at{};
    int inRange = 0;
    scene.side2D->DataToScreen(&at, tagVertex{12, 10, 10, 0}, &inRange);
    int white = 0;
    for (int x = 80; x < 660; ++x)
        white += ColourAt(image, {x, at.y}) == kWhite ? 1 : 0;
    EXPECT_GT(white, 400);
}

TEST_P(MarkerRegionScreenshotTest, EveryKindOfSceneObjectOverTheSurfaceIn3D)
{
    IVellDraw3D& side = *scene.side3D;
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(window)), S_OK);
    side.SetBackgroundColor(kWhite);
    host->view3D = 1;
    host->data[1].z = 10;
    host->visible[1].z = 10;
    side.SetDataRange(host->data[0], host->data[1]);
    side.ClearLayout(1);
    // The data set shows itself on both sides.
    ASSERT_EQ(scene.side2D->Initialize(vell::handles::HandleToLong(scene.NewWindow(kWidth, kHeight))), S_OK);
    list.Rebind(scene.entry.get(), host.get());
    set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    ResetMarkerLetters();
    manager.Rebind(host.get(), scene.entry.get(), &bar, &palette);
    set->Render(TRUE);
    const vell::PixelBuffer surface = (side.Redraw(), vell::VirtualWindowImage(window));

    AddRegion(RGB(0, 160, 0));
    AddMarker(12, 10, 10, RGB(255, 0, 255))->FinishPlacement();
    auto* label = new CGD_Label;
    manager.AddObject(label, FALSE);
    label->SetName("Second hill");
    label->m_Color = RGB(0, 0, 192);
    label->SetPosition(28, 20, 6);
    label->m_TextX = 28;
    label->m_TextY = 20;
    label->m_TextZ = 10;
    label->FinishPlacement();
    auto* tracer = new CGD_Tracer;
    tracer->m_pGraphObjectList = &list;
    tracer->SetInfoWindow(&info);
    manager.AddObject(tracer, FALSE);
    tracer->SetPosition(30, 8, 0);

    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(window);
    WritePicture(image, std::string("trivista_scene_objects_3d_") + GetParam().name + ".png");
    int magenta = 0;
    int changed = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const COLORREF colour = ColourAt(image, {x, y});
            magenta += colour == RGB(255, 0, 255) ? 1 : 0;
            changed += colour != ColourAt(surface, {x, y}) ? 1 : 0;
        }
    }
    EXPECT_GT(magenta, 20) << "the marker";
    EXPECT_GT(changed, 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, MarkerRegionScreenshotTest,
                         ::testing::Values(Engine{"RuxGL", kRuxGL}, Engine{"Drawlet", kDrawlet}),
                         [](const ::testing::TestParamInfo<Engine>& info) { return std::string(info.param.name); });

} // namespace

} // namespace trivista
