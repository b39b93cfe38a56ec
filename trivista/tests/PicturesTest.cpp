// A data set drawn by the engines the control runs, created by class id from their registered
// servers on virtual windows: RuxGL's colour map with contours and mesh in 2D and its grid in 3D,
// and the data editor's cell marking on Drawlet's surface, probed pixel by pixel.
#include "trivista/tests/EngineScene.h"
#include "trivista/tests/RecordingHost.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/com/Com.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>

namespace trivista {

using namespace trivista_test;

namespace {

constexpr ULONG kWhite = 0x00FFFFFF;

// A 40 x 30 grid of two overlapping hills.
SAFEARRAY* Hills(int nX, int nY)
{
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(nY), 0}, {static_cast<ULONG>(nX), 0}};
    SAFEARRAY* grid = SafeArrayCreate(VT_R8, 2, bounds);
    auto* values = static_cast<double*>(grid->pvData);
    for (int ix = 0; ix < nX; ++ix) {
        for (int iy = 0; iy < nY; ++iy) {
            const double a = std::hypot(ix - 12.0, iy - 10.0) / 8.0;
            const double b = std::hypot(ix - 28.0, iy - 20.0) / 6.0;
            values[static_cast<std::size_t>(ix) * nY + iy] = 10.0 * std::exp(-a * a) + 6.0 * std::exp(-b * b);
        }
    }
    return grid;
}

SAFEARRAY* Ticks(int n)
{
    SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(n));
    for (int i = 0; i < n; ++i)
        static_cast<double*>(ticks->pvData)[i] = i;
    return ticks;
}

// One engine created by class id, its sides on virtual windows, and a data-set list bound to it.
class EngineFixture : public ::testing::Test {
protected:
    void Start(const char* classId)
    {
        ASSERT_NO_FATAL_FAILURE(scene.Start(classId));
        entry = scene.entry.get();
        side2D = scene.side2D.get();
        side3D = scene.side3D.get();
        window2D = scene.NewWindow(480, 360);
        window3D = scene.NewWindow(480, 360);
        ASSERT_EQ(side2D->Initialize(vell::handles::HandleToLong(window2D)), S_OK);
        ASSERT_EQ(side3D->Initialize(vell::handles::HandleToLong(window3D)), S_OK);
        host = std::make_unique<RecordingHost>(log, entry, &list);
        list.Rebind(entry, host.get());

        ASSERT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                   data.ReleaseAndGetVoidAddressOf()),
                  S_OK);
        SAFEARRAY* grid = Hills(40, 30);
        SAFEARRAY* tx = Ticks(40);
        SAFEARRAY* ty = Ticks(30);
        ASSERT_EQ(data->putref_TicksX(tx), S_OK);
        ASSERT_EQ(data->putref_TicksY(ty), S_OK);
        ASSERT_EQ(data->putref_Data(grid), S_OK);
        SafeArrayDestroy(grid);
        SafeArrayDestroy(tx);
        SafeArrayDestroy(ty);
    }
    // The 2D view as the control lays it out: margins, white background, the grid's range.
    void Lay2D()
    {
        side2D->SetClippingRect({40, 20, 20, 40});
        side2D->Update(0);
        side2D->SetBackgroundColor(kWhite);
        side2D->SetDataRange(tagVertex{0, 0, 0, 0}, tagVertex{39, 29, 16, 0});
    }
    void TearDown() override
    {
        list.RemoveAll();
        data.Reset();
    }
    void ExpectPicture(const vell::PixelBuffer& frame, const char* name)
    {
        const auto result = vell::test::CheckScreenshot(ToImage(frame), QString::fromUtf8(vell::test::paths::TrivistaScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), name, {16, 400});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    Log log;
    EngineScene scene;
    // The scene's engine, sides and windows, which it shuts down and destroys after the list.
    IVellDraw* entry = nullptr;
    IVellDraw2D* side2D = nullptr;
    IVellDraw3D* side3D = nullptr;
    HWND window2D = nullptr;
    HWND window3D = nullptr;
    CGD_GraphObjectList list;
    std::unique_ptr<RecordingHost> host;
    vell::ComPtr<ITrivistaDataObject> data;
};

using RuxGLPictureTest = EngineFixture;

TEST_F(RuxGLPictureTest, TheColourMapWithContoursAndMeshIn2D)
{
    Start(kRuxGL);
    Lay2D();
    CGD_GraphObject* set = list.Add(data.get());
    ASSERT_NE(set, nullptr);
    set->m_nContourLevels = 6;
    set->m_bMeshLines = 1;
    set->m_nMeshDensityX = 5;
    set->m_nMeshDensityY = 5;
    side2D->ClearLayout();
    set->Render(TRUE);
    set->DrawContours(0);
    const vell::PixelBuffer frame = (side2D->Redraw(), vell::VirtualWindowImage(window2D));
    ExpectPicture(frame, "ruxgl-set-2d");

    // The higher hill's top shows the ramp's upper end, a far corner its lower end.
    POINT top{};
    POINT low{};
    int inRange = 0;
    side2D->DataToScreen(&top, tagVertex{12.3, 10.3, 0, 0}, &inRange);
    side2D->DataToScreen(&low, tagVertex{38.5, 1.5, 0, 0}, &inRange);
    const COLORREF peak = ColourAt(frame, top);
    const COLORREF valley = ColourAt(frame, low);
    EXPECT_GT(GetRValue(peak), GetBValue(peak));
    EXPECT_GT(GetBValue(valley), GetRValue(valley));
}

TEST_F(RuxGLPictureTest, TheGridIn3D)
{
    Start(kRuxGL);
    host->view3D = 1;
    side3D->SetBackgroundColor(kWhite);
    side3D->SetDataRange(tagVertex{0, 0, 0, 0}, tagVertex{39, 29, 16, 0});
    CGD_GraphObject* set = list.Add(data.get());
    ASSERT_NE(set, nullptr);
    set->m_bMeshLines = 1;
    set->m_nMeshDensityX = 4;
    set->m_nMeshDensityY = 4;
    set->Render(TRUE);
    const vell::PixelBuffer frame = (side3D->Redraw(), vell::VirtualWindowImage(window3D));
    ExpectPicture(frame, "ruxgl-set-3d");
    // The grid covers a good part of the view, in more than one colour of the ramp.
    const vell::Pixel background = frame.At(0, 0);
    int drawn = 0;
    for (const vell::Pixel pixel : frame.Pixels())
        drawn += pixel != background;
    EXPECT_GT(drawn, 480 * 360 / 10);
    EXPECT_NE(frame.At(240, 150), background);
}

using DrawletMarkingTest = EngineFixture;

TEST_F(DrawletMarkingTest, OnlyTheLastMarkedCellIsColouredAndUnmarkingRestoresIt)
{
    Start(kDrawlet);
    Lay2D();
    CGD_GraphObject* set = list.Add(data.get());
    ASSERT_NE(set, nullptr);
    host->view3D = 0;
    // Flat cells: each shows its surface pixel alone.
    set->SetShadingMode(FALSE);
    side2D->ClearLayout();
    set->Render(TRUE);
    // What the control's full redraw does after the marking asked for it.
    const auto frame = [&] {
        side2D->ClearLayout();
        set->Render(TRUE);
        side2D->Redraw();
        return vell::VirtualWindowImage(window2D);
    };
    // The centre of the cell of ticks (x, y): cells are centred on their ticks.
    const auto pixelOf = [&](double x, double y) {
        POINT p{};
        int inRange = 0;
        side2D->DataToScreen(&p, tagVertex{x, y, 0, 0}, &inRange);
        return p;
    };
    const POINT a = pixelOf(5, 5);
    const POINT b = pixelOf(20, 15);
    const vell::PixelBuffer before = frame();
    const COLORREF colourA = ColourAt(before, a);
    const COLORREF colourB = ColourAt(before, b);
    constexpr COLORREF kMark = 0x00FF00FF;
    ASSERT_NE(colourA, kMark);

    set->MarkCell(5, 5, kMark);
    EXPECT_EQ(ColourAt(frame(), a), kMark);
    set->MarkCell(20, 15, kMark);
    const vell::PixelBuffer second = frame();
    EXPECT_EQ(ColourAt(second, a), colourA);
    EXPECT_EQ(ColourAt(second, b), kMark);
    set->UnmarkCell();
    EXPECT_EQ(ColourAt(frame(), b), colourB);

    // A previewed value colours the marked cell in the value's colour until it is unmarked.
    set->MarkCell(5, 5, kMark);
    set->SetValueAt(5, 5, 16.0, FALSE);
    const COLORREF preview = ColourAt(frame(), a);
    EXPECT_NE(preview, kMark);
    set->UnmarkCell();
    EXPECT_EQ(ColourAt(frame(), a), preview);
}

} // namespace

} // namespace trivista
