// The drawing aids the layout view and its tools share: the grid and its snapping, the shared pens,
// the rectangle animation and the pop-up label.
#include "app/CGD_Animation.h"
#include "app/CGD_Grid.h"
#include "app/CGD_ResourceManager.h"
#include "app/CUIW_Label.h"
#include "app/tests/LayoutViewFixture.h"
#include "model/CDS_Properties.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>
#include <string>
#include <vector>

namespace {

using vell::DrawCall;
using vell::test::layout::LayoutViewTest;

// Each grid test starts from the saved settings and puts them back in TearDown, so the grid values
// a test changes never reach later tests; the shared pens are created first so the grid has them
// when it draws.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = vell::test::layout::CurrentSettings();
        CGD_ResourceManager::CreateResources();
    }
    void TearDown() override { vell::test::layout::ApplySettings(m_saved); }
    // Writes the four grid fields into the live settings; a grid built earlier sees the change,
    // because the grid reads these settings on each call, as the second half of the snapping test
    // shows.
    static void Settings(BOOL show, BOOL snap, int horizontal, int vertical)
    {
        vell::test::layout::ChangeSettings([=](CDS_PropertiesSheetValues& values) {
            values.showGrid = show;
            values.snapToGrid = snap;
            values.horizontalSpacing = horizontal;
            values.verticalSpacing = vertical;
        });
    }
    // Draws the grid into a recording device and keeps only the MoveTo and LineTo calls, so the
    // comparisons see line positions and not the pen selections around them.
    static std::vector<DrawCall> Lines(CGD_Grid& grid)
    {
        vell::RecordingDC dc;
        grid.Draw(&dc);
        std::vector<DrawCall> lines;
        for (const DrawCall& call : dc.Calls()) {
            if (call.op == "MoveTo" || call.op == "LineTo")
                lines.push_back(call);
        }
        return lines;
    }
    // Builds an expected call with one point and an empty third field.
    static DrawCall Call(const char* op, long long x, long long y) { return DrawCall{op, {x, y}, {}}; }

    CDS_PropertiesSheetValues m_saved;
};

// With a step of 10 across, 14 and 15 both snap to 10 and 16 snaps to 20. With a step of 20 down,
// 14 and 15 snap to 20 and 31 snaps to 40.
TEST_F(GridTest, SnappingRoundsToTheNearestStepWithHalfAStepGoingDown)
{
    Settings(TRUE, TRUE, 10, 20);
    CGD_Grid grid;
    struct Row {
        int in;
        int x;
        int y;
    };
    const Row rows[] = {
        {14, 10, 20}, {15, 10, 20}, {16, 20, 20}, {-7, 0, 0}, {0, 0, 0}, {-16, -10, 0}, {31, 30, 40},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(grid.SnapX(row.in), row.x) << row.in;
        EXPECT_EQ(grid.SnapY(row.in), row.y) << row.in;
    }
    EXPECT_EQ(grid.SnapPoint(14, 31), CPoint(10, 40));
    // SnapRect snaps only the top-left corner and keeps the size. The size is 80 - 14 = 66 by 90 -
    // 31 = 59, so the corner (10, 40) gives right 76 and bottom 99.
    EXPECT_EQ(grid.SnapRect(14, 31, 80, 90), CRect(10, 40, 76, 99));

    // The same grid object now passes every value through unchanged, because snapping is off.
    Settings(TRUE, FALSE, 10, 20);
    EXPECT_EQ(grid.SnapX(14), 14);
    EXPECT_EQ(grid.SnapY(-7), -7);
    EXPECT_EQ(grid.SnapPoint(14, 31), CPoint(14, 31));
    EXPECT_EQ(grid.SnapRect(14, 31, 80, 90), CRect(14, 31, 80, 90));
}

// A width of 25 with a step of 10 gives upright lines at 0, 10 and 20, each running 0 to 16. A
// height of 16 with a step of 8 gives lines at 0 and 8 only: a line landing exactly on the far
// edge is not drawn. The upright lines come before the level ones.
TEST_F(GridTest, DrawsLinesEveryStepShortOfTheFarEdgesAndNothingWhenHidden)
{
    Settings(TRUE, FALSE, 10, 8);
    CGD_Grid grid;
    grid.SetSize(25, 16);
    EXPECT_EQ(Lines(grid), (std::vector<DrawCall>{
                               Call("MoveTo", 0, 0), Call("LineTo", 0, 16), Call("MoveTo", 10, 0),
                               Call("LineTo", 10, 16), Call("MoveTo", 20, 0), Call("LineTo", 20, 16),
                               Call("MoveTo", 0, 0), Call("LineTo", 25, 0), Call("MoveTo", 0, 8),
                               Call("LineTo", 25, 8),
                           }));

    // The grid pen, put back afterwards.
    vell::RecordingDC dc;
    grid.Draw(&dc);
    const auto selections = dc.CallsNamed("SelectObject");
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[0].ints[0], OBJ_PEN);

    // Hiding the grid draws nothing, even though its size is still set.
    Settings(FALSE, FALSE, 10, 8);
    EXPECT_TRUE(Lines(grid).empty());
}

// However large the sheet, only the lines over what can be seen are drawn: the largest sheet took
// forever, its steps wrapping round past the largest int.
TEST_F(GridTest, DrawsOnlyTheLinesOverWhatCanBeSeenOfAnySheet)
{
    Settings(TRUE, FALSE, 10, 8);
    const int most = std::numeric_limits<int>::max();
    CGD_Grid grid;
    grid.SetSize(most, most);

    vell::RecordingDC screen(CSize(40, 20));
    grid.Draw(&screen);
    EXPECT_EQ(screen.CallsNamed("LineTo").size(), 4u + 3u) << "lines at 0, 10, 20, 30 across, 0, 8, 16 down";

    vell::RecordingDC dc;
    // Inside the clip, the upright lines at 100, 110 and 120 run from the clip's top to its
    // bottom. The only level line is at 32, the first multiple of 8 from 30, and it spans 95 to
    // 125. The line at 40 sits on the clip's far edge, so it is left out.
    dc.IntersectClipRect(95, 30, 125, 40);
    grid.Draw(&dc);
    std::vector<DrawCall> lines;
    for (const DrawCall& call : dc.Calls()) {
        if (call.op == "MoveTo" || call.op == "LineTo")
            lines.push_back(call);
    }
    EXPECT_EQ(lines, (std::vector<DrawCall>{
                         Call("MoveTo", 100, 30), Call("LineTo", 100, 40), Call("MoveTo", 110, 30),
                         Call("LineTo", 110, 40), Call("MoveTo", 120, 30), Call("LineTo", 120, 40),
                         Call("MoveTo", 95, 32), Call("LineTo", 125, 32),
                     }));
}

// Each of these spacings, the smallest int included, acts as a step of 1. A 3 by 2 grid then has
// upright lines at 0, 1, 2 and level lines at 0, 1. That gives 5 lines of two calls each, and
// snapping to 1 leaves every value as it was.
TEST_F(GridTest, ASpacingBelowOneFromTheProfileCountsAsOne)
{
    for (int spacing : {0, -5, std::numeric_limits<int>::min()}) {
        Settings(TRUE, TRUE, spacing, spacing);
        CGD_Grid grid;
        grid.SetSize(3, 2);
        EXPECT_EQ(Lines(grid).size(), 2u * (3 + 2)) << spacing;
        EXPECT_EQ(grid.SnapX(14), 14) << spacing;
        EXPECT_EQ(grid.SnapY(-7), -7) << spacing;
    }
}

// Indices 0 to 7 hold the eight pens, and anything outside that range gives null. Pen 6 takes its
// colour from the grid setting, and pen 7 is the only dashed pen, with width 0.
TEST(ResourceManagerTest, TheEightSharedPensAsTheTableGivesThem)
{
    CGD_ResourceManager::CreateResources();
    struct Row {
        UINT style;
        int width;
        COLORREF colour;
    };
    const Row rows[] = {
        {PS_SOLID, 1, RGB(0, 0, 0)},       {PS_SOLID, 3, RGB(150, 150, 150)}, {PS_SOLID, 3, RGB(200, 200, 200)},
        {PS_SOLID, 1, RGB(0, 100, 80)},    {PS_SOLID, 3, RGB(0, 100, 80)},    {PS_SOLID, 1, RGB(200, 200, 200)},
        {PS_SOLID, 1, CDS_Properties::GetGridColor()}, {PS_DASH, 0, RGB(0, 0, 0)},
    };
    for (int index = 0; index < 8; ++index) {
        // The dynamic_cast fails the test if a slot holds something other than a pen.
        auto* pen = dynamic_cast<CPen*>(CGD_ResourceManager::GetResource(index));
        ASSERT_NE(pen, nullptr) << index;
        LOGPEN logPen{};
        ASSERT_NE(pen->GetLogPen(&logPen), 0) << index;
        const Row& row = rows[index];
        EXPECT_EQ(logPen.lopnStyle, row.style) << index;
        EXPECT_EQ(logPen.lopnWidth.x, row.width) << index;
        EXPECT_EQ(logPen.lopnColor, row.colour) << index;
    }
    EXPECT_EQ(CGD_ResourceManager::GetResource(-1), nullptr);
    EXPECT_EQ(CGD_ResourceManager::GetResource(8), nullptr);

    // The pens stay where callers keep them; only the grid pen follows the settings.
    CGdiObject* border = CGD_ResourceManager::GetResource(0);
    // Creating the resources a second time must keep the same object at index 0, because callers
    // hold on to that pointer.
    CGD_ResourceManager::CreateResources();
    EXPECT_EQ(CGD_ResourceManager::GetResource(0), border);
    const CDS_PropertiesSheetValues saved = vell::test::layout::CurrentSettings();
    // Pen 6 shows the new grid colour without being recreated, and recreating pen 3 leaves pen 0's
    // object in place.
    vell::test::layout::ChangeSettings([](CDS_PropertiesSheetValues& values) { values.gridColor = RGB(10, 20, 30); });
    LOGPEN grid{};
    static_cast<CPen*>(CGD_ResourceManager::GetResource(6))->GetLogPen(&grid);
    EXPECT_EQ(grid.lopnColor, RGB(10, 20, 30));
    CGD_ResourceManager::RecreateResource(3);
    EXPECT_EQ(CGD_ResourceManager::GetResource(0), border);
    // This test has no fixture, so it restores the settings itself.
    vell::test::layout::ApplySettings(saved);
}

// Each step moves left and top by (50 - 0) / 5 = 10, and right and bottom by (60 - 100) / 5 = -8.
// Frame s is the start plus s such moves, so the last frame is (40, 40, 68, 68) and the end
// rectangle is never reached.
TEST(RectAnimationTest, FramesGrowFromTheStartTowardTheEndOneStepShortOfIt)
{
    CGD_RectAnimation animation;
    animation.Init(CRect(0, 0, 100, 100), CRect(50, 50, 60, 60), 5, 0);
    EXPECT_EQ(animation.GetStepCount(), 5);
    const CRect expected[] = {
        CRect(0, 0, 100, 100), CRect(10, 10, 92, 92), CRect(20, 20, 84, 84),
        CRect(30, 30, 76, 76), CRect(40, 40, 68, 68),
    };
    CRect previous;
    for (int step = 0; step < 5; ++step) {
        // The frame that NextFrame produces depends on the step set just before it. The previous
        // rect is the frame before that one, or an empty rect before the first.
        animation.SetCurrentStep(step);
        animation.NextFrame();
        EXPECT_EQ(animation.GetCurrentRect(), expected[step]) << step;
        EXPECT_EQ(animation.GetPreviousRect(), previous) << step;
        previous = expected[step];
    }
}

class LayoutAidsWindowTest : public LayoutViewTest {};

TEST_F(LayoutAidsWindowTest, AnAnimationLeavesTheWindowAsItWas)
{
    // Pumping first lets the view finish painting before the snapshot is taken.
    Pump();
    const QImage before = View().BackBuffer().copy();
    View().m_Animation.Init(CRect(100, 100, 164, 164), CRect(0, 0, 600, 400), 30, 0);
    View().m_Animation.Run();
    // All 30 frames drawn over the view must be undone, leaving the back buffer identical pixel
    // for pixel.
    EXPECT_EQ(View().BackBuffer(), before);
}

TEST_F(LayoutAidsWindowTest, TheLabelIsTwoMarginsWiderThanItsTextOrTheMinimumWidth)
{
    // The label window already exists but starts hidden and disabled.
    CUIW_Label& label = View().m_Label;
    ASSERT_NE(label.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(label.IsWindowVisible());
    EXPECT_FALSE(label.IsWindowEnabled());

    // A text narrower than the minimum width: 10 + 2 x 4.
    label.SetText("ii");
    EXPECT_EQ(label.GetSize().cx, 18);
    const int textHeight = label.GetSize().cy;
    EXPECT_GT(textHeight, 0);

    label.SetText("Output port 12: signal");
    const CSize wide = label.GetSize();
    EXPECT_GT(wide.cx, 40);

    // Shown, it takes its size and paints the narrow text centred on the pale yellow.
    label.SetText("ii");
    label.MoveTo(30, 40);
    label.ShowWindow(SW_SHOW);
    label.Invalidate();
    Pump();
    CRect client;
    label.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(18, textHeight));
    const QImage picture = label.BackBuffer();
    // The top-left pixel is background, so it has the label's fill colour.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 255, 231));
    int inked = 0;
    long long sumX = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Counting the dark pixels and averaging their x gives the text's centre. For 18
            // pixels that should be near 9, within 2.
            if (qGray(picture.pixel(x, y)) < 128) {
                ++inked;
                sumX += x;
            }
        }
    }
    ASSERT_GT(inked, 0);
    EXPECT_NEAR(static_cast<double>(sumX) / inked, 9.0, 2.0);
}

} // namespace
