// The 3D behaviours both back ends share, run against RuxGL (Mesa's llvmpipe) and Drawlet (software
// Direct3D) from one table: where a data point is drawn, DataToScreen reports it, whatever zoom,
// range or value grid came before; and no call leaves a non-finite number in the camera.
#include "RUX/Drawlet/DrawletServer.h"
#include "RUX/Drawlet/GD_VellDraw3D.h"
#include "RUX/RuxGL/GD_VellDraw3D.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "RUX/tests/PngFrames.h"
#include "RUX/tests/SideOnWindow.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vell::test::paths {
const char* GoldenDir();
}

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr ULONG kMarker = 0x0000FF00;
constexpr ULONG kPoint = 0x00FF00FF;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using BackEnd = BackEndOf<IVellDraw3D>;

const BackEnd kRuxGL{"RuxGL", [](vell::ServerModule& m) -> IVellDraw3D* { return new ruxgl::GD_VellDraw3D(m); },
                     [](vell::ServerModule& m) -> IVellDrawPalette* { return new ruxgl::GD_OpenGLPalette(m); }};
const BackEnd kDrawlet{"Drawlet",
                       [](vell::ServerModule& m) -> IVellDraw3D* { return new drawlet::GD_VellDraw3D(m); },
                       [](vell::ServerModule& m) -> IVellDrawPalette* {
                           return new drawlet::GD_DirectDrawPalette(m);
                       }};

// Blues without green, so that nothing of a value grid passes for a marker.
std::vector<ULONG> Blues()
{
    std::vector<ULONG> colours;
    for (ULONG i = 0; i < 64; ++i)
        colours.push_back((64 + 3 * i) << 16 | (i * 2));
    return colours;
}

// A 3D side of the back end on a virtual window of its own, with a palette of blues.
class View : public SideOnWindow<IVellDraw3D> {
public:
    explicit View(const BackEnd& backEnd, int width = kWidth, int height = kHeight)
        : SideOnWindow(backEnd, width, height)
    {
        std::vector<ULONG> colours = Blues();
        palette->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
        initialized = side->Initialize(vell::handles::HandleToLong(window));
        side->SetPalette(palette.get());
        side->Update(0);
    }
    POINT Screen(const tagVertex& point) const
    {
        tagPOINT screen{};
        int inside = 0;
        side->DataToScreen(&screen, point, &inside, 0);
        return screen;
    }
    tagVertex CameraPosition() const
    {
        tagVertex position{};
        side->GetCamPos(&position);
        return position;
    }

    HRESULT initialized = E_FAIL;
};

// The middle of the box around the pixels of a colour (window pixel coordinates), which a pixel
// or two hidden behind a grid line does not move; nothing when no pixel has the colour.
std::optional<std::pair<double, double>> Centre(const vell::PixelBuffer& frame, ULONG colour)
{
    int left = frame.Width();
    int top = frame.Height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            if (ColorAt(frame, x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return std::pair{(left + right + 1) / 2.0, (top + bottom + 1) / 2.0};
}

// A smooth hill below 0.8 on an n x n grid of columns.
struct Hill {
    explicit Hill(int n) : values(n, std::vector<double>(n))
    {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double x = static_cast<double>(i) / (n - 1) - 0.5;
                const double y = static_cast<double>(j) / (n - 1) - 0.5;
                values[i][j] = 0.1 + 0.7 * std::exp(-8 * (x * x + y * y));
            }
            columns.push_back(values[i].data());
        }
    }
    std::vector<std::vector<double>> values;
    std::vector<double*> columns;
};

bool IsFinite(const tagVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

tagVertex V(double x, double y, double z, ULONG colour = 0)
{
    return {x, y, z, colour};
}

class Shared3DTest : public ::testing::TestWithParam<const BackEnd*> {};

// Both engines through one lens and one up rule; on a square window they scale the view alike.
constexpr rux::space::Lens kCommonLens{0.7, 0.5, 100};
constexpr rux::space::UpRule kCommonUpRule{0.01, 0.999};
const BackEnd kRuxGLCommonLens{"RuxGL",
                               [](vell::ServerModule& m) -> IVellDraw3D* {
                                   return new ruxgl::GD_VellDraw3D(m, kCommonLens, kCommonUpRule);
                               },
                               kRuxGL.makePalette};
const BackEnd kDrawletCommonLens{"Drawlet",
                                 [](vell::ServerModule& m) -> IVellDraw3D* {
                                     return new drawlet::GD_VellDraw3D(m, kCommonLens, kCommonUpRule);
                                 },
                                 kDrawlet.makePalette};

} // namespace

// Through the same lens, the same data box and the same camera, both engines draw a data point on the
// same pixel, and each one's DataToScreen names that pixel.
TEST(Shared3DBothEnginesTest, SameSceneLandsOnTheSamePixels)
{
    struct Row {
        const char* name;
        tagVertex dataMin, dataMax, camera, centre;
        std::vector<tagVertex> points;
    };
    const Row rows[] = {
        {"unit box from home", V(0, 0, 0), V(1, 1, 1), V(2, 2, 2), V(0.5, 0.5, 0.5),
         {V(0.5, 0.5, 0.5), V(0.63, 0.37, 0.93), V(0.1, 0.9, 0.2), V(0.9, 0.1, 0.6)}},
        {"wide box from the front left", V(-10, 0, 100), V(10, 5, 200), V(-30, -8, 260), V(0, 2.5, 150),
         {V(0, 2.5, 150), V(-8, 1, 120), V(7, 4, 190)}},
        {"flat box from above behind", V(0, 0, 0), V(4, 2, 1), V(3.5, -1.5, 4), V(2, 1, 0.5),
         {V(2, 1, 0.5), V(0.5, 0.4, 0.2), V(3.5, 1.8, 0.9)}},
        // Looking (nearly) straight down or up, where the up direction stops being the vertical.
        {"straight above the centre", V(0, 0, 0), V(1, 1, 1), V(0.5, 0.5, 3), V(0.5, 0.5, 0.5),
         {V(0.5, 0.5, 0.5), V(0.2, 0.8, 0.5), V(0.9, 0.3, 0.1), V(0.7, 0.6, 0.9)}},
        {"a hair beside the vertical in x", V(0, 0, 0), V(1, 1, 1), V(0.503, 0.5, 3), V(0.5, 0.5, 0.5),
         {V(0.2, 0.8, 0.5), V(0.9, 0.3, 0.1), V(0.7, 0.6, 0.9)}},
        {"a degree off the vertical in y", V(0, 0, 0), V(1, 1, 1), V(0.5, 0.54, 3), V(0.5, 0.5, 0.5),
         {V(0.2, 0.8, 0.5), V(0.9, 0.3, 0.1), V(0.7, 0.6, 0.9)}},
        {"nearly straight below a wide box", V(-10, 0, 100), V(10, 5, 200), V(0.2, 2.45, -20), V(0, 2.5, 150),
         {V(-8, 1, 120), V(7, 4, 190), V(3, 0.5, 100)}},
    };
    constexpr int kSide = 240;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<POINT>> screens;
        std::vector<std::vector<std::pair<double, double>>> drawn;
        for (const BackEnd* backEnd : {&kRuxGLCommonLens, &kDrawletCommonLens}) {
            SCOPED_TRACE(backEnd->name);
            View view(*backEnd, kSide, kSide);
            ASSERT_EQ(view.initialized, S_OK);
            ASSERT_EQ(view.side->SetDataRange(row.dataMin, row.dataMax), S_OK);
            ASSERT_EQ(view.side->SetCamPos(row.camera), S_OK);
            ASSERT_EQ(view.side->SetCamCoi(row.centre), S_OK);
            view.side->ToggleGrid(0);
            view.side->ClearLayout(1);
            std::vector<POINT> screen;
            std::vector<std::pair<double, double>> at;
            for (const tagVertex& p : row.points) {
                // Each point alone in a frame of its own, so that its pixel is found by its colour.
                view.side->ClearLayout(1);
                view.side->DrawVertex(V(p.x, p.y, p.z, kPoint), 0);
                const auto dot = Centre(view.Frame(), kPoint);
                ASSERT_TRUE(dot) << "point not drawn";
                at.push_back(*dot);
                screen.push_back(view.Screen(p));
            }
            screens.push_back(screen);
            drawn.push_back(at);
        }
        for (std::size_t i = 0; i < row.points.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(drawn[0][i].first, drawn[1][i].first, 1.0);
            EXPECT_NEAR(drawn[0][i].second, drawn[1][i].second, 1.0);
            EXPECT_NEAR(screens[0][i].x, screens[1][i].x, 1);
            EXPECT_NEAR(screens[0][i].y, screens[1][i].y, 1);
            for (std::size_t engine = 0; engine < 2; ++engine) {
                // DataToScreen truncates; the pixel's centre is half a pixel further on.
                EXPECT_NEAR(drawn[engine][i].first, screens[engine][i].x + 0.5, 1.0) << engine;
                EXPECT_NEAR(drawn[engine][i].second, screens[engine][i].y + 0.5, 1.0) << engine;
            }
        }
    }
}

// A data point marked by a small cross of lines and by a point lands where DataToScreen puts it,
// within a pixel, after each of the things that once moved one against the other.
TEST_P(Shared3DTest, DrawnPointsLandWhereDataToScreenPutsThem)
{
    struct Case {
        const char* name;
        std::function<void(IVellDraw3D&)> before;
        tagVertex point;
    };
    Hill hill(24);
    const Case cases[] = {
        {"zoom 1", [](IVellDraw3D&) {}, V(0.63, 0.37, 0.93)},
        {"zoom 2", [](IVellDraw3D& s) { s.SetVisibleRange(V(0.25, 0.25, 0), V(0.75, 0.75, 1)); }, V(0.63, 0.37, 0.93)},
        {"zoom 4", [](IVellDraw3D& s) { s.SetVisibleRange(V(0.375, 0.375, 0), V(0.625, 0.625, 1)); },
         V(0.53, 0.47, 0.93)},
        {"off-centre zoom 2", [](IVellDraw3D& s) { s.SetVisibleRange(V(0.1, 0.3, 0), V(0.6, 0.8, 1)); },
         V(0.33, 0.53, 0.93)},
        {"after a degenerate range", [](IVellDraw3D& s) { s.SetDataRange(V(0.5, 0, 0), V(0.5, 1, 1)); },
         V(0.5, 0.37, 0.93)},
        {"after a grid of equal values", [](IVellDraw3D& s) { s.SetDataRange(V(0, 0, 0.3), V(1, 1, 0.3)); },
         V(0.63, 0.37, 0.3)},
        {"after a lit surface",
         [&](IVellDraw3D& s) {
             s.DrawObject(hill.columns.data(), 24, 24, 0, 1, 0, 1, 0x02 | 0x10, 4, 4);
         },
         V(0.63, 0.37, 0.97)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view(*GetParam());
        ASSERT_EQ(view.initialized, S_OK);
        view.side->ClearLayout(1);
        c.before(*view.side);
        EXPECT_TRUE(IsFinite(view.CameraPosition()));

        const tagVertex& p = c.point;
        // Four arms around the point leave its own pixel to the point drawn there.
        for (const double sign : {-1.0, 1.0}) {
            constexpr double gap = 0.015;
            constexpr double arm = 0.04;
            view.side->DrawLine(V(p.x + sign * gap, p.y, p.z, kMarker), V(p.x + sign * arm, p.y, p.z, kMarker), 0);
            view.side->DrawLine(V(p.x, p.y + sign * gap, p.z, kMarker), V(p.x, p.y + sign * arm, p.z, kMarker), 0);
        }
        view.side->DrawVertex(V(p.x, p.y, p.z, kPoint), 0);
        const vell::PixelBuffer frame = view.Frame();
        std::string file = std::string("shared3d_") + GetParam()->name + "_" + c.name + ".png";
        std::replace(file.begin(), file.end(), ' ', '_');
        WritePng(frame, file);

        // DataToScreen truncates; the pixel's centre is half a pixel further on.
        const POINT screen = view.Screen(p);
        const auto cross = Centre(frame, kMarker);
        const auto dot = Centre(frame, kPoint);
        EXPECT_TRUE(cross) << "no lines drawn";
        EXPECT_TRUE(dot) << "no point drawn";
        if (!cross || !dot)
            continue;
        EXPECT_NEAR(cross->first, screen.x + 0.5, 1.0);
        EXPECT_NEAR(cross->second, screen.y + 0.5, 1.0);
        EXPECT_NEAR(dot->first, screen.x + 0.5, 1.0);
        EXPECT_NEAR(dot->second, screen.y + 0.5, 1.0);
    }
}

// Picking undoes DataToScreen: the plane under a pixel, the drawn surface under it and the nearest
// point of a line all lead back to data points that DataToScreen puts on that pixel, zoomed or not,
// on a wide window and on a tall one.
TEST_P(Shared3DTest, PickingFindsTheDataPointUnderItsPixel)
{
    struct Case {
        const char* name;
        int width, height;
        std::function<void(IVellDraw3D&)> before;
    };
    const Case cases[] = {
        {"home", kWidth, kHeight, [](IVellDraw3D&) {}},
        {"off-centre zoom 2", kWidth, kHeight,
         [](IVellDraw3D& s) { s.SetVisibleRange(V(0.1, 0.3, 0), V(0.6, 0.8, 1)); }},
        {"wide box from the front left", kWidth, kHeight,
         [](IVellDraw3D& s) {
             s.SetDataRange(V(0, 0, 0), V(4, 2, 1));
             s.SetCamPos(V(-3, -2, 3));
             s.SetCamCoi(V(2, 1, 0.5));
         }},
        {"tall window", 180, 260, [](IVellDraw3D&) {}},
    };
    // A flat grid at half height over the whole box, for the depth under a pixel.
    std::vector<double> flat(8, 0.5);
    std::vector<double*> columns(8, flat.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view(*GetParam(), c.width, c.height);
        ASSERT_EQ(view.initialized, S_OK);
        c.before(*view.side);
        tagVertex lo{};
        tagVertex hi{};
        view.side->GetVisibleRange(&lo, &hi);
        const auto at = [&](double u, double v, double w) {
            return V(lo.x + (hi.x - lo.x) * u, lo.y + (hi.y - lo.y) * v, lo.z + (hi.z - lo.z) * w);
        };
        const auto expectSamePixel = [&](const tagVertex& picked, const POINT& screen, const char* what) {
            const POINT back = view.Screen(picked);
            EXPECT_NEAR(back.x, screen.x, 1) << what;
            EXPECT_NEAR(back.y, screen.y, 1) << what;
        };
        for (const tagVertex& p : {at(0.5, 0.5, 0.5), at(0.3, 0.7, 0.2), at(0.8, 0.25, 0.9)}) {
            const POINT screen = view.Screen(p);

            tagVertex onPlane = V(-99, -99, p.z, 0x123456);
            int inside = 0;
            ASSERT_EQ(view.side->ScreenToData(screen, &onPlane, 0, &inside), S_OK);
            EXPECT_EQ(inside, 1);
            EXPECT_EQ(onPlane.z, p.z) << "the plane's height stays";
            EXPECT_EQ(onPlane.color, 0u);
            expectSamePixel(onPlane, screen, "plane");

            tagVertex nearest{};
            const tagVertex start = V(p.x - (hi.x - lo.x) / 3, p.y, p.z);
            const tagVertex end = V(p.x + (hi.x - lo.x) / 3, p.y, p.z);
            ASSERT_EQ(view.side->NearestPoint(screen, start, end, &nearest), S_OK);
            EXPECT_NEAR(nearest.y, p.y, 1e-9) << "on the line";
            EXPECT_NEAR(nearest.z, p.z, 1e-9) << "on the line";
            expectSamePixel(nearest, screen, "nearest point");
        }

        view.side->ToggleGrid(0);
        view.side->ClearLayout(1);
        view.side->DrawObject(columns.data(), 8, 8, lo.x, hi.x, lo.y, hi.y, 0x02, 0, 0);
        const tagVertex onGrid = at(0.45, 0.55, 0.5);
        const POINT screen = view.Screen(onGrid);
        tagVertex picked{};
        int inside = 0;
        ASSERT_EQ(view.side->ScreenToData(screen, &picked, 1, &inside), S_OK);
        EXPECT_NEAR(picked.z, onGrid.z, 0.02 * (hi.z - lo.z)) << "depth";
        expectSamePixel(picked, screen, "depth");
    }
}

// DataToScreen maps alike on both engines, but each reports a point against the window its own way:
// RuxGL 1 inside the window and 0 outside it, Drawlet the sides of the view volume the point lies
// beyond (0 inside), nothing at all when asked for the unclipped position.
TEST_P(Shared3DTest, DataToScreenReportsThePointEachEnginesWay)
{
    View view(*GetParam());
    ASSERT_EQ(view.initialized, S_OK);
    const bool sides = std::string(GetParam()->name) == "Drawlet";
    struct Row {
        const char* name;
        tagVertex point;
        int bAbs;
    };
    const Row rows[] = {
        {"inside", V(0.5, 0.5, 0.5), 0},
        {"beside the window", V(3.5, -2.5, 0.5), 0},
        {"beside the window, unclipped", V(3.5, -2.5, 0.5), 1},
        {"behind the eye", V(3.5, 3.5, 3.5), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tagPOINT screen{};
        int report = -1;
        ASSERT_EQ(view.side->DataToScreen(&screen, row.point, &report, row.bAbs), S_OK);
        const bool inWindow = screen.x > 0 && screen.x < kWidth && screen.y > 0 && screen.y < kHeight;
        if (std::string(row.name) == "inside") {
            EXPECT_TRUE(inWindow);
            EXPECT_EQ(report, sides ? 0 : 1);
        } else if (std::string(row.name) == "behind the eye") {
            if (sides) {
                EXPECT_NE(report & 0x10, 0) << "in front of the near plane";
            }
        } else {
            EXPECT_FALSE(inWindow) << screen.x << ", " << screen.y;
            const int expected = !sides || row.bAbs ? 0 : screen.x < 0 ? 0x01 : 0x02;
            EXPECT_EQ(report, expected) << "left or right only";
        }
    }
}

// Ranges and camera moves that would put a non-finite number into the camera are refused and leave
// it where it was; a degenerate range is not one of them.
TEST_P(Shared3DTest, CameraNeverHoldsANonFiniteNumber)
{
    float nanArray[16];
    std::fill(std::begin(nanArray), std::end(nanArray), std::numeric_limits<float>::quiet_NaN());
    struct Row {
        const char* name;
        std::function<HRESULT(IVellDraw3D&)> call;
    };
    const Row rows[] = {
        {"SetCamPos NaN", [](IVellDraw3D& s) { return s.SetCamPos(V(kNaN, 1, 1)); }},
        {"SetCamCoi infinite", [](IVellDraw3D& s) { return s.SetCamCoi(V(0, kInf, 0)); }},
        {"SetCamDistance NaN", [](IVellDraw3D& s) { return s.SetCamDistance(std::numeric_limits<float>::quiet_NaN()); }},
        {"SetCamAzimuth NaN", [](IVellDraw3D& s) { return s.SetCamAzimuth(std::numeric_limits<float>::quiet_NaN()); }},
        {"SetCamElevation infinite",
         [](IVellDraw3D& s) { return s.SetCamElevation(std::numeric_limits<float>::infinity()); }},
        {"Roll infinite", [](IVellDraw3D& s) { return s.Roll(kInf); }},
        {"Rotate NaN", [](IVellDraw3D& s) { return s.Rotate(kNaN, 0); }},
        {"Move NaN", [](IVellDraw3D& s) { return s.Move(0, kNaN, 0); }},
        {"RotateWorld NaN", [](IVellDraw3D& s) { return s.RotateWorld(0, kNaN); }},
        {"MoveWorld infinite", [](IVellDraw3D& s) { return s.MoveWorld(kInf, 0, 0); }},
        {"SetArray NaN", [&](IVellDraw3D& s) { return s.SetArray(nanArray); }},
        {"SetDataRange NaN", [](IVellDraw3D& s) { return s.SetDataRange(V(0, 0, kNaN), V(1, 1, 1)); }},
        {"SetVisibleRange infinite", [](IVellDraw3D& s) { return s.SetVisibleRange(V(0, 0, 0), V(kInf, 1, 1)); }},
    };
    View view(*GetParam());
    ASSERT_EQ(view.initialized, S_OK);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const tagVertex before = view.CameraPosition();
        EXPECT_TRUE(FAILED(row.call(*view.side)));
        const tagVertex after = view.CameraPosition();
        ASSERT_TRUE(IsFinite(after));
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
        EXPECT_NEAR(after.z, before.z, 1e-9);
        float array[16];
        view.side->GetArray(array);
        EXPECT_TRUE(std::all_of(std::begin(array), std::end(array), [](float v) { return std::isfinite(v); }));
    }

    // Equal limits on an axis give it an extent of its own: the camera stays finite through it, a
    // good range after it and Reset.
    EXPECT_EQ(view.side->SetDataRange(V(0.5, 0, 0), V(0.5, 1, 1)), S_OK);
    EXPECT_TRUE(IsFinite(view.CameraPosition()));
    EXPECT_EQ(view.side->SetDataRange(V(0, 0, 0), V(2, 2, 2)), S_OK);
    EXPECT_TRUE(IsFinite(view.CameraPosition()));
    EXPECT_EQ(view.side->Reset(), S_OK);
    const tagVertex home = view.CameraPosition();
    EXPECT_NEAR(home.x, 2, 1e-4);
    EXPECT_NEAR(home.y, 2, 1e-4);
    EXPECT_NEAR(home.z, 2, 1e-4);
}

// One frame of each engine against its golden image: a lit value grid under the data box's grid,
// with a line, a point, a text and markers drawn over it in their own colours.
TEST_P(Shared3DTest, LitSurfaceWithOverlaysMatchesGolden)
{
    View view(*GetParam());
    ASSERT_EQ(view.initialized, S_OK);
    Hill hill(24);
    view.side->ClearLayout(1);
    view.side->DrawObject(hill.columns.data(), 24, 24, 0, 1, 0, 1, 0x02 | 0x10, 4, 4);
    view.side->DrawLine(V(0, 0, 1, 0x0000FF), V(1, 1, 1, 0x0000FF), 0);
    view.side->DrawVertex(V(0.63, 0.37, 0.97, kPoint), 0);
    view.side->DrawString(vell::Bstr("peak"), V(0.5, 0.5, 0.9, 0x00FFFF), 0, 0);
    view.side->DrawCircle(V(0.2, 0.8, 0.5, 0), 12);
    const vell::PixelBuffer frame = view.Frame();

    const std::string file = std::string("shared3d_") + GetParam()->name + "_lit_overlays.png";
    WritePng(frame, file);
    if (const char* update = std::getenv("VELL_UPDATE_GOLDEN"); update && *update == '1')
        WritePng(frame, std::string(vell::test::paths::GoldenDir()) + "/" + file);
    const vell::PixelBuffer golden = ReadPng(std::string(vell::test::paths::GoldenDir()) + "/" + file);
    ASSERT_EQ(golden.Width(), frame.Width()) << "golden image " << file;
    ASSERT_EQ(golden.Height(), frame.Height());
    // Rasterisers round edges differently: at most 0.5 % of the pixels may differ by a few levels.
    EXPECT_LE(PixelsOffGolden(frame, golden, 24), kWidth * kHeight / 200);
    // The overlays keep their colours over the lit grid.
    EXPECT_TRUE(Centre(frame, 0x0000FF)) << "red line";
    EXPECT_TRUE(Centre(frame, kPoint)) << "point";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Shared3DTest, ::testing::Values(&kRuxGL, &kDrawlet),
                         [](const ::testing::TestParamInfo<const BackEnd*>& info) {
                             return std::string(info.param->name);
                         });
