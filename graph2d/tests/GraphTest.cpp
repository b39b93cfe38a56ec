// The plot and its displays: ids, layout, zoom, pan, scale reset, automatic ranging from the curves,
// locks, the range check, the grid flags and the archive record.
#include "graph2d/CGD_2DGraph.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/PlotOwnerLink.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace graph2d {

namespace {

using vell::RecordingDC;
using Range = std::pair<double, double>;

// Pairs the axis's current minimum and maximum, so one EXPECT_EQ checks both ends and gtest prints
// the pair when it fails.
Range RangeOf(const CGD_Axis& axis)
{
    return {axis.GetMinimum(), axis.GetMaximum()};
}

// The reset range is where ResetScale puts the axis back to; auto-ranging sets it to the exact
// data extent, while zooming and panning leave it alone.
Range ResetRangeOf(const CGD_Axis& axis)
{
    return {axis.GetResetMinimum(), axis.GetResetMaximum()};
}

// Owner link that counts the redraw requests and scale-reset notifications the plot sends, hands
// out the fixture's curve manager and builds axis titles from the position number, so tests can
// check which calls reached the owner.
class RecordingOwner : public PlotOwnerLink {
public:
    CDS_CurveMgr* GetCurveMgr() const override { return curves; }
    void MarkViewForRedraw() override { ++redrawMarks; }
    void FireScaleReset() override { ++scaleResets; }
    // AxisTitlesComeFromTheOwner depends on this format: the plot passes the top axis's position
    // through, and the result is "title 2".
    CString GetAxisTitle(int position) const override
    {
        CString title;
        title.Format("title %d", position);
        return title;
    }

    // Null until the fixture constructor points it at the fixture's curve manager.
    CDS_CurveMgr* curves = nullptr;
    int redrawMarks = 0;
    int scaleResets = 0;
};

// A plot of one display over the plot rectangle (100, 50, 500, 250), its owner and its curves.
class GraphTest : public ::testing::Test {
protected:
    // The plot rectangle is set before the display is added, and that display takes the rectangle,
    // as DisplaysGetGrowingIdsAndDefaultAxes checks. Linking the curve manager to the plot last
    // means each later AddCurve can range the plot's axes from the curves.
    GraphTest()
    {
        plot.SetOwnerLink(&owner);
        plot.SetPlotRect(100, 50, 500, 250);
        plot.AddNewDisplay();
        plot.SetActiveDisplay(0);
        owner.curves = &curves;
        curves.SetPlot(&plot);
    }

    // The point count comes from x alone, so y must hold at least as many values. The curve's
    // pointer is returned so a test can keep working with the curve after the manager has it.
    CDS_CurveObject* AddCurve(const char* signature, std::vector<double> x, std::vector<double> y, int display = 0,
                              BOOL hidden = FALSE)
    {
        auto* curve = new CDS_CurveObject(signature, x.data(), y.data(), static_cast<int>(x.size()), hidden, display,
                                          PS_SOLID, 0);
        curves.AddCurve(curve);
        return curve;
    }

    // GetDisplayAt's result is dereferenced without a check, so index must name an existing
    // display.
    CGD_2DGraphDisplay& Display(int index) { return *plot.GetDisplayAt(index); }

    // Members are destroyed in reverse order of declaration, so pens outlives everything else
    // here, and the curve manager goes first, before the plot it points to.
    CGD_PenManager::ViewReference pens;
    // Declared before plot, so the owner link the plot holds stays valid for the plot's whole
    // life.
    RecordingOwner owner;
    CGD_2DGraph plot;
    CDS_CurveMgr curves;
};

TEST_F(GraphTest, DisplaysGetGrowingIdsAndDefaultAxes)
{
    const CGD_2DGraphDisplay& first = Display(0);
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(first.GetXAxis()->GetPosition(), CGD_Axis::Bottom);
    EXPECT_EQ(first.GetYAxis()->GetPosition(), CGD_Axis::Left);
    for (const CGD_Axis* axis : {first.GetXAxis(), first.GetYAxis()}) {
        EXPECT_EQ(RangeOf(*axis), Range(-2.0, 2.0));
        EXPECT_EQ(ResetRangeOf(*axis), Range(-2.0, 2.0));
        EXPECT_EQ(axis->GetScaleType(), CGD_Axis::kScaleLinear);
        EXPECT_EQ(std::vector<int>({axis->GetMajorCount(), axis->GetMinorCount(), axis->GetMajorGrid(), axis->GetMinorGrid()}),
                  std::vector<int>({5, 5, TRUE, TRUE}));
    }
    EXPECT_EQ(first.GetPlotRect(), CRect(100, 50, 500, 250));
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(first.GetXAxis()->IsActive());

    // Display 0 already exists from the fixture, so the next two ids are 1 and 2.
    EXPECT_EQ(plot.AddNewDisplay(), 1);
    EXPECT_EQ(plot.AddNewDisplay(), 2);
    // Only the display made active in the fixture is active; newly added ones are not.
    EXPECT_FALSE(Display(2).IsActive());
    EXPECT_TRUE(plot.RemoveDisplayById(1));
    // A second removal of the same id finds nothing and reports failure.
    EXPECT_FALSE(plot.RemoveDisplayById(1));
    EXPECT_EQ(plot.FindDisplayById(1), nullptr);
    EXPECT_EQ(plot.AddNewDisplay(), 3) << "ids of removed displays are not reused";
    // Emptying the plot starts the ids again from 0, unlike removing single displays.
    plot.RemoveAllDisplays();
    EXPECT_EQ(plot.GetDisplayCount(), 0);
    EXPECT_EQ(plot.AddNewDisplay(), 0);
}

TEST_F(GraphTest, OwnersAreRefusedWhenNull)
{
    // A null owner is refused and leaves no owner set.
    EXPECT_FALSE(plot.SetOwner(nullptr));
    EXPECT_EQ(plot.GetOwner(), nullptr);
    EXPECT_FALSE(Display(0).SetOwner(nullptr));
}

TEST_F(GraphTest, LayoutLeavesTheAxisMarginAndThreePixelsMoreRightAndBelow)
{
    // Worked layout for the 400 by 300 outer rectangle: 30 pixels of margin on the left and top
    // give 30, 30. The right edge is 400 - 30 - 3 = 367 and the bottom edge is 300 - 30 - 3 = 267.
    ASSERT_EQ(CGD_Axis::GetAxisMargin(), 30);
    plot.SetOuterRect(CRect(0, 0, 400, 300));
    EXPECT_EQ(plot.GetPlotRect(), CRect(30, 30, 367, 267));
    EXPECT_EQ(Display(0).GetPlotRect(), CRect(30, 30, 367, 267));
    EXPECT_EQ(plot.GetOuterRect(), CRect(0, 0, 400, 300));
}

TEST_F(GraphTest, ZoomTakesTheRangesOfAPixelRectangle)
{
    // [-2, 2] over 400 pixels across and 200 down: 100 pixels per unit across, 50 down.
    struct Case {
        const char* name;
        CRect pixels;
        Range x;
        Range y;
    };
    // Worked case "inside": across, pixel 200 is (200 - 100) / 100 - 2 = -1 and pixel 400 is +1.
    // Down, values grow upward, so pixel 100 is 2 - (100 - 50) / 50 = 1 and pixel 200 is -1. A
    // zero-size side leaves that axis alone.
    const std::vector<Case> cases = {
        {"inside", CRect(200, 100, 400, 200), {-1.0, 1.0}, {-1.0, 1.0}},
        {"given the wrong way round", CRect(400, 200, 200, 100), {-1.0, 1.0}, {-1.0, 1.0}},
        {"zero width changes only Y", CRect(300, 100, 300, 200), {-2.0, 2.0}, {-1.0, 1.0}},
        {"zero height changes only X", CRect(200, 150, 400, 150), {-1.0, 1.0}, {-2.0, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from [-2, 2], so one zoom does not add onto another.
        Display(0).GetXAxis()->SetRange(-2.0, 2.0);
        Display(0).GetYAxis()->SetRange(-2.0, 2.0);
        const int marks = owner.redrawMarks;
        plot.ZoomToRect(c.pixels);
        EXPECT_EQ(RangeOf(*Display(0).GetXAxis()), c.x);
        EXPECT_EQ(RangeOf(*Display(0).GetYAxis()), c.y);
        EXPECT_EQ(ResetRangeOf(*Display(0).GetXAxis()), Range(-2.0, 2.0));
        // Each zoom asks the owner for exactly one redraw.
        EXPECT_EQ(owner.redrawMarks, marks + 1);
    }
}

TEST_F(GraphTest, PanShiftsLinearRangesByValueAndLogarithmicOnesByPixels)
{
    // The drag from (300, 150) to (200, 200) is 100 pixels left, one unit across, and 50 pixels
    // down, one unit down. Both ranges therefore rise by one, from [-2, 2] to [-1, 3].
    plot.Pan(300, 150, 200, 200);
    EXPECT_EQ(RangeOf(*Display(0).GetXAxis()), Range(-1.0, 3.0));
    EXPECT_EQ(RangeOf(*Display(0).GetYAxis()), Range(-1.0, 3.0));

    CGD_Axis& x = *Display(0).GetXAxis();
    x.SetAutoRangeFlag(FALSE);
    x.SetScaleType(CGD_Axis::kScaleLogarithmic);
    // From 1 to 10000 is four decades over the 400 pixels across, which is where the rate in the
    // next comment comes from.
    x.SetRange(1.0, 10000.0);
    // 100 pixels per decade: dragging 100 pixels to the left shows one decade further up.
    plot.Pan(300, 150, 200, 150);
    // The tolerances grow with the size of the values, because the logarithmic shift is computed
    // in floating point.
    EXPECT_NEAR(x.GetMinimum(), 10.0, 1e-9);
    EXPECT_NEAR(x.GetMaximum(), 100000.0, 1e-6);
}

TEST_F(GraphTest, AutoRangeLeavesTwentyPixelsAndKeepsTheExactExtentAsResetRange)
{
    // Adding the curve is enough to range the axes; the test makes no explicit AutoRange call.
    AddCurve("ramp", {0, 2.5, 10}, {-1, 4, 3});
    const CGD_Axis& x = *Display(0).GetXAxis();
    const CGD_Axis& y = *Display(0).GetYAxis();
    // The reset ranges are the exact data extents: x from 0 to 10, y from -1 to 4 (the minimum and
    // maximum of the y values).
    EXPECT_EQ(ResetRangeOf(x), Range(0.0, 10.0));
    EXPECT_EQ(ResetRangeOf(y), Range(-1.0, 4.0));
    EXPECT_LT(x.GetMinimum(), 0.0);
    EXPECT_GT(x.GetMaximum(), 10.0);
    // The ranges are those of a zoom to the plot grown by 20 pixels, so the data end 20 pixels of
    // that larger rectangle inside each edge: 20 * 400 / 440 across and 20 * 200 / 240 down.
    EXPECT_NEAR(x.ValueToPixel(0.0), 100 + 18.2, 1);
    EXPECT_NEAR(x.ValueToPixel(10.0), 500 - 18.2, 1);
    EXPECT_NEAR(y.ValueToPixel(4.0), 50 + 16.7, 1);
    EXPECT_NEAR(y.ValueToPixel(-1.0), 250 - 16.7, 1);
}

TEST_F(GraphTest, AutoRangeIgnoresHiddenCurvesAndDisplaysWithoutCurvesOfTheirOwn)
{
    plot.AddNewDisplay();
    Display(1).GetXAxis()->SetRange(5.0, 6.0);
    AddCurve("hidden", {-100, 100}, {-100, 100}, 0, TRUE);
    // With only hidden curves, the fixture's [-2, 2] range stays as it was.
    EXPECT_EQ(RangeOf(*Display(0).GetXAxis()), Range(-2.0, 2.0)) << "only hidden curves: nothing moves";
    AddCurve("shown", {0, 10}, {0, 1}, 0);
    EXPECT_EQ(ResetRangeOf(*Display(0).GetXAxis()), Range(0.0, 10.0));
    // Display 1 has no curves, so neither its range nor its reset range is touched.
    EXPECT_EQ(RangeOf(*Display(1).GetXAxis()), Range(5.0, 6.0)) << "a display without curves keeps its ranges";
    EXPECT_EQ(ResetRangeOf(*Display(1).GetXAxis()), Range(-2.0, 2.0));

    // An axis without automatic range is neither set nor widened.
    CGD_Axis& y = *Display(0).GetYAxis();
    y.SetAutoRangeFlag(FALSE);
    y.SetRange(-7.0, 7.0);
    // AutoRange runs twice to show that repeating it does not widen an axis whose automatic range
    // is off.
    plot.AutoRange();
    plot.AutoRange();
    EXPECT_EQ(RangeOf(y), Range(-7.0, 7.0));
}

TEST_F(GraphTest, ResetScaleRestoresTheResetRangesAndFiresOnce)
{
    AddCurve("c", {0, 10}, {0, 5});
    // Zoom well inside the range, so the reset below has a visible change to undo.
    plot.ZoomToRect(CRect(200, 100, 300, 150));
    plot.ResetScale();
    // The reset restores the exact extents 0 to 10 and 0 to 5, not the ranges widened by 20 pixels
    // that auto-ranging showed.
    EXPECT_EQ(RangeOf(*Display(0).GetXAxis()), Range(0.0, 10.0));
    EXPECT_EQ(RangeOf(*Display(0).GetYAxis()), Range(0.0, 5.0));
    EXPECT_EQ(owner.scaleResets, 1);

    plot.RemoveAllDisplays();
    // The owner is notified even when there is no display to reset.
    plot.ResetScale();
    EXPECT_EQ(owner.scaleResets, 2) << "also without displays";
}

TEST_F(GraphTest, LockedDisplayShowsTheOtherDisplaysRangeOnEveryDrawing)
{
    // Display 0 exists already, so other is 1, the same display that Display(1) reaches.
    const int other = plot.AddNewDisplay();
    // X is locked to display id 0; y is locked to id 42, which no display has.
    Display(1).SetXLock(0);
    Display(1).SetYLock(42);
    Display(1).GetYAxis()->SetRange(3.0, 4.0);
    Display(0).GetXAxis()->SetRange(-8.0, 9.0);
    RecordingDC dc;
    plot.Draw(&dc);
    EXPECT_EQ(RangeOf(*plot.FindDisplayById(other)->GetXAxis()), Range(-8.0, 9.0));
    EXPECT_EQ(RangeOf(*plot.FindDisplayById(other)->GetYAxis()), Range(3.0, 4.0)) << "a lock to no display does nothing";
    // The lock copies the range only when the plot draws, so display 1 follows this change only
    // after the next Draw.
    Display(0).GetXAxis()->SetRange(1.0, 2.0);
    plot.Draw(&dc);
    EXPECT_EQ(RangeOf(*Display(1).GetXAxis()), Range(1.0, 2.0));
    plot.UnlockAll();
    // UnlockAll sets both locks back to -1.
    EXPECT_EQ(std::make_pair(Display(1).GetXLock(), Display(1).GetYLock()), std::make_pair(-1, -1));
}

TEST_F(GraphTest, DrawingPutsTheCrossPixelsAndDrawsTheActiveDisplayLast)
{
    plot.AddNewDisplay();
    // Cross at x = 1 sits at pixel 100 + (1 + 2) * 100 = 400, which is where the Y axis is drawn.
    // Cross at y = -1 sits at 50 + (2 - (-1)) * 50 = 200, which is where the X axis is drawn.
    Display(0).SetCrossPosition(1.0, -1.0);
    Display(1).SetHidden(TRUE);
    RecordingDC dc;
    plot.Draw(&dc);
    EXPECT_EQ(Display(0).GetYAxis()->GetCrossPixel(), 400);
    EXPECT_EQ(Display(0).GetXAxis()->GetCrossPixel(), 200);
    EXPECT_FALSE(dc.Calls().empty());

    RecordingDC hiddenOnly;
    // The active display is now the hidden one, so drawing the whole plot should record exactly
    // what display 0 draws alone.
    plot.SetActiveDisplay(1);
    plot.Draw(&hiddenOnly);
    RecordingDC shown;
    Display(0).Draw(&shown);
    EXPECT_EQ(hiddenOnly.Calls().size(), shown.Calls().size()) << "a hidden display draws nothing";
}

TEST_F(GraphTest, RangeCheckRepairsEmptyRangesAndRefusesReversedOnes)
{
    // An empty range at 3 is repaired by widening it one unit each way, to [2, 4], and the check
    // still reports success.
    Display(0).GetXAxis()->SetRange(3.0, 3.0);
    EXPECT_TRUE(plot.AreRangesValid());
    EXPECT_EQ(RangeOf(*Display(0).GetXAxis()), Range(2.0, 4.0));
    Display(0).GetYAxis()->SetRange(5.0, 1.0);
    EXPECT_FALSE(plot.AreRangesValid());
    Display(0).GetYAxis()->SetScaleType(CGD_Axis::kScaleLogarithmic);
    // ResetRanges restores [-2, 2] and the linear scale, which makes the reversed range acceptable
    // again.
    plot.ResetRanges();
    EXPECT_TRUE(plot.AreRangesValid());
    EXPECT_EQ(RangeOf(*Display(0).GetYAxis()), Range(-2.0, 2.0));
    EXPECT_EQ(Display(0).GetYAxis()->GetScaleType(), CGD_Axis::kScaleLinear);
}

TEST_F(GraphTest, GridFlagsGoToEveryDisplayOrOnlyTheActiveOne)
{
    plot.AddNewDisplay();
    const auto flags = [&](int index) {
        const CGD_2DGraphDisplay& display = Display(index);
        return std::vector<int>({display.GetXAxis()->GetMajorGrid(), display.GetXAxis()->GetMinorGrid(),
                                 display.GetYAxis()->GetMajorGrid(), display.GetYAxis()->GetMinorGrid()});
    };
    // The arguments go in the order X major, X minor, Y major, Y minor, the same order the flags
    // lambda reads them back.
    plot.SetGridFlags(TRUE, FALSE, FALSE, TRUE);
    EXPECT_EQ(flags(0), std::vector<int>({1, 0, 0, 1}));
    EXPECT_EQ(flags(1), std::vector<int>({1, 0, 0, 1}));
    plot.SetActiveDisplayGridOnly(TRUE);
    plot.SetGridFlags(TRUE, TRUE, TRUE, TRUE);
    EXPECT_EQ(flags(0), std::vector<int>({1, 1, 1, 1}));
    // With active-only grids, the inactive display's flags are cleared, not just left as they
    // were.
    EXPECT_EQ(flags(1), std::vector<int>({0, 0, 0, 0}));

    EXPECT_TRUE(plot.ShowGrid(FALSE));
    BOOL visible = TRUE;
    // Seeded with 7 so the check proves that GetGridState wrote both values.
    int a = 7;
    int b = 7;
    EXPECT_TRUE(plot.GetGridState(&visible, &a, &b));
    EXPECT_EQ(std::vector<int>({visible, a, b}), std::vector<int>({FALSE, 0, 0}));
    plot.RemoveAllDisplays();
    // With no display left, the grid state cannot be read and the call reports failure.
    EXPECT_FALSE(plot.GetGridState(&visible, &a, &b));
}

TEST_F(GraphTest, AxisTitlesComeFromTheOwner)
{
    EXPECT_EQ(plot.GetAxisTitle(CGD_Axis::Top), "title 2");
    plot.SetOwnerLink(nullptr);
    // Without an owner link the plot gives an empty title.
    EXPECT_EQ(plot.GetAxisTitle(CGD_Axis::Top), "");
}

// The archive lives in its own scope so it is destroyed, and finished with the file, before the
// length is read and the bytes are copied out.
std::vector<BYTE> Stored(CGD_2DGraph& graph)
{
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        graph.Serialize(store);
    }
    const auto length = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// Any CArchiveException thrown by Serialize passes straight to the caller;
// LoadingRefusesRecordsThatCannotBeShown catches it.
void Load(CGD_2DGraph& graph, const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    graph.Serialize(load);
}

TEST_F(GraphTest, StoreAndLoadKeepWhatWasStored)
{
    plot.AddNewDisplay();
    plot.AddNewDisplay();
    // The displays left are ids 1 and 2 at indices 0 and 1, so active index 1 means display id 2.
    plot.RemoveDisplayById(0);
    plot.SetActiveDisplay(1);
    CGD_2DGraphDisplay& logDisplay = Display(1);
    CGD_Axis& x = *logDisplay.GetXAxis();
    x.SetAutoRangeFlag(FALSE);
    x.SetScaleType(CGD_Axis::kScaleLogarithmic);
    x.SetRange(1.0, 1000.0);
    x.SetResetRange(10.0, 100.0);
    x.SetPosition(CGD_Axis::Top);
    x.SetMinorCount(10);
    logDisplay.GetYAxis()->SetPosition(CGD_Axis::Right);
    logDisplay.SetCrossPosition(2.0, 3.0);
    logDisplay.SetXLock(1);
    plot.SetGroupMode(TRUE);
    plot.SetGridShown(FALSE);
    const std::vector<BYTE> bytes = Stored(plot);

    CGD_2DGraph loaded;
    RecordingOwner otherOwner;
    loaded.SetOwnerLink(&otherOwner);
    // The target starts with its own display and a different plot rectangle. Loading replaces the
    // displays but keeps this rectangle, which the last check of the test confirms.
    loaded.SetPlotRect(0, 0, 300, 300);
    loaded.AddNewDisplay();
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetDisplayCount(), 2);
    EXPECT_EQ(loaded.GetActiveDisplayIndex(), 1);
    EXPECT_FALSE(loaded.GetDisplayAt(0)->IsActive());
    EXPECT_TRUE(loaded.GetDisplayAt(1)->IsActive());
    EXPECT_TRUE(loaded.GetDisplayAt(1)->GetXAxis()->IsActive());
    EXPECT_EQ(loaded.GetDisplayAt(0)->GetId(), 1);
    EXPECT_EQ(loaded.GetDisplayAt(1)->GetId(), 2);
    EXPECT_EQ(loaded.AddNewDisplay(), 3) << "ids after loading follow the largest loaded one";
    EXPECT_TRUE(loaded.GetGroupMode());
    EXPECT_FALSE(loaded.GetGridShown());

    const CGD_2DGraphDisplay& back = *loaded.GetDisplayAt(1);
    const CGD_Axis& backX = *back.GetXAxis();
    EXPECT_EQ(backX.GetScaleType(), CGD_Axis::kScaleLogarithmic);
    EXPECT_EQ(RangeOf(backX), Range(1.0, 1000.0));
    EXPECT_EQ(ResetRangeOf(backX), Range(10.0, 100.0));
    EXPECT_EQ(backX.GetPosition(), CGD_Axis::Top);
    EXPECT_EQ(backX.GetMinorCount(), 10);
    EXPECT_FALSE(backX.GetAutoRangeFlag());
    EXPECT_EQ(back.GetYAxis()->GetPosition(), CGD_Axis::Right);
    EXPECT_EQ(std::make_pair(back.GetCrossX(), back.GetCrossY()), std::make_pair(2.0, 3.0));
    EXPECT_EQ(back.GetXLock(), 1);
    EXPECT_EQ(back.GetPlotRect(), CRect(0, 0, 300, 300));
}

TEST_F(GraphTest, LoadingRefusesRecordsThatCannotBeShown)
{
    plot.AddNewDisplay();
    const std::vector<BYTE> good = Stored(plot);
    // Writes value as four bytes, least significant first, at offset, over a copy of the good
    // record.
    const auto patched = [&](size_t offset, LONG value) {
        std::vector<BYTE> bytes = good;
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
        return bytes;
    };
    // The plot record: grid shown, group mode, active index, display count; then the first
    // display: hidden, active, cross X, cross Y, id, locks, and its X axis's six flags, four
    // doubles, colour, scale type, major count and minor count.
    constexpr size_t kActive = 8;
    constexpr size_t kCount = 12;
    // 16 bytes of plot fields, 8 for the hidden and active flags, 16 for the two cross doubles and
    // 12 for the id and two locks: the X axis starts at 52. Its major count follows 24 + 32 + 8
    // bytes later, at 116.
    constexpr size_t kFirstAxis = 16 + 8 + 16 + 12;
    constexpr size_t kMajorCount = kFirstAxis + 24 + 32 + 8;
    constexpr size_t kMinorCount = kMajorCount + 4;
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const std::vector<Case> cases = {
        {"no displays", patched(kCount, 0)},
        {"a negative count", patched(kCount, -3)},
        {"active index past the displays", patched(kActive, 2)},
        {"negative active index", patched(kActive, -1)},
        {"negative major count", patched(kMajorCount, -1)},
        {"no minor tick", patched(kMinorCount, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGD_2DGraph target;
        target.AddNewDisplay();
        target.GetDisplayAt(0)->GetXAxis()->SetRange(7.0, 8.0);
        // A refused record arrives as a thrown CArchiveException pointer, which the catch deletes.
        try {
            Load(target, c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (CArchiveException* e) {
            e->Delete();
        }
        // The record is refused before anything is applied, so the target keeps its single display
        // and its [7, 8] range.
        ASSERT_EQ(target.GetDisplayCount(), 1) << "a refused record leaves the plot as it was";
        EXPECT_EQ(RangeOf(*target.GetDisplayAt(0)->GetXAxis()), Range(7.0, 8.0));
    }
    CGD_2DGraph target;
    // The unpatched record loads into an empty plot and brings both stored displays.
    Load(target, good);
    EXPECT_EQ(target.GetDisplayCount(), 2);
}

} // namespace

} // namespace graph2d
