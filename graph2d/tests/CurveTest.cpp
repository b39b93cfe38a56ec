/*
 * Exercises the curve manager and its curve objects on a fixture plot with one display over a 400
 * by 400 rectangle, with both ranges [-2, 2]. A recording view captures redraw flags, progress and
 * invalidations; an owner link counts ranging passes without handing over curves. Drawing is
 * checked by comparing the calls a recording DC receives, with pen selections filtered out unless
 * pens are under test. The tests cover curve ids, bulk changes and removals by tag, group and
 * signature, how axis scales derive the displayed points and extents, auto-ranging, loading from
 * archives, markers, plot styles, fast mode, pens, hit testing and progress.
 */
#include "graph2d/CDS_CurveMgr.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CurveViewLink.h"
#include "graph2d/PlotOwnerLink.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace graph2d {

using vell::DrawCall;
using vell::RecordingDC;

namespace {

// Stores every callback the manager makes to its view, for the tests to inspect.
class RecordingView : public CurveViewLink {
public:
    void SetRedrawFlag(BOOL redraw) override { redrawFlag = redraw; }
    // Tests flip mappedPens to switch curves into mapped pen mode.
    BOOL GetMappedPenMode() const override { return mappedPens; }
    void ShowProgress(const CString& text, int percent) override { progress.emplace_back(text, percent); }
    void InvalidateView() override { ++invalidations; }

    BOOL redrawFlag = FALSE;
    BOOL mappedPens = FALSE;
    std::vector<std::pair<CString, int>> progress;
    int invalidations = 0;
};

// Counts the plot's ranging passes without handing it curves, so that the ranges stay put.
class CountingOwner : public PlotOwnerLink {
public:
    // Every call counts as one ranging pass. Returning no manager gives the plot no curves, so its
    // ranges stay as set.
    CDS_CurveMgr* GetCurveMgr() const override
    {
        ++rangings;
        return nullptr;
    }
    void MarkViewForRedraw() override {}
    void FireScaleReset() override {}
    CString GetAxisTitle(int) const override { return CString(); }

    // Mutable because the counting getter is const.
    mutable int rangings = 0;
};

// One display over the plot rectangle (0, 0, 400, 400) with both ranges [-2, 2]: value v lands on
// pixel x = 100 * (v + 2) and y = 400 - 100 * (v + 2).
class CurveTest : public ::testing::Test {
protected:
    // Wires the display and owner link first, then ties the manager to the plot and view, so that
    // curves added by a test are ranged and redrawn through these links.
    CurveTest()
    {
        plot.SetPlotRect(0, 0, 400, 400);
        displayId = plot.AddNewDisplay();
        plot.SetOwnerLink(&owner);
        manager.SetPlot(&plot);
        manager.SetView(&view);
    }

    // y must hold at least x.size() values. The default display 0 is the display the tests treat
    // as the fixture's, and 0x0000FF is red as a COLORREF.
    CDS_CurveObject* Add(const char* signature, std::vector<double> x, std::vector<double> y, int display = 0)
    {
        auto* curve = new CDS_CurveObject(signature, x.data(), y.data(), static_cast<int>(x.size()), FALSE,
                                          display, PS_SOLID, 0x0000FF);
        manager.AddCurve(curve);
        return curve;
    }

    CGD_2DGraphDisplay* Display() { return plot.FindDisplayById(displayId); }

    // Curve ids in the manager's current order.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < manager.GetCount(); ++i)
            ids.push_back(manager.GetAt(i)->GetCurveId());
        return ids;
    }

    CGD_PenManager::ViewReference pens;
    RecordingView view;
    CountingOwner owner;
    CGD_2DGraph plot;
    int displayId = 0;
    CDS_CurveMgr manager;
};

// Displayed values, after scale handling, which can differ from the source values and their count.
std::vector<double> displayedX(const CDS_CurveObject& curve)
{
    std::vector<double> values;
    for (int i = 0; i < curve.GetCount(); ++i)
        values.push_back(curve.PointX(i));
    return values;
}

std::vector<double> displayedY(const CDS_CurveObject& curve)
{
    std::vector<double> values;
    for (int i = 0; i < curve.GetCount(); ++i)
        values.push_back(curve.PointY(i));
    return values;
}

// The drawing calls, without pen and brush selections.
std::vector<DrawCall> shapes(const RecordingDC& dc)
{
    std::vector<DrawCall> calls;
    for (const DrawCall& call : dc.Calls())
        if (call.op != "SelectObject")
            calls.push_back(call);
    return calls;
}

DrawCall call(const char* op, std::vector<long long> ints)
{
    return DrawCall{op, std::move(ints), {}};
}

// Each added curve triggers one ranging, giving three. Removing id 1 keeps the numbering, so the
// next curve gets 3. RemoveAll does not reset it either, so the curve added afterwards gets 4.
TEST_F(CurveTest, IdsAreInsertionNumbersNeverReused)
{
    Add("A", {0}, {0});
    Add("B", {0}, {0});
    Add("C", {0}, {0});
    EXPECT_EQ(owner.rangings, 3);
    EXPECT_TRUE(view.redrawFlag);
    EXPECT_TRUE(manager.RemoveById(1));
    EXPECT_FALSE(manager.RemoveById(1));
    Add("D", {0}, {0});
    EXPECT_EQ(Ids(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(manager.GetAt(1)->GetSignature(), "C");
    // An index past the end gives no curve.
    EXPECT_EQ(manager.GetAt(3), nullptr);
    EXPECT_FALSE(manager.AddCurve(nullptr));
    EXPECT_EQ(manager.GetCount(), 3);

    EXPECT_TRUE(manager.RemoveAll());
    EXPECT_EQ(manager.GetCount(), 0);
    Add("E", {0}, {0});
    EXPECT_EQ(Ids(), (std::vector<int>{4}));
}

// Four curves get ids 0 to 3; tag 7 goes on ids 0 and 2, and both "a" curves (ids 0 and 3) move to
// group 3.
TEST_F(CurveTest, RemovalsByTagGroupAndSignature)
{
    for (const char* signature : {"a", "b", "c", "a"})
        Add(signature, {0}, {0});
    manager.GetAt(0)->SetDWORD(7);
    manager.GetAt(2)->SetDWORD(7);
    EXPECT_EQ(manager.SetGroupBySignature("a", 3), 2);

    view.redrawFlag = FALSE;
    EXPECT_FALSE(manager.RemoveByDWORD(7));
    EXPECT_TRUE(view.redrawFlag);
    // Removing tag 7 leaves ids 1 and 3. RemoveByGroup then returns how many it removed: first 1
    // (id 3), then 0.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(manager.RemoveByGroup(3), 1);
    EXPECT_EQ(manager.RemoveByGroup(3), 0);
    // No "a" curve is left, so this removal reports FALSE.
    EXPECT_FALSE(manager.RemoveBySignature("a"));
    EXPECT_TRUE(manager.RemoveBySignature("b"));
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(CurveTest, ChangesByGroupAndSignature)
{
    for (const char* signature : {"a", "b", "a"})
        Add(signature, {0}, {0})->SetProperty(TRUE, PS_SOLID, 0);
    manager.GetAt(1)->SetGroup(2);
    // Group -1 matches the two "a" curves, whose group was never set; curve 1 was moved to group 2
    // and keeps thickness 1.
    EXPECT_EQ(manager.SetAllPropertiesByGroup(-1, TRUE, PS_DOT, 0x10, CDS_CurveObject::MarkerX,
                                              CDS_CurveObject::PlotStepLeft, 4),
              2);
    EXPECT_EQ(manager.GetAt(2)->GetThickness(), 4);
    EXPECT_EQ(manager.GetAt(1)->GetThickness(), 1);

    view.redrawFlag = FALSE;
    // Both "a" curves are restyled and come out shown, while "b", hidden when it was added, stays
    // hidden.
    EXPECT_EQ(manager.SetStyleBySignature("a", PS_DASH, 3, CDS_CurveObject::PlotDropLine,
                                          CDS_CurveObject::MarkerCircle, 0x20),
              2);
    EXPECT_TRUE(view.redrawFlag);
    EXPECT_FALSE(manager.GetAt(0)->IsHidden());
    EXPECT_EQ(manager.GetAt(2)->GetPlotStyle(), CDS_CurveObject::PlotDropLine);
    EXPECT_TRUE(manager.GetAt(1)->IsHidden());

    EXPECT_FALSE(manager.SetDWORDBySignature("missing", 1));
    EXPECT_TRUE(manager.SetDWORDBySignature("a", 9));
    // The lookup returns the curve at index 0.
    EXPECT_EQ(manager.FindByDWORD(9), manager.GetAt(0));
    EXPECT_FALSE(manager.SetPropertyById(42, FALSE, PS_SOLID, 0));
    EXPECT_FALSE(manager.SetPropertyBySignature("missing", FALSE, PS_SOLID, 0));
    EXPECT_FALSE(manager.SetControl(nullptr));
    EXPECT_FALSE(manager.GetAt(0)->SetControl(nullptr));

    CDS_CurveMgr empty;
    // A manager with no curves and no plot changes nothing and reports 0.
    EXPECT_EQ(empty.SetStyleBySignature("a", PS_DASH, 1, 1, 1, 0), 0);
}

// Source x {-1, 0, 2, 3}. The logarithmic axis keeps only the positive x values as they are: {2,
// 3}. The decibel axis shows them as 10·log10: 10·log10(2) = 3.0103 and 10·log10(3) = 4.7712.
// Linear shows all four again; the source count stays 4 throughout.
TEST_F(CurveTest, LogAndDecibelAxesDeriveTheDisplayedPoints)
{
    CDS_CurveObject* curve = Add("c", {-1, 0, 2, 3}, {1, 1, 1, 1});
    struct Row {
        const char* name;
        int xType;
        std::vector<double> x;
        int xState;
    };
    const Row rows[] = {
        {"logarithmic", CGD_Axis::kScaleLogarithmic, {2, 3}, 1},
        {"decibel", CGD_Axis::kScaleDecibel, {3.0103, 4.7712}, 2},
        {"back to linear", CGD_Axis::kScaleLinear, {-1, 0, 2, 3}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int invalidations = view.invalidations;
        Display()->GetXAxis()->SetScaleType(row.xType);
        manager.ReapplyAxisScales();
        EXPECT_THAT(displayedX(*curve), testing::Pointwise(testing::DoubleNear(1e-4), row.x));
        EXPECT_EQ(curve->GetXScaleState(), row.xState);
        EXPECT_EQ(curve->GetSourceCount(), 4);
        // Each scale change invalidates the view once.
        EXPECT_EQ(view.invalidations, invalidations + 1);
    }
    // Unchanged scales leave the curve alone.
    manager.ReapplyAxisScales();
    // Three changes, three invalidations; reapplying unchanged scales adds none.
    EXPECT_EQ(view.invalidations, 3);
}

TEST_F(CurveTest, DecibelAxesKeepOnlyPointsPositiveInBoth)
{
    // Only (1, 2) and (4, 5) are positive in both coordinates. (-1, 1) and (2, -3) are dropped.
    // The displayed values are 10·log10 of x (0 and 6.0206) and of y (3.0103 and 6.9897).
    CDS_CurveObject* curve = Add("c", {-1, 1, 2, 4}, {1, 2, -3, 5});
    Display()->GetXAxis()->SetScaleType(CGD_Axis::kScaleDecibel);
    Display()->GetYAxis()->SetScaleType(CGD_Axis::kScaleDecibel);
    manager.ReapplyAxisScales();
    EXPECT_THAT(displayedX(*curve), testing::Pointwise(testing::DoubleNear(1e-4), std::vector<double>{0, 6.0206}));
    EXPECT_THAT(displayedY(*curve),
                testing::Pointwise(testing::DoubleNear(1e-4), std::vector<double>{3.0103, 6.9897}));
    // The extent is taken from the decibel values, not from the source values.
    EXPECT_DOUBLE_EQ(curve->GetExtent().minY, 10 * std::log10(2.0));
    EXPECT_DOUBLE_EQ(curve->GetExtent().maxX, 10 * std::log10(4.0));
}

// The four curves: one visible curve, one whose x values are all negative and so vanish on a
// logarithmic axis, one with no points, and one hidden. Only the visible curve contributes to the
// display extent.
TEST_F(CurveTest, CurveWithoutDisplayedPointsHasNoExtentForRanging)
{
    Add("visible", {1, 4}, {10, 40});
    CDS_CurveObject* dropped = Add("dropped", {-5, -1}, {100, 200});
    CDS_CurveObject* empty = Add("empty", {}, {});
    Add("hidden", {50}, {50})->SetProperty(TRUE, PS_SOLID, 0);
    EXPECT_FALSE(empty->HasExtent());

    Display()->GetXAxis()->SetScaleType(CGD_Axis::kScaleLogarithmic);
    manager.ReapplyAxisScales();
    EXPECT_FALSE(dropped->HasExtent());
    CDS_CurveObject::Extent extent;
    ASSERT_TRUE(manager.GetDisplayExtent(displayId, &extent));
    EXPECT_EQ(std::vector<double>({extent.minX, extent.maxX, extent.minY, extent.maxY}),
              std::vector<double>({1, 4, 10, 40}));

    manager.RemoveBySignature("visible");
    // With no curve left to contribute, the extent is refused, as it is for a display id that does
    // not exist.
    EXPECT_FALSE(manager.GetDisplayExtent(displayId, &extent));
    EXPECT_FALSE(manager.GetDisplayExtent(99, &extent));
}

// Hands the plot the fixture's curves, so that adding one ranges the auto-ranged axes.
class RangingOwner : public PlotOwnerLink {
public:
    // Hands the plot the given manager, so every ranging pass reads the curves from it.
    explicit RangingOwner(CDS_CurveMgr& curves) : m_curves(curves) {}
    CDS_CurveMgr* GetCurveMgr() const override { return &m_curves; }
    void MarkViewForRedraw() override {}
    void FireScaleReset() override {}
    CString GetAxisTitle(int) const override { return CString(); }

private:
    CDS_CurveMgr& m_curves;
};

// The ranging after an added curve widens what it knew by that curve alone; a curve changed through
// the manager or through a curve it handed out is seen at the next ranging all the same.
TEST_F(CurveTest, RangingAfterEachAddedCurveMatchesTheCurvesShown)
{
    RangingOwner ranging(manager);
    plot.SetOwnerLink(&ranging);
    const int other = plot.AddNewDisplay();
    Display()->GetXAxis()->SetAutoRangeFlag(TRUE);
    Display()->GetYAxis()->SetAutoRangeFlag(TRUE);
    // A display of -1 means the fixture's display.
    const auto add = [&](const char* signature, std::vector<double> x, std::vector<double> y, BOOL hidden = FALSE,
                         int display = -1) {
        manager.AddCurve(new CDS_CurveObject(signature, x.data(), y.data(), static_cast<int>(x.size()), hidden,
                                             display < 0 ? displayId : display, PS_SOLID, 0));
    };
    const auto ranged = [&] {
        const CGD_Axis& xAxis = *Display()->GetXAxis();
        const CGD_Axis& yAxis = *Display()->GetYAxis();
        // The reset minimum and maximum are where the ranging pass leaves its result.
        return std::vector<double>{xAxis.GetResetMinimum(), xAxis.GetResetMaximum(), yAxis.GetResetMinimum(),
                                   yAxis.GetResetMaximum()};
    };

    add("a", {1, 2}, {10, 20});
    EXPECT_EQ(ranged(), (std::vector<double>{1, 2, 10, 20}));
    // b widens x to -3 while its y values 15 and 16 lie inside [10, 20].
    add("b", {-3, 0}, {15, 16});
    EXPECT_EQ(ranged(), (std::vector<double>{-3, 2, 10, 20}));
    // A hidden curve, a curve on the other display and an empty curve leave the ranges unchanged.
    add("hidden", {-50, 50}, {-50, 50}, TRUE);
    add("elsewhere", {100, 200}, {100, 200}, FALSE, other);
    add("empty", {}, {});
    EXPECT_EQ(ranged(), (std::vector<double>{-3, 2, 10, 20}));
    // With b hidden, the next ranging uses only a and c: x [1, 2], y [10, 20], so -3 is gone.
    manager.SetPropertyBySignature("b", TRUE, PS_SOLID, 0);
    add("c", {1.5}, {12});
    EXPECT_EQ(ranged(), (std::vector<double>{1, 2, 10, 20}));
    manager.FindBySignature("a")->SetProperty(TRUE, PS_SOLID, 0);
    // With a hidden too, only c and d are left: x [1.5, 6], y [12, 31].
    add("d", {5, 6}, {30, 31});
    EXPECT_EQ(ranged(), (std::vector<double>{1.5, 6, 12, 31}));
    // Restores the counting owner before the local owner is destroyed, so the plot keeps no link
    // to it.
    plot.SetOwnerLink(&owner);
}

TEST_F(CurveTest, PointLookups)
{
    CDS_CurveObject* curve = Add("c", {0, 1}, {5, 6});
    struct Row {
        double x;
        int index;
    };
    // The points are at x 0 and 1. A tie at 0.5 goes to index 0; x values outside the data go to
    // the nearer end.
    for (const Row& row : {Row{0.4, 0}, Row{0.5, 0}, Row{0.6, 1}, Row{-7, 0}, Row{9, 1}}) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(curve->NearestPointIndex(row.x), row.index);
    }
    EXPECT_EQ(curve->PointX(0), 0.0);
    EXPECT_EQ(curve->PointY(1), 6.0);
    // Indexes out of range read as 0.0, and an empty curve reports index 0.
    EXPECT_EQ(curve->PointX(2), 0.0);
    EXPECT_EQ(curve->PointY(-1), 0.0);
    EXPECT_EQ(Add("none", {}, {})->NearestPointIndex(3), 0);
    EXPECT_EQ(curve->GetInfoText(), "Curve: c:");
}

TEST_F(CurveTest, ColourIndexesCycleFromTwoToSix)
{
    for (int i = 0; i < 7; ++i)
        Add("c", {0}, {0});
    manager.AssignColourIndexes();
    std::vector<int> indexes;
    for (int i = 0; i < 7; ++i)
        indexes.push_back(manager.GetAt(i)->GetColourIndex());
    // Seven curves cycle through indexes 2 to 6, so the sixth and seventh get 2 and 3.
    EXPECT_EQ(indexes, (std::vector<int>{2, 3, 4, 5, 6, 2, 3}));
}

TEST_F(CurveTest, SettingDataKeepsTheCountAndRanges)
{
    CDS_CurveObject* curve = Add("c", {1, 2}, {3, 4});
    // With a logarithmic Y axis, the new point (5, -1) cannot be shown, leaving only (6, 8).
    Display()->GetYAxis()->SetScaleType(CGD_Axis::kScaleLogarithmic);
    const int calls = owner.rangings;
    const double x[] = {5, 6};
    const double y[] = {-1, 8};
    EXPECT_TRUE(manager.SetDataBySignature("c", x, y, TRUE, displayId, PS_DOT, 0x123456));
    EXPECT_FALSE(manager.SetDataBySignature("missing", x, y, TRUE, displayId, PS_DOT, 0));
    // Only the successful call causes a ranging pass.
    EXPECT_EQ(owner.rangings, calls + 1);
    EXPECT_EQ(displayedX(*curve), std::vector<double>{6});
    // Two source points remain, the same count as before.
    EXPECT_EQ(curve->GetSourceCount(), 2);
    BOOL hidden = FALSE;
    short style = 0;
    COLORREF colour = 0;
    EXPECT_TRUE(manager.GetPropertyById(curve->GetCurveId(), &hidden, &style, &colour));
    EXPECT_EQ(std::vector<long>({hidden, style, static_cast<long>(colour)}), std::vector<long>({TRUE, PS_DOT, 0x123456}));
}

// Stores the given curves' records, then loads them into the fixture's manager.
void storeAndLoad(CDS_CurveMgr& source, CDS_CurveMgr& target)
{
    // The storing archive is closed by leaving its block before the file is rewound and loaded.
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        source.Serialize(store);
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    target.Serialize(load);
}

// A state loads the plot, then the curve records: a curve without a record is shown in the scale
// types the plot brought.
TEST_F(CurveTest, LoadingAStateShowsCurvesWithoutARecordInTheLoadedScales)
{
    CDS_CurveObject* curve = Add("wave", {1, 2, 3}, {1, 10, 100});
    CGD_2DGraph saved;
    saved.AddNewDisplay();
    saved.SetActiveDisplay(0);
    saved.GetDisplayAt(0)->GetYAxis()->SetScaleType(CGD_Axis::kScaleDecibel);
    CDS_CurveMgr noRecords;
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        saved.Serialize(store);
        noRecords.Serialize(store);
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    plot.Serialize(load);
    manager.Serialize(load);
    ASSERT_EQ(plot.FindDisplayById(curve->GetDisplayId())->GetYAxis()->GetScaleType(), CGD_Axis::kScaleDecibel);
    EXPECT_DOUBLE_EQ(curve->PointY(2), 20.0);
}

TEST_F(CurveTest, LoadingRestylesCurvesBySignatureOnly)
{
    // The saved manager has an "a" and an "unknown" curve, both styled alike. The target has "b"
    // and "a".
    CGD_2DGraph otherPlot;
    otherPlot.AddNewDisplay();
    CDS_CurveMgr saved;
    saved.SetPlot(&otherPlot);
    const double point[] = {1.0};
    for (const char* signature : {"a", "unknown"}) {
        auto* curve = new CDS_CurveObject(signature, point, point, 1, FALSE, 0, PS_SOLID, 0);
        curve->SetAllProperties(TRUE, PS_DASH, 0x00FF00, CDS_CurveObject::MarkerStar, CDS_CurveObject::PlotDropLine, 3);
        saved.AddCurve(curve);
    }

    Add("b", {0}, {0});
    CDS_CurveObject* a = Add("a", {1, 2}, {3, 4});
    a->SetDWORD(77);
    a->SetGroup(5);
    storeAndLoad(saved, manager);

    // Loading adds no curves and keeps the ids: the record for "unknown" is not applied.
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(manager.FindBySignature("unknown"), nullptr);
    // a takes on the stored hidden flag, line style, colour, marker, plot style and thickness, but
    // keeps its own group and its two points.
    EXPECT_EQ(std::vector<long>({a->IsHidden(), a->GetLineStyle(), static_cast<long>(a->GetColour()),
                                 a->GetPointStyle(), a->GetPlotStyle(), a->GetThickness()}),
              std::vector<long>({TRUE, PS_DASH, 0x00FF00, CDS_CurveObject::MarkerStar, CDS_CurveObject::PlotDropLine, 3}));
    // The tag is not in the record: the container can still remove the curve by it.
    EXPECT_EQ(a->GetDWORD(), 77u);
    EXPECT_EQ(a->GetGroup(), 5);
    EXPECT_EQ(a->GetCount(), 2);
    manager.RemoveByDWORD(77);
    EXPECT_EQ(manager.FindBySignature("a"), nullptr);
}

// Marker geometry around pixel (200, 200): the circle has radius 3 and the square half-side 4. The
// diamond reaches 9 up and down and 6 sideways; the cross, X, triangle and star reach 6. The
// unknown style 42 draws as the circle. Every marker that draws ends with a MoveTo back to the
// point.
TEST_F(CurveTest, MarkersAroundOnePoint)
{
    // One point at value (0, 0), pixel (200, 200), drawn with the Line style.
    struct Row {
        int style;
        std::vector<DrawCall> marker;
    };
    const Row rows[] = {
        {CDS_CurveObject::MarkerNone, {}},
        {CDS_CurveObject::MarkerCircle, {call("Ellipse", {197, 197, 203, 203}), call("MoveTo", {200, 200})}},
        {CDS_CurveObject::MarkerSquare, {call("Rectangle", {196, 196, 204, 204})}},
        {CDS_CurveObject::MarkerDiamond,
         {call("MoveTo", {200, 209}), call("LineTo", {206, 200}), call("LineTo", {200, 191}),
          call("LineTo", {194, 200}), call("LineTo", {200, 209}), call("MoveTo", {200, 200})}},
        {CDS_CurveObject::MarkerCross,
         {call("MoveTo", {194, 200}), call("LineTo", {206, 200}), call("MoveTo", {200, 206}),
          call("LineTo", {200, 194}), call("MoveTo", {200, 200})}},
        {CDS_CurveObject::MarkerX,
         {call("MoveTo", {194, 194}), call("LineTo", {206, 206}), call("MoveTo", {194, 206}),
          call("LineTo", {206, 194}), call("MoveTo", {200, 200})}},
        {CDS_CurveObject::MarkerTriangle,
         {call("MoveTo", {200, 194}), call("LineTo", {194, 206}), call("LineTo", {206, 206}),
          call("LineTo", {200, 194}), call("MoveTo", {200, 200})}},
        {CDS_CurveObject::MarkerStar,
         {call("MoveTo", {194, 200}), call("LineTo", {206, 200}), call("MoveTo", {200, 206}),
          call("LineTo", {200, 194}), call("MoveTo", {194, 194}), call("LineTo", {206, 206}),
          call("MoveTo", {194, 206}), call("LineTo", {206, 194}), call("MoveTo", {200, 200})}},
        {42, {call("Ellipse", {197, 197, 203, 203}), call("MoveTo", {200, 200})}},
    };
    CDS_CurveObject* curve = Add("c", {0}, {0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        curve->SetPointStyle(row.style);
        RecordingDC dc;
        curve->Draw(&dc, FALSE);
        // Drawing starts with a MoveTo to the point before any marker.
        std::vector<DrawCall> expected{call("MoveTo", {200, 200})};
        expected.insert(expected.end(), row.marker.begin(), row.marker.end());
        EXPECT_EQ(shapes(dc), expected);
    }
}

// On the fixture mapping, x -1, 0, 1 become pixel columns 100, 200, 300, and y 0, 1 become rows
// 200, 100. Left-hand styles start from the left edge, -10; right-hand styles end at the right
// edge, 410; segment centre uses the midpoints 150 and 250. Drop lines run down to the bottom
// edge, 420. The unknown style 99 joins the points with MoveTo and LineTo, without a polyline.
TEST_F(CurveTest, PlotStylesJoinThePoints)
{
    // Pixels (100, 200), (200, 100), (300, 200); the edge rectangle is (-10, -10, 410, 420).
    struct Row {
        const char* name;
        int style;
        std::vector<DrawCall> calls;
    };
    const Row rows[] = {
        {"point", CDS_CurveObject::PlotPoint,
         {call("Ellipse", {99, 199, 101, 201}), call("Ellipse", {199, 99, 201, 101}),
          call("Ellipse", {299, 199, 301, 201})}},
        // A plain solid line is one polyline.
        {"line", CDS_CurveObject::PlotLine, {call("Polyline", {100, 200, 200, 100, 300, 200}), call("MoveTo", {300, 200})}},
        {"segment left", CDS_CurveObject::PlotSegmentLeft,
         {call("MoveTo", {-10, 200}), call("LineTo", {100, 200}), call("MoveTo", {100, 100}),
          call("LineTo", {200, 100}), call("MoveTo", {200, 200}), call("LineTo", {300, 200})}},
        {"segment right", CDS_CurveObject::PlotSegmentRight,
         {call("MoveTo", {100, 200}), call("LineTo", {200, 200}), call("MoveTo", {200, 100}),
          call("LineTo", {300, 100}), call("MoveTo", {410, 200}), call("LineTo", {300, 200})}},
        {"segment center", CDS_CurveObject::PlotSegmentCenter,
         {call("MoveTo", {-10, 200}), call("LineTo", {150, 200}), call("MoveTo", {150, 100}),
          call("LineTo", {250, 100}), call("MoveTo", {250, 200}), call("LineTo", {410, 200})}},
        {"step left", CDS_CurveObject::PlotStepLeft,
         {call("MoveTo", {-10, 200}), call("LineTo", {100, 200}), call("MoveTo", {200, 100}),
          call("LineTo", {100, 100}), call("LineTo", {100, 200}), call("MoveTo", {300, 200}),
          call("LineTo", {200, 200}), call("LineTo", {200, 100})}},
        {"step right", CDS_CurveObject::PlotStepRight,
         {call("MoveTo", {100, 200}), call("LineTo", {200, 200}), call("LineTo", {200, 100}),
          call("MoveTo", {200, 100}), call("LineTo", {300, 100}), call("LineTo", {300, 200}),
          call("MoveTo", {410, 200}), call("LineTo", {300, 200})}},
        {"drop line", CDS_CurveObject::PlotDropLine,
         {call("MoveTo", {100, 200}), call("LineTo", {100, 420}), call("MoveTo", {200, 100}),
          call("LineTo", {200, 420}), call("MoveTo", {300, 200}), call("LineTo", {300, 420})}},
        {"unknown", 99, {call("MoveTo", {100, 200}), call("LineTo", {200, 100}), call("LineTo", {300, 200})}},
    };
    CDS_CurveObject* curve = Add("c", {-1, 0, 1}, {0, 1, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        curve->SetPlotStyle(row.style);
        RecordingDC dc;
        EXPECT_TRUE(curve->Draw(&dc, FALSE));
        EXPECT_EQ(shapes(dc), row.calls);
    }
}

TEST_F(CurveTest, LogarithmicAxesPlacePointsByDecade)
{
    // On [1, 100] with a logarithmic axis, x 1, 10 and 100 land on columns 0, 200 and 400. The
    // point at x -1 is dropped.
    Display()->GetXAxis()->SetRange(1, 100);
    Display()->GetXAxis()->SetScaleType(CGD_Axis::kScaleLogarithmic);
    CDS_CurveObject* curve = Add("c", {1, 10, 100, -1}, {0, 0, 0, 0});
    manager.ReapplyAxisScales();
    RecordingDC dc;
    curve->Draw(&dc, FALSE);
    EXPECT_EQ(shapes(dc),
              (std::vector<DrawCall>{call("Polyline", {0, 200, 200, 200, 400, 200}), call("MoveTo", {400, 200})}));
    EXPECT_TRUE(curve->HitTest(200, 200));
}

// All points are at the same value, so the count of LineTo calls shows how many points are
// visited. Normal mode visits 2500 points, giving 2499 lines. Fast mode visits every second of
// 2500 (1249 lines), every third of 3000 (999 lines), and every one of 999 (998 lines).
TEST_F(CurveTest, FastModeVisitsEveryStepthPoint)
{
    struct Row {
        int count;
        BOOL fast;
        size_t lines;
    };
    for (const Row& row : {Row{2500, FALSE, 2499}, Row{2500, TRUE, 1249}, Row{999, TRUE, 998}, Row{3000, TRUE, 999}}) {
        SCOPED_TRACE(testing::Message() << row.count << (row.fast ? " fast" : " normal"));
        std::vector<double> values(static_cast<size_t>(row.count), 0.5);
        CDS_CurveObject* curve = Add("long", values, values);
        // A dotted line visits its points one by one; a solid one would join equal pixels.
        manager.SetPropertyById(curve->GetCurveId(), FALSE, PS_DOT, 0x0000FF);
        RecordingDC dc;
        curve->Draw(&dc, row.fast);
        EXPECT_EQ(dc.CallsNamed("LineTo").size(), row.lines);
        // Cleared after each row, so each row draws only its own curve.
        manager.RemoveAll();
    }
}

// A pen selection as the recording DC stores it: object type, style, width, colour.
DrawCall penSelection(UINT style, int width, COLORREF colour)
{
    return call("SelectObject", {OBJ_PEN, style, width, colour});
}

TEST_F(CurveTest, CurvesDrawWithCachedOrMappedPensAndRestoreThePrevious)
{
    CDS_CurveObject* curve = Add("c", {0, 1}, {0, 1});
    curve->SetAllProperties(FALSE, PS_DASH, 0x00FF00, CDS_CurveObject::MarkerNone, CDS_CurveObject::PlotLine, 2);
    curve->SetColourIndex(4);
    RecordingDC dc;
    // The pen the recording DC holds before drawing; each draw must select it back at the end.
    const DrawCall defaultPen = penSelection(PS_SOLID, 0, 0);
    curve->Draw(&dc, FALSE);
    // Normal mode selects the curve's own dash style, width 2 and colour.
    EXPECT_EQ(dc.CallsNamed("SelectObject"), (std::vector<DrawCall>{penSelection(PS_DASH, 2, 0x00FF00), defaultPen}));

    view.mappedPens = TRUE;
    dc.ClearCalls();
    curve->Draw(&dc, FALSE);
    // Mapped mode keeps the dash style but draws with width 1 and colour 0.
    EXPECT_EQ(dc.CallsNamed("SelectObject"), (std::vector<DrawCall>{penSelection(PS_DASH, 1, 0), defaultPen}));
}

TEST_F(CurveTest, HiddenCurvesAreHitButNotDrawn)
{
    // Pixel (300, 100).
    CDS_CurveObject* curve = Add("c", {1}, {1});
    // Pixel (300, 100) follows from the fixture mapping of (1, 1).
    curve->SetProperty(TRUE, PS_SOLID, 0);
    RecordingDC dc;
    // A hidden curve reports success but issues no drawing calls.
    EXPECT_TRUE(curve->Draw(&dc, FALSE));
    EXPECT_TRUE(dc.Calls().empty());
    // A hit is accepted one pixel off diagonally, but not 4 pixels off in either direction.
    EXPECT_TRUE(curve->HitTest(301, 99));
    EXPECT_FALSE(curve->HitTest(304, 100));
    EXPECT_FALSE(curve->HitTest(300, 96));
}

TEST_F(CurveTest, CurveOfAMissingDisplayIsNeitherDrawnNorHit)
{
    // Display 7 does not exist, so the curve neither draws nor hits.
    CDS_CurveObject* curve = Add("c", {1}, {1}, 7);
    RecordingDC dc;
    EXPECT_TRUE(curve->Draw(&dc, FALSE));
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_FALSE(curve->HitTest(300, 100));

    CDS_CurveObject* gone = Add("gone", {1}, {1});
    EXPECT_TRUE(gone->HitTest(300, 100));
    // Once its display is removed, a curve that was hit before is no longer hit, and DrawAll
    // issues nothing.
    plot.RemoveDisplayById(displayId);
    EXPECT_FALSE(gone->HitTest(300, 100));
    manager.DrawAll(&dc, FALSE);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(CurveTest, DrawAllReportsProgressInNormalModeOnly)
{
    Add("a", {0}, {0});
    Add("b", {0}, {0});
    RecordingDC dc;
    // Fast mode reports no progress.
    manager.DrawAll(&dc, TRUE);
    EXPECT_TRUE(view.progress.empty());
    manager.DrawAll(&dc, FALSE);
    using Progress = std::pair<CString, int>;
    // One report before each curve: 0 percent before the first of two and 50 before the second.
    EXPECT_EQ(view.progress,
              (std::vector<Progress>{{"Calculating 2 Curves...", 0}, {"Calculating 2 Curves...", 50}}));
}

} // namespace

} // namespace graph2d
