// The mouse tools on the real control, embedded under offscreen Qt and driven with Qt's mouse
// events through the view: the manager's selection rule, the hints, zooming, panning and the
// one-shot tools.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/CGD_DockingWnd.h"
#include "graph2d/ModalGraphDialogs.h"
#include "graph2d/tests/GraphViewFixture.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/com/EventSink.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace graph2d {

namespace {

// Of the 13 tools, every one except index 12 is on the toolbar. A null control is refused.
TEST(ToolManagerTest, SelectionKeepsTheLastModeToolAsPrevious)
{
    CDS_UserToolMgr tools;
    EXPECT_EQ(tools.GetActiveToolIndex(), 0);
    EXPECT_EQ(tools.GetPreviousToolIndex(), 0);
    EXPECT_EQ(tools.GetToolCount(), 13);
    EXPECT_EQ(tools.GetToolbarToolCount(), 12);
    EXPECT_FALSE(tools.SetControl(nullptr));

    // Without a control the grid tool still gives the mouse back to the last mode tool.
    tools.SelectTool(1);
    tools.SelectTool(6);
    tools.SelectTool(3);
    EXPECT_EQ(tools.GetActiveToolIndex(), 6);
    EXPECT_EQ(tools.GetPreviousToolIndex(), 6);
    // Tools 3, 9 and 10 are the grid, legend and info-window toggles; none of them changes the
    // active or previous tool.
    for (int oneShot : {3, 9, 10}) {
        tools.SelectTool(oneShot);
        EXPECT_EQ(tools.GetActiveToolIndex(), 6) << oneShot;
        EXPECT_EQ(tools.GetPreviousToolIndex(), 6) << oneShot;
    }
    // The layout tool ends on the select tool, whatever was active.
    tools.SelectTool(11);
    EXPECT_EQ(tools.GetActiveToolIndex(), 0);
    EXPECT_EQ(tools.GetPreviousToolIndex(), 6);
    // The previous tool survived the layout tool, so restoring it brings back 6.
    tools.RestorePreviousTool();
    EXPECT_EQ(tools.GetActiveToolIndex(), 6);
}

TEST(ToolManagerTest, HintsKindsAndKeyAnswersByIndex)
{
    struct Expected {
        const char* hint;
        bool mode;
        bool keys;
    };
    // Row n describes tool n. Only the pan tool, 2, and the layout tool, 11, answer a key press.
    const std::vector<Expected> table = {
        {"Dbl Click On Objects to open properties.  Move Objects with Mouse Drag", true, false},
        {"Left Button and Drag to Select Zoom Region. Press Control Key and Left Mouse Button To Zoom Out.", true,
         false},
        {"Hold Control Key for Accelerated Panning", true, true},
        {"Toggle Grid", false, false},
        {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Double Click To "
         "Select Curve. ",
         true, false},
        {"Hold Control Key and Left Mouse Button To Place Marker. Hold Shift For Hi-Res Trace. Click To Select "
         "Curve. ",
         true, false},
        {"Press Left Mouse Button to place Marker", true, false},
        {"Press Left Mouse Button and Drag to Select Region", true, false},
        {"Click on Graph to Place Label", true, false},
        {"Toggle Legend", false, false},
        {"Toggle Info-Window", false, false},
        {"Reset Layout", false, true},
        {"Left Mouse Button and Drag to Move Windows", true, false},
    };
    CDS_UserToolMgr tools;
    for (int index = 0; index < tools.GetToolCount(); ++index) {
        SCOPED_TRACE(index);
        CGM_UserTool& tool = *tools.GetTool(index);
        const Expected& e = table[static_cast<size_t>(index)];
        EXPECT_EQ(std::string(tool.GetHint().GetString()), e.hint);
        EXPECT_EQ(tool.IsModeTool() != FALSE, e.mode);
        EXPECT_EQ(tool.IsToolbarTool() != FALSE, index != 12);
        EXPECT_EQ(tool.OnKeyDown('A', 1, 0) != FALSE, e.keys);
    }
    // A plain CGM_UserTool has a generic hint and is not a mode tool.
    const CGM_UserTool base(tools, 0);
    EXPECT_EQ(std::string(base.GetHint().GetString()), "User Tool");
    EXPECT_FALSE(base.IsModeTool());
}

TEST_F(GraphToolTest, ZoomClickInsideTheBoxZoomsByFortyPixelsPerSide)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        // A release this close to the press still counts as a click.
        QPoint release; // offset from the press point
        // Negative steps stand for zooming out: the new range reaches 40 pixels past each side of
        // the old plot.
        int step;       // pixels per side: inward positive
    };
    const std::vector<Case> cases = {
        {"click zooms in", Qt::NoModifier, {0, 0}, 40},
        {"inside the box still a click", Qt::NoModifier, {4, -5}, 40},
        {"Control zooms out", Qt::ControlModifier, {-5, 4}, -40},
    };
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the reset scale, so the expected values below are read on the same
        // ranges as the zoom.
        plot().ResetScale();
        const CRect r = plot().GetPlotRect();
        const double left = xAxis().PixelToValue(r.left + c.step);
        const double right = xAxis().PixelToValue(r.right - c.step);
        const QPoint press = Centre();
        QTest::mousePress(widget(), Qt::LeftButton, c.modifiers, press);
        QTest::mouseRelease(widget(), Qt::LeftButton, c.modifiers, press + c.release);
        // The tolerance scales with the span, since zooming out widens it.
        EXPECT_NEAR(xAxis().GetMinimum(), left, 1e-9 * (right - left));
        EXPECT_NEAR(xAxis().GetMaximum(), right, 1e-9 * (right - left));
    }
}

TEST_F(GraphToolTest, ZoomDragOutsideTheBoxZoomsToTheBandAndDoubleClickResets)
{
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    const double resetMin = xAxis().GetMinimum();
    const double resetMax = xAxis().GetMaximum();
    const QPoint press = Centre();
    // This release lies outside the click box, so the drag selects a band instead of zooming by 40
    // pixels.
    const QPoint end = press + QPoint(-60, -30); // dragged up and to the left
    // The expected ends are read before the zoom, while pixels still map to the old range; the
    // band runs from end.x to press.x because it was dragged leftward.
    const double left = xAxis().PixelToValue(end.x());
    const double right = xAxis().PixelToValue(press.x());
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(widget(), end);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_NEAR(xAxis().GetMinimum(), left, 1e-9);
    EXPECT_NEAR(xAxis().GetMaximum(), right, 1e-9);

    // The first click of a double click zooms in, the double click then resets.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, press);
    // The reset goes back to the range the test began with, read before any zoom.
    EXPECT_DOUBLE_EQ(xAxis().GetMinimum(), resetMin);
    EXPECT_DOUBLE_EQ(xAxis().GetMaximum(), resetMax);
}

TEST_F(GraphToolTest, RubberBandDrawnTwiceLeavesTheImageAsItWas)
{
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    CGM_UserTool& zoom = *tools().GetActiveTool();
    const QImage before = vell::test::GrabWidget(*widget()).convertToFormat(QImage::Format_RGB32);
    const QPoint press = Centre();
    // The tool's handlers are called directly, without a release, so the band is drawn but no zoom
    // happens.
    zoom.OnLButtonDown(view, MK_LBUTTON, press.x(), press.y());
    zoom.OnMouseMove(view, MK_LBUTTON, press.x() + 50, press.y() - 40);
    const QImage band = vell::test::GrabWidget(*widget()).convertToFormat(QImage::Format_RGB32);
    // Inside the band the pixel changes; (-20, +20) lies outside the band and stays the same.
    EXPECT_NE(band.pixel(press.x() + 20, press.y() - 20), before.pixel(press.x() + 20, press.y() - 20));
    EXPECT_EQ(band.pixel(press.x() - 20, press.y() + 20), before.pixel(press.x() - 20, press.y() + 20));
    // Moving back to the press point takes the band away and draws an empty one, which leaves the
    // image exactly as before.
    zoom.OnMouseMove(view, MK_LBUTTON, press.x(), press.y());
    EXPECT_EQ(vell::test::GrabWidget(*widget()).convertToFormat(QImage::Format_RGB32), before);
}

TEST_F(GraphToolTest, PanningWithControlMovesFourTimesAsFar)
{
    tools().SelectTool(CDS_UserToolMgr::kPanTool);
    auto shiftOf = [this](Qt::KeyboardModifiers modifiers) {
        // Each run starts from the reset scale, so both runs measure the same 10-pixel drag from
        // the same range.
        plot().ResetScale();
        const double before = xAxis().GetMinimum();
        const QPoint press = Centre();
        QTest::mousePress(widget(), Qt::LeftButton, modifiers, press);
        // The press starts panning and the release ends it.
        EXPECT_TRUE(view->GetPanningFlag());
        MoveWithButton(press + QPoint(10, 0), modifiers);
        QTest::mouseRelease(widget(), Qt::LeftButton, modifiers, press + QPoint(10, 0));
        EXPECT_FALSE(view->GetPanningFlag());
        return xAxis().GetMinimum() - before;
    };
    const double plain = shiftOf(Qt::NoModifier);
    ASSERT_NE(plain, 0.0);
    // With Control held, the same drag moves the range four times as far.
    EXPECT_NEAR(shiftOf(Qt::ControlModifier), 4 * plain, 1e-9 * std::abs(plain));
}

TEST_F(GraphToolTest, OneShotToolsToggleAndGiveTheMouseBack)
{
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    const BOOL grid = plot().GetGridShown();
    tools().SelectTool(CDS_UserToolMgr::kGridTool);
    // The grid tool flips the plot's grid and the X axis's major grid with it; a second selection
    // flips them back.
    EXPECT_NE(plot().GetGridShown(), grid);
    EXPECT_EQ(xAxis().GetMajorGrid(), plot().GetGridShown());
    tools().SelectTool(CDS_UserToolMgr::kGridTool);
    EXPECT_EQ(plot().GetGridShown(), grid);

    CGD_Legend& legend = *view->GetLegend();
    CGD_InfoWindow& info = *view->GetInfoWindow();
    const BOOL legendShown = legend.IsVisible();
    tools().SelectTool(CDS_UserToolMgr::kLegendTool);
    EXPECT_NE(legend.IsVisible(), legendShown);
    const BOOL infoShown = info.IsVisible();
    tools().SelectTool(CDS_UserToolMgr::kInfoWindowTool);
    EXPECT_NE(info.IsVisible(), infoShown);
    // The toggles leave the mouse with the zoom tool.
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);

    legend.SetVisible(FALSE);
    info.SetDocked(FALSE);
    // Layout shows the legend and the info window again, docks the info window and ends on the
    // select tool.
    tools().SelectTool(CDS_UserToolMgr::kLayoutTool);
    EXPECT_TRUE(legend.IsVisible());
    EXPECT_TRUE(info.IsVisible());
    EXPECT_TRUE(info.IsDocked());
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kSelectTool);
}

TEST_F(GraphToolTest, MarkerToolPlacesOneMarkerPerClickAndRefusesTheFourth)
{
    MarkerSink sink;
    const vell::test::EventConnection connection(static_cast<IDispatch*>(control), &sink,
                                                 DIID__DVELL2dGraphControlEvents);
    CDS_MarkerMgr& markers = *control->GetMarkerMgr();
    CGD_2DGraphDisplay& display = *plot().GetActiveDisplay();
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The marker tool ends after each click, so it is picked again on every pass.
        tools().SelectTool(6);
        sink.placed.clear();
        const QPoint at = Centre() + QPoint(30 * i, -20 * i);
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool) << "the tool ends after every click";
        // At most three markers exist; the fourth click adds none.
        EXPECT_EQ(markers.GetMarkerCount(), std::min(i + 1, 3));
        if (i == 3) {
            EXPECT_TRUE(sink.placed.empty());
            continue;
        }
        double x = 0.0;
        double y = 0.0;
        // The data position of the click is what the sink's second and third events must carry.
        display.PixelToValue(at.x(), at.y(), &x, &y);
        ASSERT_EQ(sink.placed.size(), 3u);
        for (size_t event = 1; event < 3; ++event) {
            EXPECT_DOUBLE_EQ(sink.placed[event].x, x);
            EXPECT_DOUBLE_EQ(sink.placed[event].y, y);
        }
        for (const auto& event : sink.placed)
            EXPECT_EQ(event.id, i);
        // The new marker belongs to the active display.
        EXPECT_EQ(markers.GetMarker(i)->GetDisplayId(), display.GetId());
    }
}

TEST_F(GraphToolTest, MarkerLettersHitPartsCursorsAndDrags)
{
    CDS_MarkerMgr& markers = *control->GetMarkerMgr();
    const int displayId = plot().GetActiveDisplay()->GetId();
    for (int i = 0; i < 3; ++i) {
        CDS_Marker* marker = markers.CreateMarker();
        marker->SetDisplayId(displayId);
        ASSERT_TRUE(markers.AddMarker(marker));
    }
    markers.GetMarker(1)->SetDeleteRequest(TRUE);
    // Deleting the middle marker keeps its neighbours' letters, so the names left are A and C.
    ASSERT_TRUE(markers.RemoveDeleted());
    EXPECT_EQ(markers.GetMarker(0)->GetName(), "A");
    EXPECT_EQ(markers.GetMarker(1)->GetName(), "C") << "removal keeps the letters";
    CDS_Marker* added = markers.CreateMarker();
    added->SetDisplayId(displayId);
    ASSERT_TRUE(markers.AddMarker(added));
    // A new marker takes the free letter B and sits between A and C.
    EXPECT_EQ(markers.GetMarker(1)->GetName(), "B");
    EXPECT_EQ(markers.GetMarker(2)->GetName(), "C");
    EXPECT_FALSE(markers.AddMarker(nullptr));
    CDS_Marker* fourth = markers.CreateMarker();
    // The fourth marker is refused and stays with the caller, which deletes it.
    EXPECT_FALSE(markers.AddMarker(fourth));
    delete fourth;
    markers.RemoveAll();

    // One marker at the centre, showing only its vertical line: it still hits along both lines.
    CDS_Marker* marker = markers.CreateMarker();
    marker->SetDisplayId(displayId);
    markers.AddMarker(marker);
    const QPoint centre = Centre();
    double cx = 0.0;
    double cy = 0.0;
    plot().GetActiveDisplay()->PixelToValue(centre.x(), centre.y(), &cx, &cy);
    marker->SetPosition(cx, cy);
    marker->SetStyle(CDS_Marker::kVerticalOnly);
    const CRect r = plot().GetPlotRect();
    struct Case {
        const char* name;
        int x;
        int y;
        int part;
        int cursor;
    };
    const std::vector<Case> cases = {
        {"centre", centre.x() + 4, centre.y() - 5, 0, 32512},
        {"horizontal line far left", r.left + 2, centre.y() + 4, 1, 32645},
        {"vertical line near the top", centre.x() - 4, r.top + 2, 2, 32644},
        {"elsewhere", centre.x() + 40, centre.y() + 40, 3, 32515},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HitTest also leaves the part and cursor on the marker when it misses, where part 3 is
        // recorded. The horizontal line is hit even though only the vertical line is shown.
        EXPECT_EQ(markers.HitTest(c.x, c.y) != nullptr, c.part != 3);
        EXPECT_EQ(marker->GetDragPart(), c.part);
        EXPECT_EQ(marker->GetCursorId(), c.cursor);
    }
    // Dragging the horizontal line moves only y.
    ASSERT_EQ(markers.HitTest(r.left + 2, centre.y()), marker);
    const double x = marker->GetX();
    // The drag starts on the horizontal line, so the 58 pixels across are ignored and only the 30
    // pixels down move the marker.
    EXPECT_TRUE(marker->OnEndDrag(r.left + 2, centre.y(), r.left + 60, centre.y() + 30));
    EXPECT_DOUBLE_EQ(marker->GetX(), x);
    EXPECT_DOUBLE_EQ(marker->GetY(), plot().GetActiveDisplay()->GetYAxis()->PixelToValue(centre.y() + 30));
}

TEST_F(GraphToolTest, MarkerRecordsKeepPositionsResetTheStyleAndDropAFourth)
{
    CDS_MarkerMgr& markers = *control->GetMarkerMgr();
    for (int i = 0; i < 3; ++i) {
        CDS_Marker* marker = markers.CreateMarker();
        marker->SetDisplayId(plot().GetActiveDisplay()->GetId());
        markers.AddMarker(marker);
        marker->SetPosition(1.5 * i, -2.0 * i);
        marker->SetStyle(CDS_Marker::kHorizontalOnly);
    }
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        markers.Serialize(store);
        // A fourth record behind a count of four, as a foreign state might carry.
        CDS_Marker extra;
        extra.Serialize(store);
    }
    file.SeekToBegin();
    // The count is the first LONG of the manager record; overwriting it with 4 makes the loader
    // meet the extra record.
    const LONG four = 4;
    file.Write(&four, sizeof four);
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    markers.Serialize(load);
    // The fourth record is skipped and the three positions are kept, while each style returns to
    // kBothLines and the names run from A.
    ASSERT_EQ(markers.GetMarkerCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CDS_Marker& marker = *markers.GetMarker(i);
        EXPECT_DOUBLE_EQ(marker.GetX(), 1.5 * i);
        EXPECT_DOUBLE_EQ(marker.GetY(), -2.0 * i);
        EXPECT_EQ(marker.GetStyle(), CDS_Marker::kBothLines);
        EXPECT_EQ(marker.GetName(), CString(std::string(1, static_cast<char>('A' + i)).c_str()));
    }
}

TEST_F(GraphToolTest, RegionToolSelectsBandsAndRectanglesDraggedAnyWay)
{
    struct Case {
        const char* name;
        int mode;
        QPoint press; // offsets from the centre
        QPoint end;
    };
    const std::vector<Case> cases = {
        {"x band spans the plot height", 1, {-40, 30}, {50, 10}},
        {"y band spans the plot width", 2, {20, -30}, {-10, 40}},
        {"rectangle dragged up and to the left", 0, {40, 30}, {-50, -20}},
    };
    CDS_RegionMgr& regions = *control->GetRegionMgr();
    auto& regionTool = static_cast<CGM_RegionSelectTool&>(*tools().GetTool(7));
    // The region tool gives the mouse back to the pan tool after each drag.
    tools().SelectTool(CDS_UserToolMgr::kPanTool);
    const CRect r = plot().GetPlotRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regionTool.SetMode(c.mode);
        tools().SelectTool(7);
        const QPoint press = Centre() + c.press;
        const QPoint end = Centre() + c.end;
        QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(widget(), end);
        QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, end);
        EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kPanTool);
        ASSERT_EQ(regions.GetRegionCount(), 1) << "a new region replaces the old";
        CDS_Region& region = *regions.GetRegionAt(0);
        EXPECT_EQ(region.GetType(), c.mode);
        const CRect rect = region.GetRect();
        const int left = std::min(press.x(), end.x());
        const int right = std::max(press.x(), end.x());
        const int top = std::min(press.y(), end.y());
        const int bottom = std::max(press.y(), end.y());
        // A mode 1 band spans the plot's full height between the dragged x values, a mode 2 band
        // spans the full width between the dragged y values, and mode 0 is the dragged rectangle
        // itself. The corners are sorted whichever way the drag went.
        const CRect expected = c.mode == 1   ? CRect(left, r.top, right, r.bottom)
                               : c.mode == 2 ? CRect(r.left, top, r.right, bottom)
                                             : CRect(left, top, right, bottom);
        // Pixels go to data values and back: a pixel either way.
        for (auto [got, want] : {std::pair{rect.left, expected.left}, std::pair{rect.top, expected.top},
                                 std::pair{rect.right, expected.right}, std::pair{rect.bottom, expected.bottom}})
            EXPECT_LE(std::abs(got - want), 1) << got << " " << want;
        if (c.mode == 1) {
            EXPECT_EQ(std::pair(rect.top, rect.bottom), std::pair(r.top, r.bottom));
        }
        if (c.mode == 2) {
            EXPECT_EQ(std::pair(rect.left, rect.right), std::pair(r.left, r.right));
        }
        // Only rectangles are hit-tested at their middle; for the two band modes the condition
        // always holds.
        EXPECT_TRUE(region.HitTest((left + right) / 2, (top + bottom) / 2) || c.mode != 0);
    }
    // A click without a drag makes no region.
    regions.RemoveAll();
    tools().SelectTool(7);
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, Centre());
    EXPECT_EQ(regions.GetRegionCount(), 0);
}

TEST_F(GraphToolTest, RegionsLoadOneOfTwoRecordsAndDrawFilledAndFramed)
{
    CDS_RegionMgr& regions = *control->GetRegionMgr();
    CDS_Region* first = regions.CreateRegion();
    first->SetDisplayId(plot().GetActiveDisplay()->GetId());
    const CGD_Axis& x = xAxis();
    const CGD_Axis& y = yAxis();
    const QPoint c = Centre();
    first->SetRegion(x.PixelToValue(c.x() - 60), y.PixelToValue(c.y() - 40), x.PixelToValue(c.x() + 60),
                     y.PixelToValue(c.y() + 40));
    ASSERT_TRUE(regions.AddRegion(first));
    CDS_Region* second = regions.CreateRegion();
    // A second region is refused; the manager keeps one.
    EXPECT_FALSE(regions.AddRegion(second));
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        regions.Serialize(store);
        // The refused region's record follows the manager's record, and the count at the file's
        // start is raised to 2 below, so the loader meets both records.
        second->Serialize(store);
    }
    delete second;
    file.SeekToBegin();
    const LONG two = 2;
    file.Write(&two, sizeof two);
    file.SeekToBegin();
    {
        CArchive load(&file, CArchive::load);
        regions.Serialize(load);
    }
    // Only one of the two records is kept.
    ASSERT_EQ(regions.GetRegionCount(), 1);
    EXPECT_DOUBLE_EQ(regions.GetRegionAt(0)->GetX(), x.PixelToValue(c.x() - 60));

    // Regions are drawn under the curves, into the kept curve image.
    view->SetRedrawFlag(TRUE);
    view->Invalidate(FALSE);
    const QImage picture = vell::test::GrabWidget(*widget());
    // The point lies inside the region, 30 and 20 pixels off its centre, where the region's fill
    // colour is expected.
    EXPECT_EQ(QColor(picture.pixel(c.x() + 30, c.y() + 20)), QColor(240, 240, 250));
}

TEST_F(GraphToolTest, SelectToolDragsAMarkerLineAndForgetsDeletedObjects)
{
    CDS_MarkerMgr& markers = *control->GetMarkerMgr();
    tools().SelectTool(6);
    const QPoint c = Centre();
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c);
    ASSERT_EQ(markers.GetMarkerCount(), 1);
    // The marker tool ends and hands the mouse back to the select tool.
    ASSERT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kSelectTool);
    auto& select = static_cast<CGM_SelectTool&>(*tools().GetTool(0));
    CDS_Marker& marker = *markers.GetMarker(0);
    const double x = marker.GetX();

    // Hovering the horizontal line far from the centre shows the marker's tool tip.
    const QPoint onLine(plot().GetPlotRect().left + 15, c.y());
    QTest::mouseMove(widget(), onLine);
    EXPECT_EQ(select.GetHovered(), &marker);
    EXPECT_EQ(view->GetToolTip()->GetText(), marker.GetInfoText());

    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, onLine);
    MoveWithButton(onLine + QPoint(20, 30), Qt::NoModifier);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, onLine + QPoint(20, 30));
    // Dragging the horizontal line moves only y, by the 30 pixels down.
    EXPECT_DOUBLE_EQ(marker.GetX(), x);
    EXPECT_DOUBLE_EQ(marker.GetY(), yAxis().PixelToValue(c.y() + 30));

    QTest::mouseMove(widget(), QPoint(c.x(), c.y() + 30));
    ASSERT_EQ(select.GetHovered(), &marker);
    // Resetting deletes the marker under the mouse; the next move must not reach it.
    control->ResetControl();
    EXPECT_EQ(select.GetHovered(), nullptr);
    EXPECT_EQ(select.GetGrabbed(), nullptr);
    // This move would reach the deleted marker if the select tool still held it.
    QTest::mouseMove(widget(), QPoint(c.x() + 50, c.y() + 50));
}

TEST_F(GraphToolTest, ScreenshotOfMarkersAndARegion)
{
    control->SetTitle("Markers and Region");
    const QPoint c = Centre();
    tools().GetTool(7);
    static_cast<CGM_RegionSelectTool&>(*tools().GetTool(7)).SetMode(1);
    tools().SelectTool(7);
    // An x band from 120 to 30 pixels left of the centre; the check below at c.x - 60 falls inside
    // it.
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, c + QPoint(-120, 0));
    QTest::mouseMove(widget(), c + QPoint(-30, 20));
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, c + QPoint(-30, 20));
    for (const QPoint at : {c + QPoint(-80, -40), c + QPoint(60, 30), c + QPoint(150, -70)}) {
        tools().SelectTool(6);
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, at);
    }
    control->GetMarkerMgr()->GetMarker(1)->SetStyle(CDS_Marker::kHorizontalOnly);
    view->SetRedrawFlag(TRUE);
    view->Invalidate(FALSE);
    const QImage picture = vell::test::GrabWidget(*widget());
    vell::test::SavePicture(picture, "graph2d-tools-markers-region.png");

    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixel(x, y) == qRgb(255, 0, 0);
    // The count of pure red pixels shows that the three markers' cross-hairs were drawn.
    EXPECT_GT(red, 300) << "three dotted cross-hairs";
    EXPECT_EQ(QColor(picture.pixel(c.x() - 60, plot().GetPlotRect().bottom - 3)), QColor(240, 240, 250))
        << "the x band reaches the plot's bottom";
}

// The hint above the plot wraps where the view is too narrow for it, in a band as tall as the
// longest hint needs: picking another tool never moves the plot, and a narrow view gives the hint
// more lines rather than cutting it.
TEST_F(GraphToolTest, TheHintWrapsInABandThatKeepsThePlotStillAcrossTools)
{
    CWnd* host = view->GetParent();
    ASSERT_NE(host, nullptr);
    std::vector<int> tops;
    for (const int width : {600, 300}) {
        SCOPED_TRACE(width);
        // Each width is tried across several tools, including select twice; grabbing the widget
        // makes the view paint and lay itself out before the plot rectangle is read.
        host->MoveWindow(0, 0, width, 400);
        std::vector<CRect> plots;
        for (const int tool : {0, 4, 1, 6, 0}) {
            tools().SelectTool(tool);
            view->Invalidate(FALSE);
            vell::test::GrabWidget(*widget());
            plots.push_back(plot().GetPlotRect());
        }
        for (const CRect& each : plots)
            EXPECT_EQ(each, plots.front());
        tops.push_back(plots.front().top);
    }
    // At 300 pixels wide the hint needs more lines, so the plot starts lower.
    EXPECT_GT(tops[1], tops[0]) << "the narrow view reserves more lines";
}

// Turned numbers of the vertical scale face its ticks with their baseline a fixed gap off the
// ticks, in any face and size, and the lowest one ends at the plot's bottom instead of hanging
// past it into the horizontal scale.
TEST_F(GraphToolTest, TurnedScaleNumbersClearTheTicksAndTheHorizontalScale)
{
    // Negative LOGFONT heights give the character height in pixels: two sizes of bold Arial.
    for (const LONG height : {-11, -17}) {
        SCOPED_TRACE(height);
        LOGFONT font{};
        font.lfHeight = height;
        font.lfWeight = FW_BOLD;
        std::strcpy(font.lfFaceName, "Arial");
        plot().SetScaleFont(&font, 0);
        view->SetRedrawFlag(TRUE);
        view->Invalidate(FALSE);
        const QImage picture = vell::test::GrabWidget(*widget()).convertToFormat(QImage::Format_RGB32);
        const CRect r = plot().GetPlotRect();
        // A pixel counts as ink when its grey level is below 160.
        const auto ink = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 160; };
        int below = 0;
        // Rows 1 to 5 below the plot, left of the vertical scale's ticks.
        for (int y = r.bottom + 1; y < r.bottom + 6; ++y)
            for (int x = 0; x < r.left - 4; ++x)
                below += ink(x, y);
        EXPECT_EQ(below, 0) << "nothing of the vertical scale between the plot's bottom and the numbers under it";
        int onGap = 0;
        int numbers = 0;
        for (int y = r.top; y <= r.bottom; ++y) {
            onGap += ink(r.left - 5, y);
            // The seven columns from 12 to 6 pixels left of the plot.
            for (int x = r.left - 12; x < r.left - 5; ++x)
                numbers += ink(x, y);
        }
        EXPECT_EQ(onGap, 0) << "the column between the numbers and the ticks stays clear";
        EXPECT_GT(numbers, 20) << "the numbers stand just beyond that column";
    }
    const LOGFONT usual = [] {
        LOGFONT font{};
        font.lfHeight = -11;
        font.lfWeight = FW_BOLD;
        std::strcpy(font.lfFaceName, "Arial");
        return font;
    }();
    // Puts back a bold Arial scale font of height -11.
    plot().SetScaleFont(&usual, 0);
}

// The view's menu, Label, then a press in the plot: the Label dialog that the press opens takes the
// mouse, so its check box and buttons work by mouse, and the view no longer holds it afterwards; the
// tool ends after its one label, whichever button closed the dialog.
TEST_F(GraphToolTest, TheLabelDialogThatAPressInThePlotOpensWorksByMouse)
{
    using GraphDialogItems::IDC_LABEL_APPEND;
    // Tool 8 places labels, as the hint table shows.
    constexpr int kLabelTool = 8;
    CDS_LabelMgr& labels = *control->GetLabelMgr();
    // Clicks that miss the dialog press in the plot again and open more dialogs: those end too.
    QTimer sweeper;
    QObject::connect(&sweeper, &QTimer::timeout, [] {
        if (QWidget* open = QApplication::activeModalWidget())
            open->close();
    });
    // Closes any modal widget still open when the timer fires, so a stray dialog cannot block the
    // test.
    sweeper.start(vell::test::DeadlineMs(10000));
    struct Case {
        UINT button;
        int labels;
    };
    // Cancel adds no label and OK adds one.
    for (const Case& c : {Case{IDCANCEL, 0}, Case{IDOK, 1}}) {
        SCOPED_TRACE(c.button);
        tools().SelectTool(CDS_UserToolMgr::kZoomTool);
        // The popup is opened by clicking the middle of the menu icon square in the view's corner.
        const QPoint menuIcon(CCustomGraphView::kMenuIconSize / 2, CCustomGraphView::kMenuIconSize / 2);
        vell::test::ChooseFromPopup([&] { vell::test::Click(*widget(), menuIcon); }, CCustomGraphView::ID_TOOL_LABEL);
        ASSERT_TRUE(vell::test::WaitUntil([&] { return tools().GetActiveToolIndex() == kLabelTool; }));

        UINT ticked = BST_UNCHECKED;
        // Runs once the dialog opens: it ticks the append box by mouse, records its state, then
        // closes the dialog with the case's button.
        vell::test::DialogDriver driver([&](CDialog& dialog) {
            vell::test::ClickControl(dialog, IDC_LABEL_APPEND);
            ticked = dialog.IsDlgButtonChecked(static_cast<int>(IDC_LABEL_APPEND));
            if (c.button == IDOK)
                vell::test::SavePicture(vell::test::GrabWidget(*dialog.GetWidget()), "graph2d_label_dialog_ticked.png");
            vell::test::ClickControl(dialog, c.button);
        });
        const QPoint at = Centre();
        vell::test::Click(*widget(), at);
        EXPECT_TRUE(driver.Acted()) << "the dialog was left open";
        EXPECT_EQ(ticked, static_cast<UINT>(BST_CHECKED));
        // No window keeps the mouse capture once the dialog has closed.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // The release went to the dialog; the tool ends all the same, so a later click in the plot
        // does what the tool before it does instead of asking for another label.
        EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);
        ASSERT_EQ(labels.GetLabelCount(), c.labels);
        if (c.labels == 0)
            continue;
        double x = 0.0;
        double y = 0.0;
        plot().GetActiveDisplay()->PixelToValue(at.x(), at.y(), &x, &y);
        // The label's text is built from the default text, the append flag and the click's data
        // position.
        EXPECT_EQ(labels.GetLabel(0)->GetText(), CDS_Label::ComposeText("Label Text Here", TRUE, x, y));
    }
}

} // namespace

} // namespace graph2d
